/*
 * Keeps an ordered list of child pages, one active page, a default page, and a history of
 * activated pages capped at kMaxHistory. setActivePage fires changing, deactivate, activate and
 * changed events, and uses weak references to stop if a handler frees this control or a page
 * involved. A page leaves through RemovePage (vetoable), through pageDestroyed from the page's
 * destructor (not vetoable), or through Notification when a component is destroyed. Loaded and
 * SetChildOrder rebuild the page list from the child controls.
 */
#include "clavo/model/keyboard/PageControl.h"

#include <algorithm>

#include "clavo/model/keyboard/DesignHost.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/platform/CodePage.h"

namespace clavo::model {

const TypeInfo& typePageControlClass() {
  static const TypeInfo t = makeClassType("TqnKBPageControl", [] { return &TqnKBPageControl::staticClassInfo(); });
  return t;
}

const ClassInfo& TqnKBPageControl::staticClassInfo() {
  using P = TqnKBPageControl;
  static const ClassInfo info = ClassBuilder<P>("TqnKBPageControl", &TqnKBMoveableSurface::staticClassInfo())
                                    .creatable()
                                    .object("DefaultPage", typePageClass(), &P::DefaultPage, &P::SetDefaultPage)
                                    .event("OnPageChanged", typeNotifyEvent(), &P::OnPageChanged)
                                    .event("OnPageChanging", typeChangeEvent(), &P::OnPageChanging)
                                    .build();
  return info;
}

TqnKBPageControl::TqnKBPageControl(TComponent* owner) : TqnKBMoveableSurface(owner) {
  // A page that left this control stays listed until it goes.
  HearRemovals();
}

TqnKBPageControl::~TqnKBPageControl() {
  history_.clear();
  // If the keyboard's global page control points here, that reference is cleared before this
  // control goes.
  if (TqnKBKeyboard* keyboard = GetKeyboard(); keyboard && keyboard->GlobalPageControl() == this)
    keyboard->SetGlobalPageControl(nullptr);
  pages_.clear();
  activePage_ = nullptr;
  defaultPage_ = nullptr;
}

std::vector<TqnKBPage*> TqnKBPageControl::Pages() const {
  std::vector<TqnKBPage*> out;
  for (TComponent* c : pages_) out.push_back(asPage(c));
  return out;
}

std::vector<TqnKBPage*> TqnKBPageControl::History() const {
  std::vector<TqnKBPage*> out;
  for (TComponent* c : history_) out.push_back(asPage(c));
  return out;
}

bool TqnKBPageControl::isMember(const TqnKBPage* page) const {
  const TComponent* c = page;
  return std::find(pages_.begin(), pages_.end(), c) != pages_.end();
}

// Each page fills the whole client area.
void TqnKBPageControl::alignPage(TqnKBPage* page) { page->SetBounds(0, 0, ClientWidth(), ClientHeight()); }

void TqnKBPageControl::Resized() {
  TqnKBMoveableSurface::Resized();
  alignChildren();
}

void TqnKBPageControl::alignChildren() {
  for (TComponent* c : pages_) alignPage(asPage(c));
}

void TqnKBPageControl::pushHistory(TqnKBPage* page) {
  // The designer keeps no history: going back is a runtime action.
  if (Designing()) return;
  history_.push_back(page);
  while (history_.size() > kMaxHistory) history_.pop_front();
  // Hear of the page's destruction even after it left this control.
  FreeNotification(page);
}

void TqnKBPageControl::AddPage(TqnKBPage* page) {
  // Null or already-listed pages are ignored, so a page is never listed twice.
  if (!page || isMember(page)) return;
  pages_.push_back(page);
  page->SetParent(this);
  alignPage(page);
  // A newly added page becomes active. The first page added also becomes the default when none is
  // set.
  SetActivePage(page);
  if (pages_.size() == 1 && !defaultPage_) SetDefaultPage(page);
  Invalidate();
}

void TqnKBPageControl::RemovePage(TqnKBPage* page) { removePage(page, true); }

void TqnKBPageControl::removePage(TqnKBPage* page, bool vetoable) {
  if (!page) return;
  const TComponent* c = page;
  auto it = std::find(pages_.begin(), pages_.end(), c);
  if (it == pages_.end()) return;
  int i = int(it - pages_.begin());
  pages_.erase(it);
  if (activePage_ == c) {
    // The next page is the one that moved into the removed slot, or the previous one when the last
    // was removed. With A, B, C and C active, removing C gives i = 2 = size, so B becomes active.
    // Removing the only page gives -1, so no page is active.
    if (i == int(pages_.size())) --i;
    setActivePage(i < 0 ? nullptr : asPage(pages_[size_t(i)]), vetoable);
  }
  if (defaultPage_ == c) SetDefaultPage(nullptr);
}

void TqnKBPageControl::pageDestroyed(TqnKBPage* page) {
  // Not vetoable, since the page is going anyway; forgetPage then also clears its history entries.
  removePage(page, false);
  forgetPage(page);
}

void TqnKBPageControl::forgetPage(TqnKBPage* page) {
  const TComponent* c = page;
  // Unlike removePage, this fires no events and activates no other page.
  pages_.erase(std::remove(pages_.begin(), pages_.end(), c), pages_.end());
  history_.erase(std::remove(history_.begin(), history_.end(), c), history_.end());
  if (activePage_ == c) activePage_ = nullptr;
  if (defaultPage_ == c) defaultPage_ = nullptr;
}

void TqnKBPageControl::Notification(TComponent* component, TOperation operation) {
  TqnKBMoveableSurface::Notification(component, operation);
  if (operation != TOperation::opRemove || !component || !component->hasState(csDestroying)) return;
  // Only pointer comparisons here: the component may be half destroyed.
  pages_.erase(std::remove(pages_.begin(), pages_.end(), component), pages_.end());
  history_.erase(std::remove(history_.begin(), history_.end(), component), history_.end());
  if (activePage_ == component) activePage_ = nullptr;
  if (defaultPage_ == component) defaultPage_ = nullptr;
}

void TqnKBPageControl::SetActivePage(TqnKBPage* page) { setActivePage(page, true); }

void TqnKBPageControl::setActivePage(TqnKBPage* page, bool vetoable) {
  const TComponent* c = page;
  // Null is accepted and hides the current page; a page not in the list is refused.
  if (c == activePage_ || (page && !isMember(page))) return;
  // Page events are suppressed while loading.
  const bool events = !loading();
  // A handler that frees this control or a page involved ends the switch.
  WeakRef<TqnKBPageControl> self(this);
  WeakRef<TqnKBPage> target(page);
  auto gone = [&] { return !self || (page && !target); };
  bool allow = true;
  // A handler that frees something abandons the switch even when the change is not vetoable. A
  // veto is honored only when vetoable.
  if (events) OnPageChanging(this, allow);
  if (gone() || (!allow && vetoable)) return;
  if (TqnKBPage* old = ActivePage()) {
    WeakRef<TqnKBPage> oldRef(old);
    if (events) old->OnDeactivate(old);
    if (gone()) return;
    // Freeing the old page has already switched to another one: switch
    // again from there.
    if (!oldRef) return setActivePage(page, vetoable);
    old->SetVisible(false);
  }
  activePage_ = page;
  if (page) {
    pushHistory(page);
    page->SetVisible(true);
  }
  // The region controls of the page now shown change the window's shape.
  if (TqnKBKeyboard* keyboard = GetKeyboard()) keyboard->Host().UpdateWindowRegion();
  // The active page is read again, so OnActivate goes to whichever page is active after the steps
  // above.
  if (TqnKBPage* now = ActivePage(); now && events) now->OnActivate(now);
  if (!self) return;
  if (events) OnPageChanged(this);
  if (!self) return;
  Invalidate();
}

// An out-of-range index gives null, which hides the current page.
void TqnKBPageControl::SetActivePageIndex(int index) { SetActivePage(GetPage(index)); }

void TqnKBPageControl::SetActivePageName(const std::string& name) {
  const size_t count = pages_.size();
  // Bounded by both the starting count and the current size, because handlers may shrink the list.
  // Every matching page is activated in turn.
  for (size_t i = 0; i < count && i < pages_.size(); ++i)
    if (sameText(pages_[i]->Name(), name)) SetActivePage(asPage(pages_[i]));
}

int TqnKBPageControl::GetActivePageIndex() const {
  auto it = std::find(pages_.begin(), pages_.end(), activePage_);
  // Returns -1 when no page is active or the active page is not in the list.
  return activePage_ && it != pages_.end() ? int(it - pages_.begin()) : -1;
}

std::string TqnKBPageControl::GetActivePageName() const { return activePage_ ? activePage_->Name() : std::string(); }

TqnKBPage* TqnKBPageControl::GetPage(int index) const {
  if (index < 0 || index >= int(pages_.size())) return nullptr;
  return asPage(pages_[size_t(index)]);
}

void TqnKBPageControl::SetDefaultPage(TqnKBPage* page) {
  const TComponent* c = page;
  if (c == defaultPage_) return;
  // A page that is not in the list is accepted only while loading, before Loaded has collected the
  // pages.
  if (page && !isMember(page) && !loading()) return;
  defaultPage_ = page;
  if (page) FreeNotification(page);
}

void TqnKBPageControl::GoBack() {
  // The last entry is the current page. With A, B, C, both C and B are popped, and activating B
  // pushes it back, giving A, B.
  if (history_.size() <= 1) return;
  history_.pop_back();
  TqnKBPage* previous = asPage(history_.back());
  history_.pop_back();
  SetActivePage(previous);
}

void TqnKBPageControl::collectPages() {
  pages_.clear();
  // The list follows child control order; children that are not pages are skipped.
  for (TControl* child : controls())
    if (auto* page = dynamic_cast<TqnKBPage*>(child)) {
      pages_.push_back(page);
      alignPage(page);
    }
}

void TqnKBPageControl::Loaded() {
  // Read again into a control that had its pages (an undo), the pages are
  // not counted twice.
  collectPages();
  Resized();
  // After loading, the default page is shown.
  if (TqnKBPage* page = DefaultPage()) SetActivePage(page);
  TqnKBMoveableSurface::Loaded();
}

void TqnKBPageControl::SetChildOrder(TComponent* child, int order) {
  TqnKBMoveableSurface::SetChildOrder(child, order);
  collectPages();
}

// The active page covers the client area; the control itself draws nothing.
void TqnKBPageControl::Paint(Canvas& canvas) {
  if (!Designing()) return;
  // The designer marks a page control that shows no page with a hatch.
  if (!ActivePage()) paintSurface(canvas, Brush::diagCross(colors::clBtnText));
  // Grab handles are drawn in design mode whether or not a page is shown.
  PaintGrabHandles(canvas, *this, GrabHandles());
}

}  // namespace clavo::model
