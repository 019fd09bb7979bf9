// Keys driven by the pointer (through the control tree's input routing):
// clicks, drags, latching, repeating keys, and the page, back, close and
// move actions with their mutual exclusion.
#include <gtest/gtest.h>

#include "KeyFixtures.h"
#include "clavo/model/controls/ControlInput.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/VirtualKeys.h"

namespace clavo::model::testing {
namespace {

using Log = std::vector<std::string>;

// Drives keys with left-button events routed through the keyboard's control tree. input is
// declared after rig, so rig.keyboard already exists when input is built from it.
class KeyPointer : public ::testing::Test {
 protected:
  void down(Point p) { input.mouseDown(TMouseButton::mbLeft, 0, p); }
  void move(Point p) { input.mouseMove(0, p); }
  void up(Point p) { input.mouseUp(TMouseButton::mbLeft, 0, p); }

  KeyboardRig rig;
  ControlInput input{rig.keyboard};
  // Keys at (10,10)-(50,50) and (60,10)-(100,50).
  const Point inFirst{20, 20};
  const Point inSecond{70, 20};
  const Point outside{200, 150};
};

// The press only draws and logs the key. The release inside plays the sound and then sends the
// whole stroke, down and up together.
TEST_F(KeyPointer, ClickSendsOnReleaseInside) {
  TqnKBKey* a = rig.addKey("A", {keyNode('A')}, ktNormal, {10, 10, 50, 50});
  down(inFirst);
  EXPECT_EQ(rig.log, (Log{"A pressed"}));
  EXPECT_EQ(a->KeyState(), ksPressed);
  EXPECT_TRUE(a->Tracking());
  up(inFirst);
  EXPECT_EQ(rig.log, (Log{"A pressed", "A released", "sound", "send A+ A-"}));
  EXPECT_FALSE(a->Tracking());
}

// Leaving the key while it is held redraws it released without logging, and coming back redraws it
// pressed. A release outside sends nothing and leaves it released.
TEST_F(KeyPointer, DragOutAndReleaseOutsideSendsNothing) {
  TqnKBKey* a = rig.addKey("A", {keyNode('A')}, ktNormal, {10, 10, 50, 50});
  down(inFirst);
  move(outside);
  EXPECT_EQ(a->KeyState(), ksReleased);  // drawn released, no event
  move(inFirst);
  EXPECT_EQ(a->KeyState(), ksPressed);
  move(outside);
  up(outside);
  EXPECT_EQ(rig.log, (Log{"A pressed"}));
  EXPECT_TRUE(rig.sink.calls.empty());
  EXPECT_EQ(a->KeyState(), ksReleased);
}

TEST_F(KeyPointer, ShiftKeyLatchesAndUnlatches) {
  TqnKBKey* shift = rig.addKey("Shift", {keyNode(VK_SHIFT)}, ktShift, {10, 10, 50, 50});
  down(inFirst);
  up(inFirst);
  // The click logs its release and sound, then "Shift pressed" again as the key latches and joins
  // the sender's held keys.
  EXPECT_EQ(rig.log, (Log{"Shift pressed", "Shift released", "sound", "Shift pressed"}));
  EXPECT_TRUE(shift->Latched());
  EXPECT_EQ(shift->KeyState(), ksPressed);
  EXPECT_EQ(rig.keyboard.Sender().HeldKeys(), (std::vector<TqnKBKey*>{shift}));
  rig.log.clear();

  // While latched, dragging off shows it latched, back on shows it released.
  down(inFirst);
  move(outside);
  EXPECT_EQ(shift->KeyState(), ksPressed);
  move(inFirst);
  up(inFirst);
  EXPECT_EQ(rig.log, (Log{"Shift released", "Shift pressed", "sound", "Shift released"}));
  EXPECT_FALSE(shift->Latched());
  EXPECT_EQ(rig.keyboard.Sender().HeldKeyCount(), 0);
  EXPECT_TRUE(rig.sink.calls.empty());
}

// The click on the second key latches Shift before A is pressed.
TEST_F(KeyPointer, RepeatingNormalKeyPressesOnDownAndReleasesOnUp) {
  rig.withHost();
  rig.addKey("Shift", {keyNode(VK_SHIFT)}, ktShift, {60, 10, 100, 50});
  TqnKBKey* a = rig.addKey("A", {keyNode('A')}, ktNormal, {10, 10, 50, 50});
  a->SetRepeating(true);
  down(inSecond);
  up(inSecond);
  rig.log.clear();

  down(inFirst);
  // A repeating key sends on press rather than on release: the held Shift goes out first, then A
  // down, the sound, the host's repeat start, and only then the drawing.
  EXPECT_EQ(rig.log, (Log{"send Shift+", "send A+", "sound", "host StartKeyRepeat", "A pressed"}));
  rig.log.clear();
  move(outside);  // a repeating key ignores the drag
  EXPECT_EQ(a->KeyState(), ksPressed);
  // Two repeats add two more A downs before the release.
  rig.keyboard.Sender().SendRepeat(2);
  up(outside);
  // No click: no second sound, no action.
  EXPECT_EQ(rig.log,
            (Log{"send A+ A+", "host StopKeyRepeat", "send A-", "send Shift-", "Shift released", "A released"}));
  EXPECT_EQ(rig.keyboard.Sender().HeldKeyCount(), 0);
}

TEST_F(KeyPointer, RepeatingShiftKeyLatchesOnUpAndKeepsRepeating) {
  rig.withHost();
  TqnKBKey* ctrl = rig.addKey("Ctrl", {keyNode(VK_CONTROL)}, ktShift, {10, 10, 50, 50});
  ctrl->SetRepeating(true);
  down(inFirst);
  up(inFirst);
  // A repeating shift key sends its down at once and starts repeating, and on release it latches.
  // The repeat keeps using its virtual key.
  EXPECT_EQ(rig.log, (Log{"send Ctrl+", "sound", "host StartKeyRepeat", "Ctrl pressed"}));
  EXPECT_TRUE(ctrl->Latched());
  EXPECT_EQ(rig.keyboard.Sender().RepeatInput().wVk, VK_CONTROL);
  rig.log.clear();
  down(inFirst);
  up(inFirst);
  // Its release goes out twice: at the key-up of the repeat, then on unlatching.
  EXPECT_EQ(rig.log, (Log{"host StopKeyRepeat", "send Ctrl-", "Ctrl released", "send Ctrl-"}));
  EXPECT_FALSE(ctrl->Latched());
}

// Builds three pages. Activating index 0 and then 1 leaves Page2 active with Page1 visited before
// it.
class KeyActions : public ::testing::Test {
 protected:
  void SetUp() override {
    pages = new TqnKBPageControl(&rig.keyboard);
    pages->SetName("Pages");
    pages->SetParent(&rig.keyboard);
    for (const char* name : {"Page1", "Page2", "Page3"}) {
      auto* page = new TqnKBPage(&rig.keyboard);
      page->SetName(name);
      pages->AddPage(page);
    }
    pages->SetActivePageIndex(0);
    pages->SetActivePageIndex(1);
    key = rig.addKey("K", {keyNode('K')});
  }
  std::string active() const { return pages->GetActivePageName(); }

  KeyboardRig rig;
  TqnKBPageControl* pages = nullptr;
  TqnKBKey* key = nullptr;
};

// The page changes while the click is handled but adds nothing to the log, so the send stays the
// last entry.
TEST_F(KeyActions, PageAndBackActionsFollowTheSend) {
  key->SetSelectPage(pages->GetPage(2));
  rig.click(key);
  EXPECT_EQ(active(), "Page3");
  EXPECT_EQ(rig.log.back(), "send K+ K-");

  // Back, then select: both run, in that order.
  key->SetClosePage(pages);
  key->SetSelectPage(pages->GetPage(0));
  std::vector<std::string> seen;
  pages->OnPageChanged = TNotifyEvent(nullptr, [&](TObject*) { seen.push_back(active()); });
  rig.click(key);
  // From Page3 the back action first returns to Page2, and the select action then moves to Page1.
  EXPECT_EQ(seen, (std::vector<std::string>{"Page2", "Page1"}));

  // A shift key acts too.
  key->SetSelectPage(nullptr);
  key->SetKeyType(ktShift);
  seen.clear();
  rig.click(key);
  EXPECT_TRUE(key->Latched());
  // With select cleared, only the back action runs, and the shift key still latches.
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(KeyActions, CloseAndMoveGoThroughTheHostOnly) {
  key->SetCloseKeyboard(true);
  rig.click(key);  // no host: nothing happens beyond the send
  // The close action needs a host; without one the click only sends.
  EXPECT_EQ(rig.log, (Log{"K pressed", "K released", "send K+ K-"}));
  rig.withHost();
  rig.log.clear();
  rig.click(key);
  // A close key plays no sound.
  EXPECT_EQ(rig.log, (Log{"K pressed", "K released", "send K+ K-", "host Close"}));

  key->SetMoveKeyboard(true);
  rig.log.clear();
  rig.click(key);
  // A move key plays the sound and then asks the host to reposition.
  EXPECT_EQ(rig.log, (Log{"K pressed", "K released", "sound", "send K+ K-", "host SetPosition 0"}));

  // A page to select wins over moving.
  key->SetSelectPage(pages->GetPage(0));
  // Setting a page to select clears the move action.
  EXPECT_FALSE(key->MoveKeyboard());
  rig.log.clear();
  rig.click(key);
  EXPECT_EQ(active(), "Page1");
  EXPECT_EQ(rig.log.back(), "send K+ K-");
}

// Each setter clears the actions it cannot share a key with. Close clears back, select and repeat;
// back clears move and repeat but keeps select; select clears close and move; repeat clears all
// four others.
TEST_F(KeyActions, SettersClearTheActionsTheyExclude) {
  enum Start { BackSelect, RepeatSelect, CloseOnly, MoveOnly };
  enum Set { Close, Move, Back, Select, Repeat, NoBack };
  struct Case {
    Start start;
    Set set;
    const char* after;  // c(lose) m(ove) b(ack) s(elect) r(epeat)
  };
  const Case cases[] = {
      {BackSelect, Close, "c"},
      {RepeatSelect, Close, "c"},
      {BackSelect, Move, "m"},
      {CloseOnly, Move, "m"},
      {RepeatSelect, Back, "bs"},
      {MoveOnly, Back, "b"},
      {CloseOnly, Select, "s"},
      {MoveOnly, Select, "s"},
      {BackSelect, Repeat, "r"},
      {MoveOnly, Repeat, "r"},
      {CloseOnly, Repeat, "r"},
      // Turning one off clears nothing else.
      {BackSelect, NoBack, "s"},
  };
  TqnKBPage* page = pages->GetPage(0);
  for (const Case& c : cases) {
    // Each case uses a fresh unnamed key, deleted at the end of its iteration, so earlier cases
    // leave nothing behind.
    TqnKBKey* k = rig.addKey("", {keyNode('K')});
    switch (c.start) {
      case BackSelect:
        k->SetClosePage(pages), k->SetSelectPage(page);
        break;
      case RepeatSelect:
        k->SetRepeating(true), k->SetSelectPage(page);
        break;
      case CloseOnly:
        k->SetCloseKeyboard(true);
        break;
      case MoveOnly:
        k->SetMoveKeyboard(true);
        break;
    }
    switch (c.set) {
      case Close:
        k->SetCloseKeyboard(true);
        break;
      case Move:
        k->SetMoveKeyboard(true);
        break;
      case Back:
        k->SetClosePage(pages);
        break;
      case Select:
        k->SetSelectPage(page);
        break;
      case Repeat:
        k->SetRepeating(true);
        break;
      case NoBack:
        k->SetClosePage(nullptr);
        break;
    }
    // The letters are built in a fixed order, c m b s r, so the result compares directly with the
    // table.
    std::string after;
    if (k->CloseKeyboard()) after += "c";
    if (k->MoveKeyboard()) after += "m";
    if (k->ClosePage()) after += "b";
    if (k->SelectPage()) after += "s";
    if (k->Repeating()) after += "r";
    EXPECT_EQ(after, c.after) << int(c.start) << " " << int(c.set);
    delete k;
  }
}

// Repeating is accepted only for a tree of one node, or for none. A nested stroke and two
// top-level strokes both refuse it.
TEST_F(KeyActions, RepeatingNeedsASingleStroke) {
  TqnKBKey* combo = rig.addKey("Combo", {keyNode(VK_SHIFT, {keyNode('A')})});
  combo->SetRepeating(true);
  EXPECT_FALSE(combo->Repeating());
  TqnKBKey* two = rig.addKey("Two", {keyNode('A'), keyNode('B')});
  two->SetRepeating(true);
  EXPECT_FALSE(two->Repeating());
  TqnKBKey* empty = rig.addKey("Empty", {});
  empty->SetRepeating(true);
  EXPECT_TRUE(empty->Repeating());
  // A tree of several nodes turns repeating off.
  empty->SetKeystrokes(two->Keystrokes());
  EXPECT_FALSE(empty->Repeating());
  // Each node gives a down and an up input, so the two copied strokes count 2 * 2 = 4.
  EXPECT_EQ(empty->Keystrokes()->InputCount(), 4);
  empty->SetKeystrokes(nullptr);
  EXPECT_TRUE(empty->Keystrokes()->IsEmpty());
}

TEST_F(KeyActions, ReferencedPagesAndPageControlsClearWhenDestroyed) {
  key->SetClosePage(pages);
  key->SetSelectPage(pages->GetPage(2));
  // Deleting the selected page clears only SelectPage. ClosePage points at the page control and
  // stays until that is deleted.
  delete pages->GetPage(2);
  EXPECT_EQ(key->SelectPage(), nullptr);
  EXPECT_EQ(key->ClosePage(), pages);
  delete pages;
  EXPECT_EQ(key->ClosePage(), nullptr);
  rig.click(key);  // nothing left to act on
  EXPECT_EQ(rig.log.back(), "send K+ K-");
}

TEST_F(KeyActions, AssignCopiesTheKeyAndItsCaptionsAndFindsThePageByName) {
  TqnKBKey* source = rig.addKey("Source", {keyNode(VK_SHIFT, {keyNode('A')})}, ktShift);
  auto* label = new TTestLabel(source);
  label->SetName("Cap");
  label->SetBounds(3, 4, 10, 10);
  source->Caption()->Add(label);
  source->SetSelectPage(pages->GetPage(0));
  source->SetClosePage(pages);
  source->SetPressedOffsetX(5);
  source->PressedBevel()->SetBorder(bvRaised);
  source->SetTransparent(true);
  source->SetColor(colors::clRed);

  key->Assign(*key);  // itself: nothing changes
  // The single stroke K still counts 2 inputs after assigning the key to itself.
  EXPECT_EQ(key->Keystrokes()->InputCount(), 2);

  // Page references are copied by identity, while the caption is cloned as a new label owned by
  // the key.
  key->Assign(*source);
  EXPECT_EQ(key->KeyType(), ktShift);
  EXPECT_EQ(key->Keystrokes()->InputCount(), 4);
  EXPECT_EQ(key->SelectPage(), pages->GetPage(0));
  EXPECT_EQ(key->ClosePage(), pages);
  EXPECT_EQ(key->PressedOffsetX(), 5);
  EXPECT_EQ(key->PressedBevel()->Border(), bvRaised);
  EXPECT_TRUE(key->Transparent());
  EXPECT_EQ(key->GetColor(), colors::clRed);
  ASSERT_EQ(key->Caption()->Count(), 1);
  TqnKBStaticControl* clone = key->Caption()->Items(0);
  EXPECT_NE(clone, label);
  EXPECT_EQ(clone->Owner(), key);
  // The clone takes a fresh name that is unique within the keyboard, not the source's Cap.
  EXPECT_EQ(clone->Name(), "Label1");  // named within the keyboard
  EXPECT_EQ(clone->BoundsRect(), label->BoundsRect());

  TqnKBPage unrelated(nullptr);
  // Assigning from a page, which is not a key, raises an Exception.
  EXPECT_THROW(key->Assign(unrelated), Exception);
}

}  // namespace
}  // namespace clavo::model::testing
