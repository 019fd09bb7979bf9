// Indicator states and indicators: vetoes, binding, sorting, painting,
// streaming, assignment and caption lists.
#include <gtest/gtest.h>

#include "KeyboardFixtures.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/RecordingCanvas.h"

namespace clavo::model::testing {
namespace {

class Indicators : public ::testing::Test {
 protected:
  // The static paintLog points at this fixture's vector only for the test's duration; TearDown
  // resets it so later TTestLabel paints log nowhere.
  void SetUp() override {
    registerKeyboardTestClasses();
    keyboard.SetName("Keyboard1");
    TTestLabel::paintLog = &paints;
  }
  void TearDown() override { TTestLabel::paintLog = nullptr; }

  // The keyboard's list keeps states sorted by number, so the added state need not end up last.
  TqnKBIndState* addState(int indNo, const std::string& name) {
    auto* state = new TqnKBIndState();
    state->SetIndNo(indNo);
    state->SetName(AnsiString(name));
    keyboard.IndStates()->Add(state);
    return state;
  }
  // Owner and parent are both the keyboard, which name binding relies on; an indicator with no
  // keyboard binds nothing.
  TqnKBIndicator* addIndicator(const std::string& name) {
    auto* indicator = new TqnKBIndicator(&keyboard);
    indicator->SetName(name);
    indicator->SetParent(&keyboard);
    return indicator;
  }
  // Captions are owned by the indicator but get no parent. Their bounds are relative to the
  // indicator, and painting offsets them into the target rect.
  TTestLabel* addCaption(TqnKBIndicator* owner, const std::string& name, Rect bounds) {
    auto* label = new TTestLabel(owner);
    label->SetName(name);
    label->SetBoundsRect(bounds);
    return label;
  }
  // Lists state numbers in list order, each followed by a space, e.g. "-1 2 5 ".
  std::string order() const {
    std::string out;
    for (int i = 0; i < keyboard.IndStates()->Count(); ++i)
      out += std::to_string(keyboard.IndStates()->Items(i)->IndNo()) + " ";
    return out;
  }

  std::vector<std::string> log;
  std::vector<std::string> paints;
  TqnKBKeyboard keyboard{nullptr};
};

// One state is set true with two indicators bound to it. The state's own OnStateChanging can stop
// everything, except for negative lock-key numbers, which ignore it. An indicator's veto holds
// back only that indicator; the state and the other indicator still change and OnStateChanged
// fires.
TEST_F(Indicators, VetoMatrix) {
  struct Case {
    int indNo;
    bool stateVetoes;
    bool firstIndicatorVetoes;
    bool state, first, second;
    bool stateChangedFired;
  };
  const Case cases[] = {
      {0, false, false, true, true, true, true},
      {0, true, false, false, false, false, false},  // the state refuses: nobody changes
      {-1, true, false, true, true, true, true},     // a lock-key state ignores its veto
      {-3, true, true, true, false, true, true},
      {5, false, true, true, false, true, true},  // one indicator refuses alone
  };
  for (const Case& c : cases) {
    TqnKBKeyboard kb(nullptr);
    auto* state = new TqnKBIndState();
    state->SetIndNo(c.indNo);
    kb.IndStates()->Add(state);
    auto* first = new TqnKBIndicator(&kb);
    auto* second = new TqnKBIndicator(&kb);
    first->SetIndState(state);
    second->SetIndState(state);
    bool changed = false;
    state->OnStateChanging = TChangeEvent(nullptr, [&](TObject*, bool& allow) { allow = !c.stateVetoes; });
    state->OnStateChanged = TNotifyEvent(nullptr, [&](TObject*) { changed = true; });
    first->OnStateChanging = TChangeEvent(nullptr, [&](TObject*, bool& allow) { allow = !c.firstIndicatorVetoes; });
    state->SetState(true);
    EXPECT_EQ(state->State(), c.state) << c.indNo;
    EXPECT_EQ(first->State(), c.first) << c.indNo;
    EXPECT_EQ(second->State(), c.second) << c.indNo;
    EXPECT_EQ(changed, c.stateChangedFired) << c.indNo;
  }
}

// IndNo accepts -3 through 252 and keeps its previous value on anything outside, so -4 and 253
// leave it at 0. An empty name is refused the same way.
TEST_F(Indicators, StateNumbersAndNamesIgnoreInvalidValues) {
  TqnKBIndState state;
  for (int n : {-4, 253}) {
    state.SetIndNo(n);
    EXPECT_EQ(state.IndNo(), 0);
  }
  for (int n : {-3, 252}) {
    state.SetIndNo(n);
    EXPECT_EQ(state.IndNo(), n);
  }
  state.SetName("Caps"_ansi);
  state.SetName(""_ansi);
  EXPECT_EQ(state.Name(), "Caps"_ansi);
}

// Names match regardless of case, yet GetMonitorIndicator returns the state's own spelling, and
// "<None>" means unbound. Binding takes over the state's value and unbinding keeps the shown
// value. An unknown name unbinds rather than keeping the old state.
TEST_F(Indicators, BindingIsSymmetricAndFollowsTheStateByName) {
  TqnKBIndState* caps = addState(-1, "Caps");
  caps->SetState(true);
  TqnKBIndicator* lamp = addIndicator("Lamp");
  EXPECT_EQ(lamp->GetMonitorIndicator(), "<None>"_ansi);
  lamp->SetMonitorIndicator("CAPS"_ansi);
  EXPECT_EQ(lamp->IndState(), caps);
  EXPECT_TRUE(lamp->State());  // binding copies the state's value
  EXPECT_EQ(caps->Indicators(), (std::vector<TqnKBIndicator*>{lamp}));
  EXPECT_EQ(lamp->GetMonitorIndicator(), "Caps"_ansi);
  lamp->SetMonitorIndicator("<None>"_ansi);
  EXPECT_EQ(lamp->IndState(), nullptr);
  EXPECT_TRUE(caps->Indicators().empty());
  EXPECT_TRUE(lamp->State());  // unbinding keeps the shown state
  lamp->SetMonitorIndicator("Caps"_ansi);
  lamp->SetMonitorIndicator("Nothing"_ansi);
  EXPECT_EQ(lamp->IndState(), nullptr);

  // Without a keyboard nothing is bound.
  TqnKBIndicator loose(nullptr);
  loose.SetMonitorIndicator("Caps"_ansi);
  EXPECT_EQ(loose.IndState(), nullptr);
}

// Deleting an indicator drops it from its state's list. Removing the state from the keyboard
// returns its former index (0) and unbinds every indicator, which keep their shown value. A second
// Remove finds nothing and returns -1.
TEST_F(Indicators, FreeingAStateOrAnIndicatorUnbinds) {
  TqnKBIndState* num = addState(-2, "Num");
  TqnKBIndicator* a = addIndicator("A");
  TqnKBIndicator* b = addIndicator("B");
  a->SetIndState(num);
  b->SetIndState(num);
  num->SetState(true);
  delete b;
  EXPECT_EQ(num->Indicators(), (std::vector<TqnKBIndicator*>{a}));
  TqnKBIndicator* c = addIndicator("C");
  c->SetIndState(num);
  EXPECT_EQ(keyboard.IndStates()->Remove(num), 0);
  EXPECT_EQ(a->IndState(), nullptr);
  EXPECT_EQ(c->IndState(), nullptr);
  EXPECT_TRUE(a->State());
  EXPECT_TRUE(c->State());
  EXPECT_EQ(keyboard.IndStates()->Remove(num), -1);
}

// The state must cope with its indicator list changing while it notifies. A handler that deletes
// another indicator, or deletes its own indicator from OnStateChanging, does not stop the state
// from changing, and the deleted indicators drop out of the list.
TEST_F(Indicators, HandlersMayUnbindIndicatorsWhileAStateNotifies) {
  TqnKBIndState* state = addState(1, "S");
  TqnKBIndicator* a = addIndicator("A");
  TqnKBIndicator* b = addIndicator("B");
  a->SetIndState(state);
  b->SetIndState(state);
  a->OnStateChanged = TNotifyEvent(nullptr, [&](TObject*) { delete b; });
  state->SetState(true);
  EXPECT_TRUE(a->State());
  EXPECT_EQ(state->Indicators(), (std::vector<TqnKBIndicator*>{a}));

  a->OnStateChanging = TChangeEvent(nullptr, [&](TObject*, bool&) { delete a; });
  state->SetState(false);
  EXPECT_FALSE(state->State());
  EXPECT_TRUE(state->Indicators().empty());
}

// States added as 5, -1, 2 end up sorted. Name lookup ignores case, and states are not components,
// so FindControl cannot find them.
TEST_F(Indicators, StatesStaySortedByNumber) {
  addState(5, "five");
  addState(-1, "caps");
  addState(2, "two");
  EXPECT_EQ(order(), "-1 2 5 ");
  EXPECT_EQ(keyboard.FindIndStateByNo(2)->Name(), "two"_ansi);
  EXPECT_EQ(keyboard.FindIndStateByName("CAPS"_ansi)->IndNo(), -1);
  EXPECT_EQ(keyboard.FindIndStateByNo(7), nullptr);
  EXPECT_EQ(keyboard.FindControl("two"), nullptr);  // states are no components

  // Read in the order 5, 3, -1; the middle item carries an item index.
  auto item = [](int no, const std::string& name, const std::string& index) {
    // One collection item: an optional index prefix, IndNo in a single byte, Name as a string,
    // then the item's closing zero byte.
    return index + "\x01" + shortString("IndNo") + "\x02" + char(no) + shortString("Name") + "\x06" +
           shortString(name) + std::string(1, '\0');
  };
  const std::string bytes =
      rootStream("TqnKBKeyboard", "Keyboard1",
                 shortString("IndStatesList") + "\x0E" + item(5, "x", "") + item(3, "y", std::string("\x02\x07", 2)) +
                     item(-1, "z", "") + std::string(1, '\0'));
  // Items arrive as 5, 3, -1 but are stored as -1, 3, 5. The index prefix on the middle item is
  // accepted, and each read state points back to the keyboard it was read into.
  TqnKBKeyboard copy(nullptr);
  readInto(&copy, bytes);
  ASSERT_EQ(copy.IndStates()->Count(), 3);
  EXPECT_EQ(copy.IndStates()->Items(0)->Name(), "z"_ansi);
  EXPECT_EQ(copy.IndStates()->Items(1)->IndNo(), 3);
  EXPECT_EQ(copy.IndStates()->Items(2)->GetKeyboard(), &copy);
}

TEST_F(Indicators, StatesCopyThroughTheirSettersAndTravelAsACollection) {
  using namespace std::string_literals;
  // Even a keyboard with no states writes IndStatesList, as an empty collection.
  EXPECT_NE(writeRoot(&keyboard).find("\x0dIndStatesList\x0e\x00"s), std::string::npos);  // always written

  // Assign copies number and name but sets the state through SetState, so the target's own veto
  // keeps it false, since 7 is no lock-key number. Handlers are not copied.
  TqnKBIndState source;
  source.SetIndNo(7);
  source.SetName("Seven"_ansi);
  source.SetState(true);
  source.OnStateChanged = TNotifyEvent(nullptr, [](TObject*) {});
  TqnKBIndState copy;
  copy.SetName("Old"_ansi);
  copy.OnStateChanging = TChangeEvent(nullptr, [](TObject*, bool& allow) { allow = false; });
  copy.Assign(source);
  EXPECT_EQ(copy.IndNo(), 7);
  EXPECT_EQ(copy.Name(), "Seven"_ansi);
  EXPECT_FALSE(copy.State());  // its own veto applies
  EXPECT_FALSE(copy.OnStateChanged);

  // Both states survive a write and read with their numbers, names and values, and writing the
  // copy reproduces the same bytes.
  addState(-2, "Num")->SetState(true);
  addState(9, "Mine");
  TqnKBKeyboard other(nullptr);
  readInto(&other, writeRoot(&keyboard));
  ASSERT_EQ(other.IndStates()->Count(), 2);
  EXPECT_TRUE(other.FindIndStateByName("num"_ansi)->State());
  EXPECT_EQ(other.FindIndStateByNo(9)->Name(), "Mine"_ansi);
  EXPECT_EQ(writeRoot(&other), writeRoot(&keyboard));
}

TEST_F(Indicators, IndStatesListThatIsNoCollectionFailsTheRead) {
  addState(1, "old");
  // A plain value where a collection belongs fails the read, and by then the keyboard's earlier
  // states have already been cleared.
  const std::string bytes = rootStream("TqnKBKeyboard", "Keyboard1",
                                       shortString("IndStatesList") + "\x02\x05" + shortString("Tag") + "\x02\x01");
  try {
    readInto(&keyboard, bytes);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.message(), "Error reading Keyboard1.IndStatesList: Invalid property value");
  }
  EXPECT_EQ(keyboard.IndStates()->Count(), 0);
}

// Painting draws the bevel for the current state and fills inside it only when that state has
// captions. It then paints each caption offset into the target rect.
TEST_F(Indicators, PaintsTheBevelOfItsStateAndItsCaptions) {
  TqnKBIndicator* lamp = addIndicator("Lamp");
  lamp->SetBounds(0, 0, 30, 20);
  lamp->SetColor(colors::clYellow);
  lamp->OffBevel()->SetOuter(bvLowered);
  lamp->OnBevel()->SetOuter(bvRaised);
  lamp->OnBevel()->SetOuterWidth(2);

  RecordingCanvas canvas;
  lamp->Paint(canvas);  // no Off captions: only the bevel, no fill
  EXPECT_EQ(canvas.calls(), (std::vector<std::string>{"frame3D(0,0,30,20) $80000010/$80000014 x1"}));

  TTestLabel* on = addCaption(lamp, "OnText", {4, 4, 50, 10});  // larger than the indicator
  lamp->OnCaption()->Add(on);
  lamp->SetState(true);
  canvas.clearCalls();
  lamp->PaintTo(canvas, {100, 200, 130, 220});  // as a caption painted by its owner
  // OnBevel's width 2 insets the fill to (102,202,128,218). The caption's (4,4,50,10), shifted by
  // (100,200), would be (104,204,150,210); it is clipped at the target's right edge, 130.
  EXPECT_EQ(canvas.calls(), (std::vector<std::string>{"frame3D(100,200,130,220) $80000014/$80000010 x2",
                                                      "fillRect(102,202,128,218) solid $0000FFFF"}));
  EXPECT_EQ(paints, (std::vector<std::string>{"OnText (104,204,130,210)"}));

  // Transparent keeps the fill step but clears instead of painting the colour.
  lamp->SetTransparent(true);
  canvas.clearCalls();
  lamp->Paint(canvas);
  EXPECT_EQ(canvas.calls().back(), "fillRect(2,2,28,18) clear");

  // A list that contains the indicator itself must not recurse: painting still logs only the one
  // real caption.
  lamp->OnCaption()->Add(lamp);  // a list leading back to itself
  paints.clear();
  lamp->Paint(canvas);
  EXPECT_EQ(paints.size(), 1u);
}

// SetBounds takes left, top, width and height, so (10,20,40,30) reads back as the rect
// (10,20,50,50). Caption lists and MonitorIndicator are written by name. The read copy owns its
// captions without parenting them and writes the same bytes again.
TEST_F(Indicators, StreamRoundTripWithOffAndOnCaptions) {
  TqnKBIndState* scroll = addState(-3, "Scroll");
  scroll->SetState(true);
  TqnKBIndicator* lamp = addIndicator("Lamp");
  lamp->SetBounds(10, 20, 40, 30);
  lamp->OnBevel()->SetOuter(bvRaised);
  lamp->SetTransparent(true);
  lamp->OffCaption()->Add(addCaption(lamp, "OffText", {1, 2, 11, 12}));
  lamp->OnCaption()->Add(addCaption(lamp, "OnText", {3, 4, 13, 14}));
  lamp->OnCaption()->Add(addCaption(lamp, "OnMark", {5, 6, 15, 16}));
  lamp->SetMonitorIndicator("Scroll"_ansi);
  const std::string bytes = writeRoot(&keyboard);
  using namespace std::string_literals;
  for (const std::string& expected :
       {"\x0eOffCaptionList\x01\x07\x07OffText\x00"s, "\x0dOnCaptionList\x01\x07\x06OnText\x07\x06OnMark\x00"s,
        "\x10MonitorIndicator\x06\x06Scroll"s})
    EXPECT_NE(bytes.find(expected), std::string::npos) << expected.substr(1);

  TqnKBKeyboard copy(nullptr);
  readInto(&copy, bytes);
  auto* lamp2 = dynamic_cast<TqnKBIndicator*>(copy.FindComponent("Lamp"));
  ASSERT_TRUE(lamp2);
  EXPECT_EQ(lamp2->BoundsRect(), (Rect{10, 20, 50, 50}));
  EXPECT_EQ(lamp2->GetMonitorIndicator(), "Scroll"_ansi);
  EXPECT_TRUE(lamp2->State());
  EXPECT_TRUE(lamp2->Transparent());
  EXPECT_EQ(lamp2->OnBevel()->Outer(), bvRaised);
  ASSERT_EQ(lamp2->OffCaption()->Count(), 1);
  ASSERT_EQ(lamp2->OnCaption()->Count(), 2);
  EXPECT_EQ(lamp2->OffCaption()->Items(0)->Name(), "OffText");
  EXPECT_EQ(lamp2->OnCaption()->Items(1)->Name(), "OnMark");
  EXPECT_EQ(lamp2->OnCaption()->Items(1)->Owner(), lamp2);
  EXPECT_EQ(lamp2->OnCaption()->Items(1)->Parent(), nullptr);
  EXPECT_EQ(lamp2->OnCaption()->Items(0)->BoundsRect(), (Rect{3, 4, 13, 14}));
  EXPECT_EQ(writeRoot(&copy), bytes);
}

// A caption held by both lists is a single component after reading, shared by both lists. The
// indicator listing itself does not come back, so On holds one item.
TEST_F(Indicators, ACaptionInBothListsIsWrittenOnceAndRestoredInBoth) {
  TqnKBIndicator* lamp = addIndicator("Lamp");
  TTestLabel* shared = addCaption(lamp, "Shared", {1, 1, 9, 9});
  lamp->OffCaption()->Add(shared);
  lamp->OnCaption()->Add(shared);
  lamp->OnCaption()->Add(lamp);  // not a child of itself
  TqnKBKeyboard copy(nullptr);
  readInto(&copy, writeRoot(&keyboard));
  auto* lamp2 = dynamic_cast<TqnKBIndicator*>(copy.FindComponent("Lamp"));
  ASSERT_TRUE(lamp2);
  ASSERT_EQ(lamp2->ComponentCount(), 1);
  EXPECT_EQ(lamp2->OffCaption()->Items(0), lamp2->Components(0));
  EXPECT_EQ(lamp2->OnCaption()->Items(0), lamp2->Components(0));
  EXPECT_EQ(lamp2->OnCaption()->Count(), 1);
}

// Lamp names its captions before the caption component appears in the stream, so names are
// resolved after the children are read. Of Ghost, REAL and Keyboard1, only REAL matches a child
// ("Real", ignoring case); the others are skipped without error.
TEST_F(Indicators, CaptionNamesThatDoNotResolveAreSkipped) {
  auto list = [](std::initializer_list<const char*> names) {
    std::string out = "\x01";
    for (const char* n : names) out += "\x07" + shortString(n);
    return out + std::string(1, '\0');
  };
  const std::string caption = shortString("TTestLabel") + shortString("Real") + std::string(2, '\0');
  const std::string bytes = "TPF0" + shortString("TqnKBKeyboard") + shortString("Keyboard1") + std::string(1, '\0') +
                            shortString("TqnKBIndicator") + shortString("Lamp") + shortString("OffCaptionList") +
                            list({"Ghost", "REAL", "Keyboard1"}) + shortString("OnCaptionList") + list({}) +
                            std::string(1, '\0') + caption + std::string(1, '\0') + std::string(1, '\0');
  TqnKBKeyboard copy(nullptr);
  readInto(&copy, bytes);
  auto* lamp = dynamic_cast<TqnKBIndicator*>(copy.FindComponent("Lamp"));
  ASSERT_TRUE(lamp);
  ASSERT_EQ(lamp->OffCaption()->Count(), 1);
  EXPECT_EQ(lamp->OffCaption()->Items(0)->Name(), "Real");
  EXPECT_EQ(lamp->OnCaption()->Count(), 0);
}

// Assign frees the target's own captions and clones the source's under fresh generated names, not
// X and Y. Label1 is already taken in the keyboard, so the clones get Label2 to Label4. Bevels and
// Transparent are copied. Binding goes by state name first and falls back to the number when that
// name is missing here.
TEST_F(Indicators, AssignClonesCaptionsNamesThemAndBindsByNameThenNumber) {
  addState(4, "Mine");
  TqnKBKeyboard other(nullptr);
  auto* theirState = new TqnKBIndState();
  theirState->SetIndNo(4);
  theirState->SetName("Theirs"_ansi);
  other.IndStates()->Add(theirState);
  auto* source = new TqnKBIndicator(&other);
  source->SetParent(&other);
  source->SetIndState(theirState);
  source->SetTransparent(true);
  source->OffBevel()->SetOuterWidth(3);
  for (const char* n : {"X", "Y"}) {
    auto* label = new TTestLabel(source);
    label->SetName(n);
    source->OffCaption()->Add(label);
  }
  auto* onLabel = new TTestLabel(source);
  source->OnCaption()->Add(onLabel);

  addCaption(addIndicator("Other"), "Label1", {});  // takes the first generated name
  TqnKBIndicator* target = addIndicator("Target");
  target->OffCaption()->Add(addCaption(target, "Old", {}));
  target->Assign(*source);
  EXPECT_EQ(target->FindComponent("Old"), nullptr);  // old captions freed
  ASSERT_EQ(target->OffCaption()->Count(), 2);
  ASSERT_EQ(target->OnCaption()->Count(), 1);
  EXPECT_EQ(target->OffCaption()->Items(0)->Name(), "Label2");
  EXPECT_EQ(target->OffCaption()->Items(1)->Name(), "Label3");
  EXPECT_EQ(target->OnCaption()->Items(0)->Name(), "Label4");
  EXPECT_EQ(target->OnCaption()->Items(0)->Owner(), target);
  EXPECT_EQ(target->OffBevel()->OuterWidth(), 3);
  EXPECT_TRUE(target->Transparent());
  EXPECT_EQ(target->GetMonitorIndicator(), "Mine"_ansi);  // no "Theirs" here, but number 4

  // Self-assignment leaves the two Off captions in place.
  target->Assign(*target);
  EXPECT_EQ(target->OffCaption()->Count(), 2);
}

// SetOffCaption appends clones of the given list and keeps what is already there. Kept stays
// first, and the clones follow under generated names, with copied bounds and the target as owner.
TEST_F(Indicators, CaptionListsCloneAndForgetDestroyedCaptions) {
  TqnKBIndicator* lamp = addIndicator("Lamp");
  TTestLabel* a = addCaption(lamp, "A", {1, 1, 5, 5});
  TTestLabel* b = addCaption(lamp, "B", {2, 2, 6, 6});
  lamp->OffCaption()->Add(a);
  lamp->OnCaption()->Add(a);
  lamp->OnCaption()->Add(b);

  TqnKBIndicator* copy = addIndicator("Copy");
  copy->OffCaption()->Add(addCaption(copy, "Kept", {}));
  copy->SetOffCaption(lamp->OnCaption());
  ASSERT_EQ(copy->OffCaption()->Count(), 3);
  EXPECT_EQ(copy->OffCaption()->Items(0)->Name(), "Kept");
  EXPECT_EQ(copy->OffCaption()->Items(1)->Name(), "Label1");  // a clone takes a name
  EXPECT_EQ(copy->OffCaption()->Items(2)->BoundsRect(), (Rect{2, 2, 6, 6}));
  EXPECT_EQ(copy->OffCaption()->Items(2)->Owner(), copy);
  copy->SetOffCaption(copy->OffCaption());  // its own list: nothing
  EXPECT_EQ(copy->OffCaption()->Count(), 3);

  // Deleting a caption removes it from every list holding it. Indexing past the end throws with
  // the index in the message.
  delete a;
  EXPECT_EQ(lamp->OffCaption()->Count(), 0);
  EXPECT_EQ(lamp->OnCaption()->items(), (std::vector<TqnKBStaticControl*>{b}));
  try {
    lamp->OnCaption()->Items(1);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.message(), "List index out of bounds (1)");
  }
  // A list that outlives its captions' owner, and captions that outlive a list.
  auto list = std::make_unique<TqnKBCaptionList>();
  list->Add(b);
  // Deleting lamp deletes its caption b, which also drops out of the standalone list.
  delete lamp;
  EXPECT_EQ(list->Count(), 0);
  list->Add(copy->OffCaption()->Items(0));
  // Destroying a list does not free its captions: copy still lists all three.
  list.reset();
  EXPECT_EQ(copy->OffCaption()->Count(), 3);
}

// SetScale passes the factor to the captions, whose bounds scale with it, and to all three bevels;
// a factor of 12 is refused outright. ChangeScale(1, 3) scales by one third, bringing the caption
// back to (2,2,12,12).
TEST_F(Indicators, ScaleReachesCaptionsAndBevels) {
  TqnKBIndicator* lamp = addIndicator("Lamp");
  TTestLabel* label = addCaption(lamp, "L", {2, 2, 12, 12});
  lamp->OnCaption()->Add(label);
  lamp->SetScale(3);
  EXPECT_EQ(label->Scale(), 3);
  EXPECT_EQ(label->BoundsRect(), (Rect{6, 6, 36, 36}));
  EXPECT_EQ(lamp->OffBevel()->Scale(), 3);
  EXPECT_EQ(lamp->OnBevel()->Scale(), 3);
  EXPECT_EQ(lamp->Bevel()->Scale(), 3);
  lamp->SetScale(12);  // refused: everything keeps 3
  EXPECT_EQ(label->Scale(), 3);
  lamp->ChangeScale(1, 3);
  EXPECT_EQ(label->BoundsRect(), (Rect{2, 2, 12, 12}));
  EXPECT_EQ(lamp->Width(), 40);
}

}  // namespace
}  // namespace clavo::model::testing
