// Page switching: event order, vetoes, removal, history, default page,
// loading, destruction.
#include <gtest/gtest.h>

#include <utility>

#include "KeyboardFixtures.h"
#include "clavo/model/keyboard/RecordingKeyboardHost.h"

namespace clavo::model::testing {
namespace {

// Builds a 300 x 200 keyboard with a recording host and a 120 x 80 page control at (10, 10) set as
// global. It also creates three pages, A, B and C, which are owned by the keyboard but not yet
// added. Every page and control event is logged by name into log.
class PageSwitching : public ::testing::Test {
 protected:
  void SetUp() override {
    registerKeyboardTestClasses();
    keyboard.SetHost(&host);
    keyboard.SetBounds(0, 0, 300, 200);
    pc = new TqnKBPageControl(&keyboard);
    pc->SetName("PageControl1");
    pc->SetParent(&keyboard);
    pc->SetBounds(10, 10, 120, 80);
    keyboard.SetGlobalPageControl(pc);
    for (const char* name : {"A", "B", "C"}) {
      auto* page = new TqnKBPage(&keyboard);
      page->SetName(name);
      pages.push_back(page);
      watch(page);
    }
    watch(pc);
  }

  // Logs the sender's name for each activation and deactivation.
  void watch(TqnKBPage* page) {
    page->OnActivate = TNotifyEvent(nullptr, [this](TObject* s) { log.push_back("activate " + name(s)); });
    page->OnDeactivate = TNotifyEvent(nullptr, [this](TObject* s) { log.push_back("deactivate " + name(s)); });
  }
  void watch(TqnKBPageControl* control) {
    // Logs every change request and refuses it while veto is set. Tests set veto to block
    // switches.
    control->OnPageChanging = TChangeEvent(nullptr, [this](TObject*, bool& allow) {
      log.push_back("changing");
      if (veto) allow = false;
    });
    control->OnPageChanged = TNotifyEvent(nullptr, [this](TObject*) { log.push_back("changed"); });
  }
  // The sender is assumed to be a component.
  static std::string name(TObject* o) { return static_cast<TComponent*>(o)->Name(); }

  // Adds A, B and C in order, which leaves C active, A as the default and ABC as the history. It
  // then clears the logs so a test sees only its own events.
  void addAll() {
    for (TqnKBPage* p : pages) pc->AddPage(p);
    log.clear();
    host.calls.clear();
  }
  // The history as concatenated page names, oldest first.
  std::string history() const {
    std::string out;
    for (TqnKBPage* p : pc->History()) out += p->Name();
    return out;
  }
  // The fixture pages that are visible, in A, B, C order.
  std::string visible() const {
    std::string out;
    for (TqnKBPage* p : pages)
      if (p->Visible()) out += p->Name();
    return out;
  }

  // Declared before the keyboard, which may still call handlers while it
  // is torn down.
  RecordingKeyboardHost host;
  // Declared before the keyboard for the same reason: handlers still write here during teardown.
  std::vector<std::string> log;
  // When true, the changing handler refuses the switch.
  bool veto = false;
  // The keyboard owns the control and the pages, and it is destroyed before log and host.
  TqnKBKeyboard keyboard{nullptr};
  TqnKBPageControl* pc = nullptr;
  // Raw pointers to pages the keyboard owns. Tests that free pages null or pop them here.
  std::vector<TqnKBPage*> pages;
};

using Log = std::vector<std::string>;

TEST_F(PageSwitching, AddPageActivatesEachPageAndTheFirstBecomesDefault) {
  pc->AddPage(pages[0]);
  // The first page has nothing to deactivate, so only one "activate" is logged between changing
  // and changed.
  EXPECT_EQ(log, (Log{"changing", "activate A", "changed"}));
  EXPECT_EQ(pc->DefaultPage(), pages[0]);
  pc->AddPage(pages[1]);
  // Adding a page that is already a member logs no events.
  pc->AddPage(pages[1]);  // already a member
  EXPECT_EQ(log, (Log{"changing", "activate A", "changed", "changing", "deactivate A", "activate B", "changed"}));
  EXPECT_EQ(pc->DefaultPage(), pages[0]);
  EXPECT_EQ(pc->ActivePage(), pages[1]);
  EXPECT_EQ(visible(), "B");
  EXPECT_EQ(history(), "AB");
  EXPECT_EQ(pages[1]->Parent(), pc);
  // An added page fills the control's client area, starting at the origin.
  EXPECT_EQ(pages[1]->BoundsRect(), (Rect{0, 0, 120, 80}));
  // The host updates the window region once for each completed switch.
  EXPECT_EQ(host.calls, (Log{"UpdateWindowRegion", "UpdateWindowRegion"}));

  pc->SetBounds(10, 10, 60, 50);  // pages follow the client area
  EXPECT_EQ(pages[0]->BoundsRect(), (Rect{0, 0, 60, 50}));
}

TEST_F(PageSwitching, AVetoKeepsTheActivePage) {
  pc->AddPage(pages[0]);
  veto = true;
  log.clear();
  pc->AddPage(pages[1]);
  // Only "changing" is logged. The page is still added and parented, but A stays active and the
  // history is unchanged.
  EXPECT_EQ(log, (Log{"changing"}));
  EXPECT_EQ(pc->PageCount(), 2);
  EXPECT_EQ(pages[1]->Parent(), pc);
  EXPECT_EQ(pc->ActivePage(), pages[0]);
  EXPECT_EQ(visible(), "A");
  EXPECT_EQ(history(), "A");
}

TEST_F(PageSwitching, RemovingTheActivePageActivatesItsNeighbour) {
  struct Case {
    size_t removed;  // the active page, removed
    const char* active;
    Log events;
  };
  const Case cases[] = {
      {1, "C", {"changing", "deactivate B", "activate C", "changed"}},  // from the middle
      {2, "B", {"changing", "deactivate C", "activate B", "changed"}},  // the last one
  };
  for (const Case& c : cases) {
    // Each case builds its own keyboard, with no host.
    TqnKBKeyboard kb(nullptr);
    auto* control = new TqnKBPageControl(&kb);
    control->SetParent(&kb);
    std::vector<TqnKBPage*> ps;
    for (const char* n : {"A", "B", "C"}) {
      ps.push_back(new TqnKBPage(&kb));
      ps.back()->SetName(n);
      control->AddPage(ps.back());
      watch(ps.back());
    }
    watch(control);
    // The page to be removed is made active before the log is cleared.
    control->SetActivePage(ps[c.removed]);
    log.clear();
    // Removing B from the middle activates the next page, C. Removing the last page, C, activates
    // the previous one, B.
    control->RemovePage(ps[c.removed]);
    EXPECT_EQ(control->GetActivePageName(), c.active);
    EXPECT_EQ(log, c.events);
    EXPECT_FALSE(ps[c.removed]->Visible());
    EXPECT_EQ(ps[c.removed]->Parent(), control);  // forgotten, not freed or moved
  }
}

TEST_F(PageSwitching, RemovingTheOnlyPageLeavesNoActivePage) {
  pc->AddPage(pages[0]);
  log.clear();
  pc->RemovePage(pages[0]);
  EXPECT_EQ(log, (Log{"changing", "deactivate A", "changed"}));
  EXPECT_EQ(pc->ActivePage(), nullptr);
  EXPECT_EQ(pc->GetActivePageIndex(), -1);
  EXPECT_EQ(pc->GetActivePageName(), "");
  // The removed page was also the default, so the default is cleared.
  EXPECT_EQ(pc->DefaultPage(), nullptr);
  EXPECT_EQ(history(), "A");  // nothing pushed; the old entry stays
  EXPECT_EQ(visible(), "");
}

TEST_F(PageSwitching, RemovingAnInactivePageOrTheDefault) {
  addAll();  // active C, default A, history ABC
  pc->RemovePage(pages[1]);
  // Removing an inactive page logs nothing and leaves the history alone.
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(pc->ActivePage(), pages[2]);
  EXPECT_EQ(history(), "ABC");
  // Removing the default page clears the default.
  pc->RemovePage(pages[0]);
  EXPECT_EQ(pc->DefaultPage(), nullptr);
  veto = true;  // a veto keeps the removed page active
  pc->RemovePage(pages[2]);
  EXPECT_EQ(pc->ActivePage(), pages[2]);
  // No pages remain, yet the vetoed switch leaves pages[2] as the active page.
  EXPECT_EQ(pc->PageCount(), 0);
}

TEST_F(PageSwitching, GoBackReturnsToThePreviousPage) {
  pc->GoBack();  // empty history
  pc->AddPage(pages[0]);
  pc->GoBack();  // a single entry
  EXPECT_EQ(history(), "A");
  pc->AddPage(pages[1]);
  log.clear();
  // B is popped from the history and A is activated.
  pc->GoBack();
  EXPECT_EQ(pc->ActivePage(), pages[0]);
  EXPECT_EQ(history(), "A");
  EXPECT_EQ(log, (Log{"changing", "deactivate B", "activate A", "changed"}));

  // Index -1 hides every page without changing the history, so setting A next gives "AA".
  pc->SetActivePageIndex(-1);
  EXPECT_EQ(visible(), "");
  pc->SetActivePage(pages[0]);
  EXPECT_EQ(history(), "AA");
  pc->GoBack();  // pops both, A is already active
  EXPECT_EQ(history(), "");
  EXPECT_EQ(pc->ActivePage(), pages[0]);

  pc->AddPage(pages[2]);
  pc->SetActivePage(pages[0]);
  EXPECT_EQ(history(), "CA");
  veto = true;
  pc->GoBack();  // vetoed: both entries stay popped
  EXPECT_EQ(history(), "");
  EXPECT_EQ(pc->ActivePage(), pages[0]);
}

TEST_F(PageSwitching, SelectingByIndexAndName) {
  addAll();
  // Index 3 is out of range and leaves no page active; it is not simply ignored.
  pc->SetActivePageIndex(3);
  EXPECT_EQ(pc->ActivePage(), nullptr);
  pc->SetActivePageIndex(1);
  EXPECT_EQ(pc->ActivePage(), pages[1]);
  // The name match ignores case.
  pc->SetActivePageName("c");
  EXPECT_EQ(keyboard.GetActivePageName(), "C");
  EXPECT_EQ(keyboard.GetActivePageIndex(), 2);
  // An unknown name changes nothing.
  pc->SetActivePageName("nope");
  EXPECT_EQ(pc->ActivePage(), pages[2]);
  // The keyboard forwards the index to its global control.
  keyboard.SetActivePageIndex(0);
  EXPECT_EQ(pc->ActivePage(), pages[0]);
  EXPECT_EQ(keyboard.PageCount(), 3);
  EXPECT_EQ(pc->GetPage(3), nullptr);
  EXPECT_EQ(pc->GetPage(-1), nullptr);
}

TEST_F(PageSwitching, DefaultPageMustBeAMemberOutsideLoading) {
  TqnKBPageControl other(nullptr);
  TqnKBPage foreign(nullptr);
  other.AddPage(&foreign);
  addAll();
  // A page that belongs to another control is rejected, and the default stays A.
  pc->SetDefaultPage(&foreign);
  EXPECT_EQ(pc->DefaultPage(), pages[0]);
  pc->SetDefaultPage(nullptr);
  EXPECT_EQ(pc->DefaultPage(), nullptr);

  // While loading the value is kept, but the end of loading does not
  // activate a page that is not among the control's pages.
  TqnKBPageControl loading(nullptr);
  // With csLoading set, SetDefaultPage keeps any page until Loaded runs.
  loading.setStateFlag(csLoading, true);
  loading.SetDefaultPage(&foreign);
  loading.Loaded();
  EXPECT_EQ(loading.DefaultPage(), &foreign);
  EXPECT_EQ(loading.ActivePage(), nullptr);
}

TEST_F(PageSwitching, LoadedCollectsPagesAndActivatesTheDefaultSilently) {
  TqnKBPageControl* control = new TqnKBPageControl(&keyboard);
  control->SetParent(&keyboard);
  control->setStateFlag(csLoading, true);
  watch(control);
  for (TqnKBPage* p : pages) p->SetParent(control);  // as the reader creates them
  control->SetDefaultPage(pages[1]);
  control->SetActivePage(pages[0]);  // not collected yet: nothing happens
  // Loaded collects the three parented pages and activates default B with no events. It leaves B
  // as the only history entry, updates the region once and clears csLoading.
  control->Loaded();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(control->PageCount(), 3);
  EXPECT_EQ(control->ActivePage(), pages[1]);
  EXPECT_EQ(visible(), "B");
  EXPECT_EQ(control->History(), (std::vector<TqnKBPage*>{pages[1]}));
  EXPECT_EQ(host.calls, (Log{"UpdateWindowRegion"}));
  EXPECT_FALSE(control->hasState(csLoading));
  control->SetActivePage(pages[2]);  // events again after loading
  EXPECT_EQ(log, (Log{"changing", "deactivate B", "activate C", "changed"}));
}

TEST_F(PageSwitching, AStreamRestoresPagesAndTheDefaultPage) {
  keyboard.SetName("Keyboard1");
  addAll();
  pc->SetDefaultPage(pages[1]);
  // The bytes are read into a fresh keyboard whose own host records a single region update from
  // the load.
  const std::string bytes = writeRoot(&keyboard);

  RecordingKeyboardHost otherHost;
  TqnKBKeyboard copy(nullptr);
  copy.SetHost(&otherHost);
  readInto(&copy, bytes);
  auto* control = dynamic_cast<TqnKBPageControl*>(copy.GlobalPageControl());
  ASSERT_TRUE(control);
  EXPECT_EQ(control->PageCount(), 3);
  EXPECT_EQ(control->GetActivePageName(), "B");
  EXPECT_EQ(control->DefaultPage()->Name(), "B");
  // Only the active page is visible.
  EXPECT_FALSE(control->GetPage(0)->Visible());
  EXPECT_TRUE(control->GetPage(1)->Visible());
  // Pages read back fill the control's 120 x 80 client area.
  EXPECT_EQ(control->GetPage(2)->BoundsRect(), (Rect{0, 0, 120, 80}));
  EXPECT_EQ(otherHost.calls, (Log{"UpdateWindowRegion"}));
}

TEST_F(PageSwitching, ADestroyedPageLeavesEverythingAndCannotVeto) {
  addAll();                     // history ABC, default A, active C
  pc->SetActivePage(pages[1]);  // history ABCB
  veto = true;
  log.clear();
  // Deleting the active page forces a switch to C: the changing handler runs, but its veto is
  // ignored. Every B entry leaves the history and C is pushed, so ABCB becomes AC and then ACC.
  delete pages[1];
  EXPECT_EQ(log, (Log{"changing", "deactivate B", "activate C", "changed"}));
  EXPECT_EQ(pc->GetActivePageName(), "C");
  EXPECT_EQ(history(), "ACC");
  EXPECT_EQ(pc->PageCount(), 2);

  // A page that left the control earlier also leaves history and default.
  veto = false;
  // Removing A clears the default that A held.
  pc->RemovePage(pages[0]);
  EXPECT_EQ(pc->DefaultPage(), nullptr);
  pc->SetDefaultPage(pages[2]);
  pages[0]->SetParent(nullptr);
  // A page that left the control earlier is still dropped from the history when freed, so ACC
  // becomes CC.
  delete pages[0];
  EXPECT_EQ(history(), "CC");
  // Freeing C clears the default, the active page and the whole history.
  delete pages[2];
  EXPECT_EQ(pc->DefaultPage(), nullptr);
  EXPECT_EQ(pc->ActivePage(), nullptr);
  EXPECT_EQ(history(), "");
  // The vector now holds only freed pointers.
  pages.clear();
}

TEST_F(PageSwitching, HandlersThatFreeAPageDoNotBreakTheSwitch) {
  addAll();  // active C
  // Freed once; its removal deactivates it again while it is destroyed.
  pages[2]->OnDeactivate = TNotifyEvent(nullptr, [this](TObject*) { delete std::exchange(pages[2], nullptr); });
  // The switch still completes even though the deactivate handler frees C.
  pc->SetActivePage(pages[0]);
  EXPECT_EQ(pc->ActivePage(), pages[0]);
  EXPECT_EQ(pc->PageCount(), 2);
  pages.pop_back();
  EXPECT_EQ(visible(), "A");
  EXPECT_EQ(history(), "ABBA");  // B was active while C was freed

  // This handler frees the switch target before the switch proceeds.
  pc->OnPageChanging = TChangeEvent(nullptr, [this](TObject*, bool&) { delete std::exchange(pages[1], nullptr); });
  pc->SetActivePage(pages[1]);  // the target is gone: nothing more happens
  EXPECT_EQ(pc->ActivePage(), pages[0]);
  EXPECT_EQ(pc->PageCount(), 1);
  pages.pop_back();
}

TEST_F(PageSwitching, HistoryKeepsTheLatestEntries) {
  addAll();
  // 600 switches cycle through A, B and C; the history is capped at kMaxHistory and keeps the
  // newest entries.
  for (int i = 0; i < 600; ++i) pc->SetActivePage(pages[size_t(i % 3)]);
  EXPECT_EQ(pc->History().size(), TqnKBPageControl::kMaxHistory);
  EXPECT_EQ(pc->History().back(), pc->ActivePage());
  pc->GoBack();
  // The last switch (i = 599) activated pages[2], so going back lands on the page from i = 598:
  // pages[598 % 3], which is pages[1].
  EXPECT_EQ(pc->ActivePage(), pages[(599 - 1) % 3]);
}

TEST_F(PageSwitching, DestroyingControlsClearsReferencesWithoutEvents) {
  addAll();
  // Deleting the control clears the keyboard's global reference and fires no page events.
  delete pc;
  EXPECT_EQ(keyboard.GlobalPageControl(), nullptr);
  EXPECT_TRUE(log.empty());
  // Pages live on without a parent; tearing down a whole keyboard with a
  // page control fires no page events.
  auto kb = std::make_unique<TqnKBKeyboard>(nullptr);
  auto* control = new TqnKBPageControl(kb.get());
  control->SetParent(kb.get());
  for (int i = 0; i < 3; ++i) control->AddPage(new TqnKBPage(kb.get()));
  watch(control);
  log.clear();
  // Destroying a keyboard that holds a page control with three pages logs nothing.
  kb.reset();
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace clavo::model::testing
