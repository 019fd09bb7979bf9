#pragma once
// A page control: shows one of its pages at a time (or none), remembers a
// default page for the end of loading and a history of activations that
// GoBack walks back.
#include <deque>
#include <string>
#include <vector>

#include "clavo/model/keyboard/Page.h"
#include "clavo/model/keyboard/Surface.h"

namespace clavo::model {

class TqnKBPageControl : public TqnKBMoveableSurface {
  CLAVO_CLASS()
 public:
  // The history forgets its oldest entries beyond this many.
  static constexpr size_t kMaxHistory = 256;

  explicit TqnKBPageControl(TComponent* owner);
  ~TqnKBPageControl() override;

  // Adopts a page: appends it, parents and aligns it, activates it, and
  // makes the first page the default when none is set.
  void AddPage(TqnKBPage* page);
  // Forgets a page (not freeing it); an active page is replaced by the page
  // that takes its index, or by the new last page.
  void RemovePage(TqnKBPage* page);

  TqnKBPage* ActivePage() const { return asPage(activePage_); }
  // The one road by which the active page changes; null hides every page.
  void SetActivePage(TqnKBPage* page);
  void SetActivePageIndex(int index);
  void SetActivePageName(const std::string& name);
  int GetActivePageIndex() const;
  std::string GetActivePageName() const;
  TqnKBPage* GetPage(int index) const;
  int PageCount() const { return int(pages_.size()); }
  std::vector<TqnKBPage*> Pages() const;

  TqnKBPage* DefaultPage() const { return asPage(defaultPage_); }
  void SetDefaultPage(TqnKBPage* page);

  // Activated pages, oldest first.
  std::vector<TqnKBPage*> History() const;
  // Returns to the page activated before the current one.
  void GoBack();

  void Loaded() override;
  // Stacks a child, and keeps the pages in the order of the child pages:
  // a page read back into the control (an undo) is a page of it again, in
  // its place.
  void SetChildOrder(TComponent* child, int order) override;
  void Paint(Canvas& canvas) override;
  void Notification(TComponent* component, TOperation operation) override;

  TChangeEvent OnPageChanging;
  TNotifyEvent OnPageChanged;

 protected:
  void Resized() override;
  void alignChildren() override;

 private:
  friend class TqnKBPage;
  // A page of this control is being destroyed: it leaves the pages, the
  // history and the default page, and its removal cannot be vetoed.
  void pageDestroyed(TqnKBPage* page);
  void removePage(TqnKBPage* page, bool vetoable);
  void setActivePage(TqnKBPage* page, bool vetoable);
  void forgetPage(TqnKBPage* page);
  void alignPage(TqnKBPage* page);
  // The pages are the child pages, in their order.
  void collectPages();
  bool isMember(const TqnKBPage* page) const;
  bool loading() const { return hasState(csLoading); }
  void pushHistory(TqnKBPage* page);
  // Entries are kept as component pointers taken while the page was alive,
  // so a page being destroyed can be matched without touching it.
  static TqnKBPage* asPage(TComponent* c) { return static_cast<TqnKBPage*>(c); }

  TComponent* activePage_ = nullptr;
  TComponent* defaultPage_ = nullptr;
  std::deque<TComponent*> history_;
  std::vector<TComponent*> pages_;
};

const TypeInfo& typePageControlClass();

}  // namespace clavo::model
