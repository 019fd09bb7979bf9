// The logic of the designer's editing windows without a display: key names,
// the keystroke editor's tree operations and recording, the scale ratio and
// scaling, the indicator state editor's merge, the caption editor's copies
// and the keypool's pick.
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "DesignerFixtures.h"
#include "clavo/designer/editors/CaptionEditor.h"
#include "clavo/designer/editors/IndicatorEditor.h"
#include "clavo/designer/editors/KeyNames.h"
#include "clavo/designer/editors/Keypool.h"
#include "clavo/designer/editors/KeystrokeEditor.h"
#include "clavo/designer/editors/ScaleRatio.h"
#include "clavo/model/keyboard/Indicator.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/model/keyboard/Page.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/model/keyboard/Panel.h"
#include "clavo/model/keyboard/Region.h"
#include "clavo/model/keyboard/ProgramHost.h"
#include "clavo/platform/RecordingCanvas.h"
#include "clavo/platform/TextMeasurer.h"
#include "clavo/platform/VirtualKeys.h"
#include "clavo/scripting/EventFakerList.h"

namespace clavo::designer::testing {
namespace {

using namespace clavo::model;

// The table is asserted to hold 116 entries. A code that has a name prints that name. A code
// without one prints '$' and hex digits, so 300 prints $12C, and code 0 prints the empty string.
TEST(KeyNames, NamesAndCodesConvertBothWays) {
  EXPECT_EQ(KeyNameTable().size(), 116u);
  struct Case {
    uint16_t code;
    const char* name;
  };
  // 0x2A and 0xA3 print in hex, so neither has a name in the table, while 0x87 and 0xFE do.
  for (Case c : {Case{0x41, "A"}, Case{0xA3, "$A3"}, Case{300, "$12C"}, Case{0, ""}, Case{0x87, "F24"},
                 Case{0x0D, "RETURN"}, Case{0xFE, "OEM_CLEAR"}, Case{0x2A, "$2A"}})
    EXPECT_EQ(KeyName(c.code), c.name) << c.code;
  struct Back {
    const char* text;
    uint16_t code;
  };
  // Names match in any case, and '$' with hex digits gives the code. Bad digits ($zz) and $1FFFF
  // both give 0. Any other text gives its first character's code, so '%' gives 37 and 'ab' gives
  // 97.
  for (Back b : {Back{"return", 13}, Back{"Return", 13}, Back{"$A3", 163}, Back{"$zz", 0}, Back{"%", 37},
                 Back{"ab", 97}, Back{"", 0}, Back{"$1FFFF", 0}})
    EXPECT_EQ(KeyCode(b.text), b.code) << b.text;
  // '$' means hex and anything else decimal; a stray character, as the x of 6x, makes the whole
  // text 0 rather than stopping at 6.
  EXPECT_EQ(ParseCodeText("$12C"), 300);
  EXPECT_EQ(ParseCodeText("65"), 65);
  EXPECT_EQ(ParseCodeText("6x"), 0);
}

// The tree as indented names.
std::vector<std::string> texts(const KeystrokeEditor& e) {
  // Depth 0 is the root row, so 'Keystrokes' stands unindented and each level below it adds two
  // spaces.
  std::vector<std::string> out;
  for (const KeystrokeRow& r : e.Rows()) out.push_back(std::string(size_t(r.depth) * 2, ' ') + r.text);
  return out;
}

// The root row has no node and is never returned; an extended key must be asked for by its shown
// text, such as 'RIGHT (Ext)'.
TqnKBKeyNode* nodeNamed(const KeystrokeEditor& e, const std::string& text) {
  for (const KeystrokeRow& r : e.Rows())
    if (r.node && r.text == text) return r.node;
  return nullptr;
}

// A null target is the root item. Traced: SHIFT goes under the root, A last under SHIFT, B after
// A, and C first under SHIFT, ahead of A.
TEST(KeystrokeEditorLogic, DropsFollowTheInsertMode) {
  KeystrokeEditor e;
  e.SetInsertMode(InsertMode::LastChild);
  e.AddKeyByName(nullptr, "SHIFT");
  e.AddKeyByName(nodeNamed(e, "SHIFT"), "A");
  e.SetInsertMode(InsertMode::NextSibling);
  e.AddKeyByName(nodeNamed(e, "A"), "B");
  e.SetInsertMode(InsertMode::FirstChild);
  e.AddKeyByName(nodeNamed(e, "SHIFT"), "C");
  EXPECT_EQ(texts(e), (std::vector<std::string>{"Keystrokes", "  SHIFT", "    C", "    A", "    B"}));
  // Next sibling on the root item adds a last top-level node.
  e.SetInsertMode(InsertMode::NextSibling);
  e.AddKeyByName(nullptr, "RIGHT");
  // RIGHT comes in extended and shows ' (Ext)' after its name; ToggleExtended flips the flag and
  // the row's text follows it.
  EXPECT_EQ(texts(e).back(), "  RIGHT (Ext)");
  TqnKBKeyNode* right = nodeNamed(e, "RIGHT (Ext)");
  EXPECT_TRUE(right->Extended());
  e.ToggleExtended(right);
  EXPECT_FALSE(right->Extended());
  EXPECT_EQ(texts(e).back(), "  RIGHT");
  // A code without a name: 300 is a code unit.
  EXPECT_EQ(e.AddKey(nullptr, 0), nullptr);
  // Code 0 is refused: AddKey returns null and the tree is unchanged.
  e.SetInsertMode(InsertMode::LastChild);
  TqnKBKeyNode* unit = e.AddKeyByName(nullptr, "$12C");
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->VirtualKey(), 300);
  // The code unit goes out with 300 in wScan and KEYEVENTF_UNICODE set; the ASSERT_GE keeps
  // records.size() - 2 from wrapping round on the unsigned size.
  const InputRecords& records = e.Working().Inputs();
  ASSERT_GE(records.size(), 2u);
  EXPECT_EQ(records[records.size() - 2].wScan, 300);
  EXPECT_TRUE(records[records.size() - 2].dwFlags & KEYEVENTF_UNICODE);
}

// A subtree moves whole, children included; the test uses the pointer MoveNode returns from then
// on, not a.
TEST(KeystrokeEditorLogic, MovesKeepChildrenAndNeverFormACycle) {
  KeystrokeEditor e;
  TqnKBKeyNode* shift = e.AddKeyByName(nullptr, "SHIFT");
  TqnKBKeyNode* a = e.AddKeyByName(shift, "A");
  e.AddKeyByName(a, "B");
  TqnKBKeyNode* ctrl = e.AddKeyByName(nullptr, "CONTROL");
  const auto before = texts(e);
  // Onto itself or inside its own subtree: nothing moves.
  EXPECT_EQ(e.MoveNode(shift, shift), nullptr);
  EXPECT_EQ(e.MoveNode(shift, a), nullptr);
  EXPECT_EQ(e.MoveNode(shift, nodeNamed(e, "B")), nullptr);
  EXPECT_EQ(texts(e), before);
  // A with its child B under CONTROL.
  TqnKBKeyNode* moved = e.MoveNode(a, ctrl);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(texts(e), (std::vector<std::string>{"Keystrokes", "  SHIFT", "  CONTROL", "    A", "      B"}));
  // Eight inputs for four nodes, two each: the move dropped no key and doubled none.
  EXPECT_EQ(e.Working().InputCount(), 8);
  // Deleting takes the subtree.
  e.DeleteNode(moved);
  EXPECT_EQ(texts(e), (std::vector<std::string>{"Keystrokes", "  SHIFT", "  CONTROL"}));
}

// Three sequences. A held Shift takes A and B as children, and A's second press, a repeat, adds
// nothing. Keys released before the next press stay siblings. C, pressed after Shift's release,
// goes back to the top level.
TEST(KeystrokeEditorLogic, RecordingNestsHeldKeysAndIgnoresRepeats) {
  struct Step {
    bool down;
    uint8_t vk;
  };
  struct Case {
    std::vector<Step> steps;
    std::vector<std::string> tree;
  };
  const std::vector<Case> cases = {
      {{{true, VK_SHIFT}, {true, 'A'}, {true, 'A'}, {false, 'A'}, {true, 'B'}, {false, 'B'}, {false, VK_SHIFT}},
       {"Keystrokes", "  SHIFT", "    A", "    B"}},
      {{{true, 'A'}, {false, 'A'}, {true, 'B'}, {false, 'B'}}, {"Keystrokes", "  A", "  B"}},
      // Shift let go first: C goes to the top level again.
      {{{true, VK_SHIFT}, {true, 'A'}, {false, VK_SHIFT}, {true, 'C'}}, {"Keystrokes", "  SHIFT", "    A", "  C"}},
  };
  for (const Case& c : cases) {
    KeystrokeEditor e;
    // F1 is set up first yet appears in no expected tree, and FirstChild is set to show that
    // recording switches the mode to LastChild.
    e.AddKeyByName(nullptr, "F1");
    e.SetInsertMode(InsertMode::FirstChild);
    e.SetRecording(true);
    EXPECT_EQ(e.Mode(), InsertMode::LastChild);
    for (const Step& s : c.steps) {
      if (s.down)
        e.KeyPressed(s.vk, false);
      else
        e.KeyReleased(s.vk);
    }
    e.SetRecording(false);
    EXPECT_EQ(texts(e), c.tree);
  }
}

// The editor edits a working copy: the key stays empty until Apply, and an editor destroyed after
// a later edit without Apply leaves the key at one node.
TEST_F(DesignerTest, KeystrokeEditorWritesBackOnlyOnApply) {
  auto* key = dynamic_cast<TqnKBKey*>(draw(dtKey, {10, 10, 50, 50}));
  ASSERT_NE(key, nullptr);
  {
    KeystrokeEditor e;
    e.SetKey(key);
    e.AddKeyByName(nullptr, "A");
    EXPECT_TRUE(key->Keystrokes()->IsEmpty());
    e.Apply();
    EXPECT_EQ(key->Keystrokes()->NodeCount(), 1);
    e.AddKeyByName(nullptr, "B");
  }  // cancelled
  EXPECT_EQ(key->Keystrokes()->NodeCount(), 1);
  // The key gone, Apply reaches nothing.
  KeystrokeEditor e;
  e.SetKey(key);
  // The deletion clears the editor's EditedKey; the Apply after it has no key to write to, and the
  // test only needs it to return.
  doc_->Commands().DeleteObject();
  EXPECT_EQ(e.EditedKey(), nullptr);
  e.Apply();
}

// The ratio is Multiplier over Divisor, with a percentage kept over 10000: 150 gives 15000/10000,
// and the 40 by 30 object shows 60 by 45.
TEST(ScaleRatioLogic, EachEntrySetsTheRatioAndRewritesTheOthers) {
  ScaleRatio r;
  r.SetObject(40, 30);
  r.ScaleExit("150");
  EXPECT_EQ(r.Multiplier(), 15000);
  EXPECT_EQ(r.Divisor(), 10000);
  EXPECT_EQ(r.ScaleText(), "150.00") << "the percentage the sizes show";
  EXPECT_EQ(r.WidthText(), "60");
  EXPECT_EQ(r.HeightText(), "45");
  r.ScaleExit("abc");
  EXPECT_EQ(r.ScaleText(), "100.00");
  EXPECT_EQ(r.Multiplier(), 10000);
  r.ScaleExit("33,335");  // halves round to even: 3333.5 -> 3334
  EXPECT_EQ(r.Multiplier(), 3334);
  EXPECT_EQ(r.ScaleText(), "33.34");
  // A typed width sets width over the object's width, 60/40, unreduced; that is 150.00%, and the
  // height follows as 30 × 60 / 40 = 45.
  r.WidthExit("60");
  EXPECT_EQ(r.Multiplier(), 60);
  EXPECT_EQ(r.Divisor(), 40);
  EXPECT_EQ(r.ScaleText(), "150.00");
  EXPECT_EQ(r.HeightText(), "45");
  // A bad height falls back on the height shown, 45 over the object's 30, so the ratio is
  // unchanged.
  r.HeightExit("x");
  EXPECT_EQ(r.HeightText(), "45");
  EXPECT_EQ(r.Multiplier(), 45);
  EXPECT_EQ(r.Divisor(), 30);
  EXPECT_EQ(r.WidthText(), "60");
  // A typed size stays in its entry beside the others it sets.
  r.HeightExit("15");
  // 15 over 30 is half: the width shows 40 / 2 = 20 and the scale 50.00.
  EXPECT_EQ(r.HeightText(), "15");
  EXPECT_EQ(r.WidthText(), "20");
  EXPECT_EQ(r.ScaleText(), "50.00");
  // An object without width gives no ratio to a typed width.
  ScaleRatio flat;
  // Divisor 1 here stands for no ratio; the width shown stays the object's 0.
  flat.SetObject(0, 10);
  flat.WidthExit("20");
  EXPECT_EQ(flat.Divisor(), 1);
  EXPECT_EQ(flat.WidthText(), "0");
}

// ScaleSelection takes a multiplier and a divisor. Halving the 200 by 100 panel keeps its Left at
// 100 and makes it 100 wide. The key inside has its Left halved and its 40 width made 20.
TEST_F(DesignerTest, ScalingASurfaceRescalesItsContentsAndKeepsItsPlace) {
  TControl* panel = draw(dtPanel, {100, 100, 300, 200});
  ASSERT_NE(panel, nullptr);
  auto* key = dynamic_cast<TqnKBKey*>(draw(dtKey, {120, 120, 160, 160}));
  ASSERT_NE(key, nullptr);
  ASSERT_EQ(key->Parent(), panel);
  auto* caption = new TqnKBLabel(key);
  caption->SetName("Label1");
  caption->Font()->SetHeight(-16);  // 12 points
  key->Caption()->Add(caption);
  const int keyLeft = key->Left();
  const std::string keyName = key->Name();
  doc_->Selection().Select(panel);
  ScaleSelection(*doc_, 1, 2);
  EXPECT_EQ(panel->Left(), 100);
  EXPECT_EQ(panel->Width(), 100);
  EXPECT_EQ(key->Left(), keyLeft / 2);
  EXPECT_EQ(key->Width(), 20);
  EXPECT_EQ(caption->Font()->Size(), 6);  // the caption's text shrinks with its key
  // A key scaled on its own keeps its place and scales its captions too.
  doc_->Selection().Select(key);
  // Times 3 on the key alone: its Left stays, width 20 becomes 60, and the 6-point caption text
  // becomes 18.
  ScaleSelection(*doc_, 3, 1);
  EXPECT_EQ(key->Left(), keyLeft / 2);
  EXPECT_EQ(key->Width(), 60);
  EXPECT_EQ(caption->Font()->Size(), 18);
  // Each ScaleSelection is one undo step: two undos bring the panel back to 200 wide and the
  // caption back to height -16.
  doc_->Commands().UndoCommand();
  doc_->Commands().UndoCommand();
  EXPECT_EQ(doc_->AllObjects()[0]->Width(), 200);
  // Found again by its saved name; the test does not use the old pointer after the undos.
  auto* keyBack = dynamic_cast<TqnKBKey*>(doc_->GetKeyboard()->FindComponent(keyName));
  ASSERT_NE(keyBack, nullptr);
  ASSERT_EQ(keyBack->Caption()->items().size(), 1u);
  EXPECT_EQ(dynamic_cast<TqnKBLabel*>(keyBack->Caption()->items()[0])->Font()->Height(), -16);
  // A divisor of 0 does nothing and records nothing.
  doc_->Selection().Select(doc_->AllObjects()[0]);
  ScaleSelection(*doc_, 1, 0);
  EXPECT_EQ(doc_->AllObjects()[0]->Width(), 200);
}

// ---- indicator states ----

class IndicatorEditorTest : public DesignerTest {
 protected:
  // Adds straight to the keyboard's list, so each state exists before an editor copies them.
  TqnKBIndState* addState(int no, const char* name) {
    auto* s = new TqnKBIndState();
    s->SetIndNo(no);
    s->SetName(AnsiString(name));
    keyboard()->IndStates()->Add(s);
    return s;
  }
  TqnKBKeyboard* keyboard() { return doc_->GetKeyboard(); }
  scripting::TEventFakerList& bindings() { return doc_->EventFaker(); }
  // Searches the editor's copies, never the keyboard's states; first match or null.
  TqnKBIndState* copyNo(IndicatorEditor& e, int no) {
    for (int i = 0; i < e.States().Count(); ++i)
      if (e.States().Items(i)->IndNo() == no) return e.States().Items(i);
    return nullptr;
  }
};

// 0, 1 and 3 are taken, so 2 is the first free number and is appended to the offered name.
// Standard states go by negative numbers: with -1 CapsLock present, NumLock and ScrollLock are
// offered, and adding -2 and -3 leaves none.
TEST_F(IndicatorEditorTest, NewStatesTakeTheFreeNumberAndTheOfferedNames) {
  addState(0, "S0");
  addState(1, "S1");
  addState(3, "S3");
  addState(-1, "CapsLock");
  IndicatorEditor e;
  e.SetKeyboard(keyboard());
  TqnKBIndState* made = e.AddIndState(-99, "IndState");
  EXPECT_EQ(made->IndNo(), 2);
  EXPECT_EQ(made->Name(), "IndState2"_ansi);
  const auto offered = e.OfferedStandardStates();
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_EQ(offered[0].second, "NumLock");
  e.AddIndState(-2, "NumLock");
  e.AddIndState(-3, "ScrollLock");
  EXPECT_TRUE(e.OfferedStandardStates().empty());
}

// Apply matches copies to states by number. Traced: state 1 stays the same object with its name
// and binding. Copy 0, renumbered 5, keeps Zero's name and binding. State 2 goes, and its binding
// with it. The second copy numbered 1 adds nothing.
TEST_F(IndicatorEditorTest, ApplyMergesByNumberAndCarriesOnlyBindingsPresentOnCopies) {
  TqnKBIndState* s0 = addState(0, "Zero");
  TqnKBIndState* s1 = addState(1, "One");
  addState(2, "Two");
  bindings().FakeEvent(s0, "OnStateChanged", "ZeroChanged");
  bindings().FakeEvent(s1, "OnStateChanging", "OneChanging");
  auto* ind = dynamic_cast<TqnKBIndicator*>(draw(dtIndicator, {10, 10, 50, 50}));
  ASSERT_NE(ind, nullptr);
  // Monitored by name; after this Apply the indicator reads kNoState.
  ind->SetMonitorIndicator("Zero"_ansi);

  IndicatorEditor e;
  e.SetKeyboard(keyboard());
  ASSERT_EQ(e.States().Count(), 3);
  // A copy carries its original's binding from the moment SetKeyboard makes it.
  EXPECT_EQ(bindings().GetScriptProc(copyNo(e, 0), "OnStateChanged"), "ZeroChanged");
  // 0 becomes 5; state 1's binding is dropped on the copy only; 2 is
  // deleted; a second copy numbered 1 is ignored.
  copyNo(e, 0)->SetIndNo(5);
  bindings().FakeEvent(copyNo(e, 1), "OnStateChanging", "");
  e.DeleteState(copyNo(e, 2));
  TqnKBIndState* twin = e.AddIndState(1, "Twin");
  (void)twin;
  e.Apply();

  TqnKBIndStateList& states = *keyboard()->IndStates();
  ASSERT_EQ(states.Count(), 2);
  EXPECT_EQ(states.Items(0), s1);
  EXPECT_EQ(s1->Name(), "One"_ansi);
  EXPECT_EQ(bindings().GetScriptProc(s1, "OnStateChanging"), "OneChanging");
  EXPECT_EQ(states.Items(1)->IndNo(), 5);
  EXPECT_EQ(states.Items(1)->Name(), "Zero"_ansi);
  EXPECT_EQ(bindings().GetScriptProc(states.Items(1), "OnStateChanged"), "ZeroChanged");
  EXPECT_EQ(ind->GetMonitorIndicator(), AnsiString(TqnKBIndicator::kNoState));
  // The removed state's binding went with it.
  for (scripting::TEventFaker* f : bindings().Fakers()) EXPECT_NE(f->Component(), nullptr);

  // Dropping the keyboard drops the copies and their bindings; the two left belong to the kept
  // states, 1 and 5.
  e.SetKeyboard(nullptr);
  EXPECT_EQ(bindings().Fakers().size(), 2u) << "the copies' bindings go with them";
}

// The current copy is the inspector's object: its rows and events are
// edited there (the list hears of each edit), the keyboard only changes on
// Apply, a deleted copy leaves the inspector empty and leaving hands the
// inspector back to the keyboard's window.
TEST_F(IndicatorEditorTest, TheInspectorEditsTheCurrentCopyAndGoesBackToTheKeyboard) {
  addState(0, "Zero");
  addState(1, "One");
  auto* key = draw(dtKey, {10, 10, 50, 50});
  ASSERT_NE(key, nullptr);
  // Puts the document's selection, the drawn key, in the inspector; LeaveInspector later hands the
  // inspector back to it.
  doc_->ShowInInspector();
  IndicatorEditor e;
  e.SetKeyboard(keyboard());
  int edits = 0;
  e.onStatesEdited = [&] { ++edits; };
  ObjectInspector& inspector = services_.PropEditor();
  const std::string lastStep = doc_->Undo().UndoName();
  TqnKBIndState* zero = copyNo(e, 0);
  e.ShowInInspector(zero);
  EXPECT_EQ(inspector.GetSelection(), std::vector<TObject*>{zero});
  EXPECT_EQ(inspector.ComboText(), "1 objects selected");

  TypeInRow(services_.inspectorProps, "Name", "Lamp");
  TypeInRow(services_.inspectorProps, "IndNo", "7");
  TypeInRow(services_.inspectorProps, "State", "True");
  TypeInRow(services_.inspectorEvents, "OnStateChanged", "LampChanged");
  EXPECT_EQ(zero->Name(), "Lamp"_ansi);
  EXPECT_EQ(zero->IndNo(), 7);
  EXPECT_TRUE(zero->State());
  // At least three, one per property row typed; the event row is not counted on.
  EXPECT_GE(edits, 3);
  EXPECT_NE(keyboard()->FindIndStateByName("Zero"_ansi), nullptr) << "copies only until Apply";
  EXPECT_EQ(doc_->Undo().UndoName(), lastStep) << "an edit of a copy is no step of the keyboard";
  // Apply carries the copy's name, number, state and binding to the keyboard, where the state is
  // found afterwards as Lamp.
  e.Apply();
  TqnKBIndState* lamp = keyboard()->FindIndStateByName("Lamp"_ansi);
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->IndNo(), 7);
  EXPECT_TRUE(lamp->State());
  EXPECT_EQ(bindings().GetScriptProc(lamp, "OnStateChanged"), "LampChanged");

  // Deleting the copy the inspector shows empties the inspector.
  e.ShowInInspector(copyNo(e, 1));
  e.DeleteState(copyNo(e, 1));
  EXPECT_TRUE(inspector.GetSelection().empty());
  e.ShowInInspector(lamp);  // not a copy: nothing is shown
  EXPECT_TRUE(inspector.GetSelection().empty());

  e.ShowInInspector(zero);
  // After LeaveInspector, rows typed in the inspector edit the key, and onStatesEdited no longer
  // fires.
  e.LeaveInspector();
  EXPECT_EQ(inspector.GetSelection(), std::vector<TObject*>{key});
  const int edited = edits;
  TypeInRow(services_.inspectorProps, "pLeft", "20");
  EXPECT_EQ(key->Left(), 20);
  EXPECT_EQ(edits, edited) << "the list no longer hears of the inspector's edits";
}

// ---- caption editor ----

TEST_F(DesignerTest, TheCaptionEditorShowsTheObjectsLookAndAppliesCopies) {
  // With the key pressed, the editor's root shows the pressed bevel, raised, not the released one.
  auto* key = dynamic_cast<TqnKBKey*>(draw(dtKey, {10, 10, 50, 50}));
  ASSERT_NE(key, nullptr);
  key->PressedBevel()->SetBorder(bvRaised);
  key->ReleasedBevel()->SetBorder(bvLowered);
  key->SetKeyState(ksPressed);
  auto* label = new TqnKBLabel(key);
  label->SetName("Label7");
  key->Caption()->Add(label);
  const int labelWidth = label->Width();

  // The last argument is the zoom, shown in the caption as 200%.
  CaptionEditor editor(services_, false, false, 2);
  editor.SetCaptionList(key->Caption());
  editor.SetEditedObject(key);
  EXPECT_EQ(editor.Caption(), "Key1 Caption editor (200%)"_ansi);
  EXPECT_EQ(editor.Root()->Bevel()->Border(), bvRaised);
  // The 40 by 40 key is 80 by 80 at zoom 2, centred in 200 by 100: (200 - 80) / 2 = 60 and (100 -
  // 80) / 2 = 10, ending at 140 and 90.
  EXPECT_EQ(editor.RootPlacement(200, 100), (Rect{60, 10, 140, 90}));
  EXPECT_EQ(editor.GetRootKeyboard(), doc_->GetKeyboard());
  ASSERT_EQ(editor.AllObjects().size(), 1u);
  EXPECT_EQ(editor.AllObjects()[0]->Name(), "Label7");
  EXPECT_EQ(editor.AllObjects()[0]->Width(), label->Width() * 2);
  // Copies in the editor find the key's keyboard.
  EXPECT_EQ(dynamic_cast<TqnKBControl*>(editor.AllObjects()[0])->GetKeyboard(), doc_->GetKeyboard());

  // A new caption takes a number free in the editor and the keyboard.
  auto* other = dynamic_cast<TqnKBLabel*>(draw(dtLabel, {100, 100, 140, 120}));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->Name(), "Label1");
  editor.AllObjects()[0]->SetName("Label2");
  // Label1 is taken in the keyboard and Label2 in the editor, so the next free name is Label3; the
  // copy is then named back to Label7.
  EXPECT_EQ(editor.MakeObjectName(TqnKBLabel::staticClassInfo(), nullptr), "Label3");
  editor.AllObjects()[0]->SetName("Label7");

  // Applied twice, the key still holds one caption, owned by the key.
  editor.Apply();
  editor.Apply();
  ASSERT_EQ(key->Caption()->Count(), 1);
  EXPECT_EQ(key->Caption()->Items(0)->Name(), "Label7");
  // Back at the key's scale (1), whatever the editor's zoom.
  EXPECT_EQ(key->Caption()->Items(0)->Width(), labelWidth);
  EXPECT_EQ(key->Caption()->Items(0)->Owner(), key);
}

// Labels of fixed sizes, one sized by its text and an indicator keep every
// property through the editor at any zoom: the copies show them at the
// zoom, and Apply without an edit leaves the keyboard's text as it was.
// Text as wide as its font is high, per character: a caption measured at
// twice the zoom is exactly twice as large.
class ProportionalMeasurer : public FixedTextMeasurer {
 public:
  // Each character is as wide as the font's height, with no rounding: 'Tab' at height 16 is 48
  // wide and at 32 is 96.
  int textWidth(const Font& font, std::u16string_view text) override {
    return int(text.size()) * std::abs(font.height);
  }
};

// The host's measurer sizes the AutoSize label by its text.
TEST_F(DesignerTest, CaptionsKeepTheirSizesThroughTheEditorAndApply) {
  ProportionalMeasurer measurer;
  ProgramHost host;
  host.measurer = &measurer;
  doc_->GetKeyboard()->SetServices(&host);
  auto* key = dynamic_cast<TqnKBKey*>(draw(dtKey, {10, 10, 110, 70}));
  ASSERT_NE(key, nullptr);
  struct Made {
    const char* name;
    const char* text;
    Rect bounds;
    bool autoSize;
  };
  for (const Made& m : {Made{"Small", "Shift", {2, 3, 48, 24}, false}, Made{"Wide", "Caps", {10, 20, 90, 54}, false},
                        Made{"Measured", "Tab", {4, 40, 5, 5}, true}}) {
    auto* label = new TqnKBLabel(key);
    label->SetName(m.name);
    label->SetText(AnsiString(m.text));
    label->SetAutoSize(m.autoSize);
    // Sized as a shown caption is: by its text when it has AutoSize.
    label->SetParent(doc_->GetKeyboard());
    label->SetBoundsRect(m.bounds);
    // Detached once sized, so the label joins the caption list without a parent.
    label->SetParent(nullptr);
    key->Caption()->Add(label);
  }
  auto* lamp = new TqnKBIndicator(key);
  lamp->SetName("Lamp");
  lamp->SetBoundsRect({60, 5, 72, 17});
  key->Caption()->Add(lamp);
  // The keyboard's text before any editor; each Apply below must give back exactly this.
  const std::string before = doc_->GetKeyboard()->SaveToTextString();

  for (int zoom : {1, 2}) {
    SCOPED_TRACE(zoom);
    CaptionEditor editor(services_, false, false, zoom);
    editor.SetCaptionList(key->Caption());
    editor.SetEditedObject(key);
    ASSERT_EQ(editor.AllObjects().size(), 4u);
    for (int i = 0; i < 4; ++i) {
      const TControl* original = key->Caption()->Items(i);
      const TControl* copy = editor.AllObjects()[size_t(i)];
      const Rect r = original->BoundsRect();
      EXPECT_EQ(copy->Name(), original->Name());
      // Every edge of every copy, the indicator's too, is the original's times the zoom: at 2,
      // Small's 2, 3, 48, 24 becomes 4, 6, 96, 48.
      EXPECT_EQ(copy->BoundsRect(), (Rect{r.Left * zoom, r.Top * zoom, r.Right * zoom, r.Bottom * zoom}))
          << original->Name();
    }
    editor.Apply();
    EXPECT_EQ(doc_->GetKeyboard()->SaveToTextString(), before);
  }
}

// An indicator sits in another's off caption, with a label in the inner one's on caption; Apply
// brings back the names, the monitored state and the nested caption.
TEST_F(DesignerTest, AnIndicatorCaptionKeepsItsNestedNamesAndStateThroughTheEditor) {
  auto* state = new TqnKBIndState();
  state->SetIndNo(0);
  state->SetName("Lamp"_ansi);
  doc_->GetKeyboard()->IndStates()->Add(state);
  auto* outer = dynamic_cast<TqnKBIndicator*>(draw(dtIndicator, {10, 10, 60, 60}));
  ASSERT_NE(outer, nullptr);
  outer->OffBevel()->SetBorder(bvRaised);
  auto* inner = new TqnKBIndicator(outer);
  inner->SetName("Inner");
  auto* nested = new TqnKBLabel(inner);
  nested->SetName("Nested");
  inner->OnCaption()->Add(nested);
  outer->OffCaption()->Add(inner);
  inner->SetMonitorIndicator("Lamp"_ansi);
  ASSERT_EQ(inner->GetMonitorIndicator(), "Lamp"_ansi);

  CaptionEditor editor(services_, false, false, 1);
  editor.SetCaptionList(outer->OffCaption());
  editor.SetEditedObject(outer);
  EXPECT_EQ(editor.Caption(), "Indicator1 Off caption editor (100%)"_ansi);
  EXPECT_EQ(editor.Root()->Bevel()->Border(), bvRaised);
  editor.Apply();
  ASSERT_EQ(outer->OffCaption()->Count(), 1);
  // Fetched from the list again after Apply and checked by name and content, not by identity with
  // inner.
  auto* copy = dynamic_cast<TqnKBIndicator*>(outer->OffCaption()->Items(0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Name(), "Inner");
  EXPECT_EQ(copy->GetMonitorIndicator(), "Lamp"_ansi);
  ASSERT_EQ(copy->OnCaption()->Count(), 1);
  EXPECT_EQ(copy->OnCaption()->Items(0)->Name(), "Nested");
}

// ---- keypool ----

TEST_F(DesignerTest, PickingInTheKeypoolPressesKeysSwitchesPagesAndSetsTheTool) {
  TDesignTool tool = dtSelect;
  // The keypool reads and sets the tool through these two functions, here backed by a local
  // variable.
  Keypool pool([&] { return tool; }, [&](TDesignTool t) { tool = t; });
  TqnKBKeyboard& kb = pool.GetKeyboard();
  auto* pc = new TqnKBPageControl(&kb);
  pc->SetParent(&kb);
  auto* first = new TqnKBPage(&kb);
  auto* second = new TqnKBPage(&kb);
  pc->AddPage(first);
  pc->AddPage(second);
  pc->SetActivePage(first);
  auto* a = new TqnKBKey(&kb);
  a->SetParent(first);
  a->SetSelectPage(second);
  auto* b = new TqnKBKey(&kb);
  b->SetParent(&kb);

  // A pick selects a, presses it, shows its page, second, and sets the keypool tool; the next pick
  // releases it.
  pool.PoolControlClick(a);
  EXPECT_EQ(pool.Selected(), a);
  EXPECT_EQ(a->KeyState(), ksPressed);
  EXPECT_EQ(pc->ActivePage(), second);
  EXPECT_EQ(tool, dtKeypool);
  pool.PoolControlClick(b);
  EXPECT_EQ(a->KeyState(), ksReleased);
  EXPECT_EQ(b->KeyState(), ksPressed);
  // A surface drops the pick; the tool returns only from the keypool tool.
  tool = dtLabel;
  // A page is a surface: the pick goes and b is released, and the tool is left alone since it is
  // not dtKeypool.
  pool.PoolControlClick(first);
  EXPECT_EQ(pool.Selected(), nullptr);
  EXPECT_EQ(b->KeyState(), ksReleased);
  EXPECT_EQ(tool, dtLabel);
  // Picking b sets dtKeypool again, so ClearSelection brings the tool back to dtSelect.
  pool.PoolControlClick(b);
  pool.ClearSelection();
  EXPECT_EQ(tool, dtSelect);
  EXPECT_EQ(pool.Selected(), nullptr);
}

// A missing file loads with no message. A file that binds an event on its keyboard gives exactly
// one message, starting with the error heading, which rfind at 0 checks.
TEST(KeypoolFiles, AMissingFileIsSilentAndABoundEventIsReported) {
  FakeServices services;
  TDesignTool tool = dtSelect;
  Keypool pool([&] { return tool; }, [&](TDesignTool t) { tool = t; });
  pool.SetFileName("/nonexistent/pool.kbp");
  pool.Load(services.ui);
  EXPECT_TRUE(services.ui.messages.empty());
  const std::string path = ::testing::TempDir() + "bound-pool.kbt";
  // The unnamed ofstream closes at the end of the statement, so the file is whole before Load
  // reads it.
  std::ofstream(path) << "object Keyboard: TqnKBKeyboard\n  OnKeyPressed = DoIt\nend\n";
  pool.SetFileName(path);
  pool.Load(services.ui);
  ASSERT_EQ(services.ui.messages.size(), 1u);
  EXPECT_EQ(services.ui.messages[0].rfind("Error opening keypool file:\r\n", 0), 0u) << services.ui.messages[0];
  std::remove(path.c_str());
}

// The pool shows its objects as a design window does: a region read from
// the file paints where the runtime would show nothing.
TEST(KeypoolFiles, ObjectsReadIntoThePoolPaintAsInADesignWindow) {
  // The region read from the file fills its own 30 by 20 bounds; rfind at 0 matches the call by
  // its opening, whatever follows.
  FakeServices services;
  TDesignTool tool = dtSelect;
  Keypool pool([&] { return tool; }, [&](TDesignTool t) { tool = t; });
  const std::string path = ::testing::TempDir() + "region-pool.kbt";
  std::ofstream(path) << "object Pool: TqnKBKeyboard\n"
                         "  object Region1: TqnKBRegion\n"
                         "    pLeft = 0\n    pTop = 0\n    sHeight = 20\n    sWidth = 30\n"
                         "  end\n"
                         "end\n";
  pool.SetFileName(path);
  pool.Load(services.ui);
  // Removed as soon as Load returns, before any ASSERT could end the test early.
  std::remove(path.c_str());
  ASSERT_TRUE(services.ui.messages.empty());
  auto* region = dynamic_cast<TqnKBRegion*>(pool.GetKeyboard().FindComponentDeep("Region1"));
  ASSERT_NE(region, nullptr);
  RecordingCanvas canvas;
  region->Paint(canvas);
  const std::vector<std::string>& calls = canvas.calls();
  EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                          [](const std::string& c) { return c.rfind("fillRect(0,0,30,20)", 0) == 0; }));
}

}  // namespace
}  // namespace clavo::designer::testing
