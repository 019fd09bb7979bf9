// The inspector's logic on a keyboard document: child rows, short class
// names, several objects at once, the object list, selection from the list,
// and the keyboard property editors (names, pages, indicator states,
// charsets, dialogs and script events). The rows of each class are checked
// on the real window (InspectorWindowTest).
#include <gtest/gtest.h>

#include "DesignerFixtures.h"
#include "clavo/designer/inspector/EditorRegistrations.h"
#include "clavo/designer/inspector/KeyboardEditors.h"
#include "clavo/designer/inspector/ObjectInspector.h"
#include "clavo/designlib/Dialogs.h"
#include "clavo/model/core/Font.h"
#include "clavo/model/keyboard/IndStateList.h"
#include "clavo/model/keyboard/Indicator.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/platform/CodePage.h"
#include "clavo/scripting/EventFakerList.h"

namespace clavo::designer::testing {
namespace {

using namespace clavo::model;
using namespace clavo::designlib;

// Collects the key column of every visible row, top to bottom, including any unfolded child rows,
// so a test can count how often a row name appears.
std::vector<std::string> rowKeys(TqnPropertyEditor& grid) {
  std::vector<std::string> out;
  for (int i = 0; i < grid.RowCount(); ++i) out.push_back(grid.Key(i));
  return out;
}

// Returns the named row's drop-down values as byte strings. A missing row gives the single entry
// "<no row>", which stays distinct from an empty pick list, for example the Font row's list in
// CharsetsByNameOrNumber.
std::vector<std::string> pickList(TqnPropertyEditor& grid, const std::string& key) {
  const int row = grid.FindRow(key);
  if (row < 0) return {"<no row>"};
  std::vector<std::string> out;
  for (const AnsiString& v : grid.ItemProps(row).PickList) out.push_back(v.bytes());
  return out;
}

// A keyboard window shown in the inspector, with one object of each class:
// Key1, Label1, Image1, Indicator1, Region1, Panel1, PageControl1 with
// Page1 and Page2, and the indicator state Caps.
class InspectorTest : public DesignerTest {
 protected:
  // Draws one object of each class in the order the object list test expects: Key1 through
  // PageControl1.
  InspectorTest() {
    key = draw(dtKey, {10, 10, 50, 40});
    label = static_cast<TqnKBLabel*>(draw(dtLabel, {60, 10, 100, 40}));
    image = draw(dtImage, {110, 10, 150, 40});
    indicator = static_cast<TqnKBIndicator*>(draw(dtIndicator, {160, 10, 200, 40}));
    region = draw(dtRegion, {210, 10, 250, 40});
    panel = draw(dtPanel, {10, 60, 120, 160});
    pageControl = static_cast<TqnKBPageControl*>(draw(dtPageControl, {130, 60, 330, 260}));
    // The page control is selected again before the second NewPage, so both Page1 and Page2 land
    // in PageControl1, as the object tree test expects.
    doc_->NewPage();
    doc_->Selection().Select(pageControl);
    doc_->NewPage();
    // Caps goes into the keyboard's state list, so it can be offered as a MonitorIndicator value
    // and selected on its own, although it is no component.
    caps = new TqnKBIndState();
    caps->SetName("Caps"_ansi);
    caps->SetIndNo(-1);
    doc_->GetKeyboard()->IndStates()->Add(caps);
    // Must run before inspector() is used, since inspector() dereferences PropEditorIfCreated
    // without a null check.
    doc_->ShowInInspector();
    // Both grids report refusals to the recording dialogs, so tests can read every message from
    // dialogs.messages.
    inspector().Properties().SetDialogs(&dialogs);
    inspector().Events().SetDialogs(&dialogs);
  }

  ObjectInspector& inspector() { return *services_.PropEditorIfCreated(); }
  TqnPropertyEditor& props() { return inspector().Properties(); }
  TqnPropertyEditor& events() { return inspector().Events(); }
  // Uses at(), so asking for a page the control lacks throws instead of reading past the end.
  TqnKBPage* page(int i) const { return pageControl->Pages().at(size_t(i)); }

  // Types a value into a row, as the in-place editor does.
  void type(TqnPropertyEditor& grid, const std::string& row, const std::string& text) { TypeInRow(grid, row, text); }
  // Types into a properties row; "Font.Charset" names a child row, whose
  // parent is unfolded first.
  void typePath(const std::string& path, const std::string& text) {
    // Only the first dot splits the path: "Font.Charset" gives the parent "Font" and the child
    // "Charset"; a path without a dot is typed into a top-level row.
    const size_t dot = path.find('.');
    if (dot == std::string::npos) return type(props(), path, text);
    const int parent = props().FindRow(path.substr(0, dot));
    ASSERT_GE(parent, 0) << path;
    // The parent is unfolded only when folded, so that its child rows exist below it before the
    // search.
    if (!props().IsExpanded(parent)) props().Expand(parent);
    // The search starts just below the parent but runs to the grid's end, so a later row with the
    // same key could match if the parent had none.
    int row = parent + 1;
    while (row < props().RowCount() && props().Key(row) != path.substr(dot + 1)) ++row;
    // An ASSERT inside a void helper leaves only this helper; the calling test goes on and fails
    // on its own later checks.
    ASSERT_LT(row, props().RowCount()) << path;
    // Column 1 is the value column; EditText followed by PressEnter commits the text the way the
    // in-place editor does.
    props().SetCurrent(row, 1);
    props().EditText(AnsiString(text));
    props().PressEnter();
  }

  RecordingDialogs dialogs;
  TControl* key = nullptr;
  TqnKBLabel* label = nullptr;
  TControl* image = nullptr;
  TqnKBIndicator* indicator = nullptr;
  TControl* region = nullptr;
  TControl* panel = nullptr;
  TqnKBPageControl* pageControl = nullptr;
  TqnKBIndState* caps = nullptr;
};

// Covers the child rows of a bevel, a font and an object reference.
TEST_F(InspectorTest, ChildRowsOfBevelsFontsAndReferences) {
  struct Case {
    TObject* object;
    const char* row;
    std::vector<std::string> children;
  };
  // SelectPage is given a page first; the three expected children of that row are then the page's
  // Bevel, Color and Name.
  dynamic_cast<TqnKBKey*>(key)->SetSelectPage(page(1));
  const std::vector<Case> cases = {
      {key, "PressedBevel",
       {"Border", "BorderWidth", "BottomColor", "Inner", "InnerWidth", "Outer", "OuterWidth", "Spacing",
        "TopColor"}},
      {label, "Font", {"Charset", "Color", "Height", "Name", "Pitch", "Size", "Style"}},
      {key, "SelectPage", {"Bevel", "Color", "Name"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    inspector().SelectObject(c.object);
    const int row = props().FindRow(c.row);
    ASSERT_TRUE(props().Expand(row));
    std::vector<std::string> children;
    // Collection stops at the first row whose level is not 1, which is the next top-level row
    // after the unfolded children.
    for (int i = row + 1; i < props().RowCount() && props().RowEditor(i)->Level() == 1; ++i)
      children.push_back(props().Key(i));
    EXPECT_EQ(children, c.children);
  }
}

// Object-valued rows show the short class name in parentheses. ShortClassName maps
// "TqnKBPageControl" to "TPageControl", and ObjectListText joins an object's name with that short
// name.
TEST_F(InspectorTest, ObjectRowsShowShortClassNames) {
  inspector().SelectObject(doc_->GetKeyboard());
  EXPECT_EQ(props().Value(props().FindRow("Bevel")).bytes(), "(TBevel)");
  EXPECT_EQ(props().Value(props().FindRow("IndStates")).bytes(), "(TIndStateList)");
  EXPECT_EQ(props().Value(props().FindRow("KeySound")).bytes(), "(TSound)");
  inspector().SelectObject(key);
  EXPECT_EQ(props().Value(props().FindRow("Caption")).bytes(), "(TCaptionList)");
  EXPECT_EQ(props().Value(props().FindRow("Keystrokes")).bytes(), "(TKeystrokes)");
  EXPECT_EQ(props().Value(props().FindRow("Background")).bytes(), "(TPicture)");
  EXPECT_EQ(ShortClassName("TqnKBPageControl"), "TPageControl");
  EXPECT_EQ(ObjectListText(*key), "Key1 (TKey)");
}

// Key1 spans 10..50 and key2 spans 260..300: their pLeft values differ, so the row goes. pTop (10)
// and sHeight (30) match, so those rows stay.
TEST_F(InspectorTest, SeveralObjectsKeepOnlySharedMultiSelectRowsWithEqualValues) {
  TControl* key2 = draw(dtKey, {260, 10, 300, 40});
  doc_->Selection().Select(key);
  doc_->Selection().Add(key2);
  EXPECT_EQ(inspector().ComboText(), "2 objects selected");
  const std::vector<std::string> rows = rowKeys(props());
  // Name, Caption and Keystrokes vanish for any two keys; pLeft vanishes here because its values
  // differ.
  for (const char* gone : {"Name", "Caption", "Keystrokes", "pLeft"})
    EXPECT_EQ(std::count(rows.begin(), rows.end(), gone), 0) << gone;
  for (const char* kept : {"Color", "pTop", "sHeight", "SelectPage"})
    EXPECT_EQ(std::count(rows.begin(), rows.end(), kept), 1) << kept;
  // A key and a label share Color but not their bevels' names.
  doc_->Selection().Select(key);
  doc_->Selection().Add(label);
  // Label1 has no Caption row. pTop is 10 for both the key and the label, so it stays.
  EXPECT_EQ(props().FindRow("Caption"), -1);
  EXPECT_GE(props().FindRow("Color"), 0);
  EXPECT_GE(props().FindRow("pTop"), 0);
  // Classes that publish a property from different declaring classes (the
  // bevel of a label and of a panel, the name of a key and of a page) are
  // each read through their own tables.
  static_cast<TqnKBSurface*>(panel)->SetBevel(label->Bevel());
  // The cast gives the initializer list one element type for both the panel and the page.
  for (TControl* other : {panel, static_cast<TControl*>(page(0))}) {
    doc_->Selection().Select(label);
    doc_->Selection().Add(other);
    EXPECT_EQ(props().FindRow("Bevel") >= 0, other == panel);
    doc_->Selection().Select(key);
    doc_->Selection().Add(other);
    // Name never shows for two objects, whichever classes they are.
    EXPECT_EQ(props().FindRow("Name"), -1);
  }
}

// Each tree entry is rendered as one space per level, then the text and image index. The keyboard
// is level 0 with image 8, the drawn controls are level 1 with images 0 to 6, and both pages are
// level 2 with image 7.
TEST_F(InspectorTest, ObjectListFollowsTheWindowAndChoosingSelectsThere) {
  std::vector<std::string> tree;
  for (const ObjectListEntry& e : inspector().TreeNodes())
    tree.push_back(std::string(size_t(e.level), ' ') + e.text + ":" + std::to_string(e.image));
  EXPECT_EQ(tree, (std::vector<std::string>{"Keyboard:8", " Key1:0", " Label1:1", " Image1:2", " Indicator1:3",
                                            " Region1:4", " Panel1:5", " PageControl1:6", "  Page1:7",
                                            "  Page2:7"}));
  std::vector<std::string> combo;
  for (const ObjectListEntry& e : inspector().ComboEntries()) combo.push_back(e.text);
  // The combo holds the keyboard and the nine components sorted by text, so "Image1 (TImage)"
  // comes first and there are 10 entries.
  EXPECT_EQ(combo.front(), "Image1 (TImage)");
  EXPECT_EQ(combo.size(), 10u);
  // Choosing in the list is a click in the design window.
  inspector().ChooseObject(label);
  EXPECT_EQ(doc_->Selection().Objects(), std::vector<TControl*>{label});
  EXPECT_EQ(inspector().GetSelection(), std::vector<TObject*>{label});
  EXPECT_EQ(inspector().ComboText(), "Label1 (TLabel)");
  inspector().ChooseObject(doc_->GetKeyboard());
  EXPECT_EQ(doc_->Selection().Objects(), std::vector<TControl*>{doc_->GetKeyboard()});
  // A new object joins the list; a deleted one leaves it.
  draw(dtKey, {260, 10, 300, 40});
  EXPECT_EQ(inspector().TreeNodes().size(), 11u);
  doc_->Commands().DeleteObject();
  EXPECT_EQ(inspector().TreeNodes().size(), 10u);
  EXPECT_EQ(inspector().GetSelection(), std::vector<TObject*>{doc_->GetKeyboard()});
  // An indicator state is no component.
  inspector().SelectObject(caps);
  // Caps is not in the list, so even a single selected state shows the count text.
  EXPECT_EQ(inspector().ComboText(), "1 objects selected");
  // The window going leaves an empty inspector.
  doc_.reset();
  EXPECT_TRUE(inspector().TreeNodes().empty());
  EXPECT_EQ(props().RowCount(), 0);
  EXPECT_EQ(inspector().Keyboard(), nullptr);
}

TEST_F(InspectorTest, ComboEntriesFollowTheirTextsWithLettersInUpperCase) {
  // Folded, "ab" comes before "A_" ('B' before '_'); as written it would
  // come after ('A' before 'a').
  key->SetName("A_");
  label->SetName("ab");
  // Names are set on the objects directly, not through the grid, so the list is rebuilt before it
  // is read.
  inspector().RebuildObjectList();
  std::vector<std::string> combo;
  for (const ObjectListEntry& e : inspector().ComboEntries()) combo.push_back(e.text);
  // Both entries begin with 'A'; the second letters fold to 'B' (0x42) and '_' (0x5F), so "ab"
  // sorts first.
  EXPECT_EQ(combo, (std::vector<std::string>{"ab (TLabel)", "A_ (TKey)", "Image1 (TImage)", "Indicator1 (TIndicator)",
                                             "Keyboard (TKeyboard)", "Page1 (TPage)", "Page2 (TPage)",
                                             "PageControl1 (TPageControl)", "Panel1 (TPanel)", "Region1 (TRegion)"}));
  // Each entry still leads to its own object.
  for (const ObjectListEntry& e : inspector().ComboEntries())
    EXPECT_EQ(e.text, ObjectListText(*e.object.get()));
}

// Names are compared ignoring letter case across all objects, nested pages included.
TEST_F(InspectorTest, NamesAreCheckedAcrossTheWholeKeyboard) {
  inspector().SelectObject(key);
  // "key1" clashes with the key's own name in another case, "Page2" with a page inside the page
  // control, and "LABEL1" with Label1. Each is refused with one message and the row shows "Key1"
  // again.
  for (const char* taken : {"key1", "Page2", "LABEL1"}) {
    type(props(), "Name", taken);
    EXPECT_EQ(key->Name(), "Key1") << taken;
    EXPECT_EQ(props().Value(props().FindRow("Name")).bytes(), "Key1");
  }
  EXPECT_EQ(dialogs.messages, std::vector<std::string>(3, "Duplicate component name"));
  type(props(), "Name", "Enter");
  EXPECT_EQ(key->Name(), "Enter");
  // Tree node 0 is the keyboard and node 1 is the key, so the rename reaches both the tree and the
  // combo text.
  EXPECT_EQ(inspector().TreeNodes()[1].text, "Enter");
  EXPECT_EQ(inspector().ComboText(), "Enter (TKey)");
}

TEST_F(InspectorTest, PagesAndIndicatorStatesAreOfferedAsValues) {
  // A page control nested in a page: its pages are offered too.
  auto* inner = new TqnKBPageControl(doc_->GetKeyboard());
  // Parenting the inner control on Page1 nests its page two levels down; SelectPage still offers
  // it, sorted before Page1 and Page2.
  inner->SetParent(page(0));
  auto* innerPage = new TqnKBPage(doc_->GetKeyboard());
  innerPage->SetName("Inner");
  inner->AddPage(innerPage);
  auto* k = dynamic_cast<TqnKBKey*>(key);
  inspector().SelectObject(k);
  EXPECT_EQ(pickList(props(), "SelectPage"), (std::vector<std::string>{"Inner", "Page1", "Page2"}));
  // "inner" matches the page named "Inner" despite the letter case.
  type(props(), "SelectPage", "inner");
  EXPECT_EQ(k->SelectPage(), inner->Pages()[0]);
  // A name of no page is refused; an empty text clears the reference.
  type(props(), "SelectPage", "Nowhere");
  EXPECT_EQ(k->SelectPage(), inner->Pages()[0]);
  type(props(), "SelectPage", "");
  EXPECT_EQ(k->SelectPage(), nullptr);

  inspector().SelectObject(pageControl);
  // DefaultPage offers "<None>" first and then only this control's own pages.
  EXPECT_EQ(pickList(props(), "DefaultPage"), (std::vector<std::string>{"<None>", "Page1", "Page2"}));
  type(props(), "DefaultPage", "page2");
  EXPECT_EQ(pageControl->DefaultPage(), page(1));
  // "Inner" belongs to another page control, so it is refused and the default stays Page2.
  type(props(), "DefaultPage", "Inner");
  EXPECT_EQ(pageControl->DefaultPage(), page(1));
  // "<NONE>" matches "<None>" ignoring case and clears the default; after UpdateValues the row
  // shows the canonical spelling.
  type(props(), "DefaultPage", "<NONE>");
  EXPECT_EQ(pageControl->DefaultPage(), nullptr);
  props().UpdateValues();
  EXPECT_EQ(props().Value(props().FindRow("DefaultPage")).bytes(), "<None>");

  // Scroll is added after Caps, yet the expected list puts it first, so the offered states are not
  // in insertion order.
  auto* scroll = new TqnKBIndState();
  scroll->SetName("Scroll"_ansi);
  scroll->SetIndNo(-3);
  doc_->GetKeyboard()->IndStates()->Add(scroll);
  inspector().SelectObject(indicator);
  EXPECT_EQ(pickList(props(), "MonitorIndicator"), (std::vector<std::string>{"<None>", "Scroll", "Caps"}));
  type(props(), "MonitorIndicator", "Caps");
  EXPECT_EQ(indicator->GetMonitorIndicator(), "Caps"_ansi);
}

TEST_F(InspectorTest, CharsetsByNameOrNumber) {
  inspector().SelectObject(label);
  const int font = props().FindRow("Font");
  ASSERT_TRUE(props().Expand(font));
  struct Case {
    const char* typed;
    int stored;
    const char* shown;
  };
  // A name matches in any case and is shown as its identifier (128). A decimal number is kept as
  // typed, 77, and shown by its name. "$10" is read as hex, giving 16, which has no name and so
  // stays numeric. "nonsense" is refused and leaves 16. 300, beyond a byte, is stored as 255.
  for (const Case& c : {Case{"shiftjis_charset", 128, "SHIFTJIS_CHARSET"}, Case{"77", 77, "MAC_CHARSET"},
                        Case{"$10", 16, "16"}, Case{"nonsense", 16, "16"}, Case{"300", 255, "OEM_CHARSET"}}) {
    SCOPED_TRACE(c.typed);
    int row = font + 1;
    while (props().Key(row) != "Charset") ++row;
    props().SetCurrent(row, 1);
    props().EditText(AnsiString(c.typed));
    props().PressEnter();
    EXPECT_EQ(label->Font()->Charset(), c.stored);
    // The cell's text is read only after UpdateValues, which redisplays the stored value in its
    // canonical form.
    props().UpdateValues();
    EXPECT_EQ(props().Value(row).bytes(), c.shown);
  }
  EXPECT_EQ(pickList(props(), "Font"), std::vector<std::string>{});
}

// The dialog rows open their editors only for a single object of the class.
TEST_F(InspectorTest, DialogRowsOpenTheEditingWindowsForOneObjectOfTheirClass) {
  RecordingEditorWindows& w = services_.editors;
  // Returns false when the row is absent; otherwise it presses the value column's button as a user
  // would.
  auto edit = [&](const char* row) {
    const int r = props().FindRow(row);
    if (r < 0) return false;
    props().SetCurrent(r, 1);
    props().EditButtonClick();
    return true;
  };
  inspector().SelectObject(key);
  EXPECT_TRUE(edit("Caption"));
  EXPECT_TRUE(edit("Keystrokes"));
  inspector().SelectObject(indicator);
  EXPECT_TRUE(edit("OffCaption"));
  inspector().SelectObject(doc_->GetKeyboard());
  EXPECT_TRUE(edit("IndStates"));
  EXPECT_TRUE(edit("KeySound"));
  auto* k = dynamic_cast<TqnKBKey*>(key);
  // Caption rows record a pair of the control and its caption list: the key's Caption first, then
  // the indicator's OffCaption.
  ASSERT_EQ(w.captionEditors.size(), 2u);
  EXPECT_EQ(w.captionEditors[0], std::make_pair(static_cast<TqnKBControl*>(k), k->Caption()));
  EXPECT_EQ(w.captionEditors[1].second, indicator->OffCaption());
  EXPECT_EQ(w.keystrokeEditors, std::vector<TqnKBKey*>{k});
  // The IndStates row opens the indicator editor for the whole keyboard, and KeySound records the
  // keyboard's sound.
  EXPECT_EQ(w.indicatorEditors, std::vector<TqnKBKeyboard*>{doc_->GetKeyboard()});
  EXPECT_EQ(w.soundEdits, std::vector<TqnKBSound*>{doc_->GetKeyboard()->KeySound()});
  // With two keys the rows are gone; an editor handed two objects does
  // nothing.
  draw(dtKey, {260, 10, 300, 40});
  doc_->Selection().Add(key);
  EXPECT_FALSE(edit("Caption"));
  EXPECT_FALSE(edit("Keystrokes"));
  // Editors built directly and handed two instances must still open nothing. Each is owned by
  // unique_ptr so it is freed after its turn.
  for (TqnEditor* e : {static_cast<TqnEditor*>(new TqnCaptionEditor), static_cast<TqnEditor*>(new TqnKeystrokesEditor)}) {
    std::unique_ptr<TqnEditor> owned(e);
    TInstanceList two;
    two.Add(key);
    two.Add(doc_->AllObjects().back());
    e->SetInstances(&two);
    // The property is chosen by the editor's class: Caption for the caption editor, Keystrokes
    // otherwise.
    e->SetPropInfo(key->classInfo().findProp(dynamic_cast<TqnCaptionEditor*>(e) ? "Caption" : "Keystrokes"));
    e->Edit();
  }
  // The counts are unchanged from before, so neither direct Edit call reached an editing window.
  EXPECT_EQ(w.captionEditors.size(), 2u);
  EXPECT_EQ(w.keystrokeEditors.size(), 1u);
}

TEST_F(InspectorTest, EventRowsBindProceduresAndJumpOnlyInTheKeyboardsScript) {
  RecordingScriptEditor script;
  // The procedures are given unsorted; the drop-down sorts them to Alpha, Zeta.
  script.procs = {"Zeta", "Alpha"};
  services_.editors.scriptEditor = &script;
  inspector().SelectObject(key);
  // The drop-down lists the script's fitting procedures.
  EXPECT_EQ(pickList(events(), "OnPointerMove"), (std::vector<std::string>{"Alpha", "Zeta"}));
  // The script is asked for procedures taking OnPointerMove's parameters, Sender, X and Y.
  EXPECT_EQ(script.asked.back(), (std::vector<std::string>{"Sender", "X", "Y"}));
  // A double click on an empty row names and binds a new procedure; the
  // script editor shows another keyboard, so no jump.
  events().SetCurrent(events().FindRow("OnKeyPressed"), 1);
  inspector().EventDoubleClick();
  // The new name is the object's name followed by the event name without "On": Key1 + KeyPressed.
  EXPECT_EQ(events().Value(events().FindRow("OnKeyPressed")).bytes(), "Key1KeyPressed");
  EXPECT_TRUE(script.jumps.empty());
  // With the script editor on this keyboard the binding jumps there.
  script.keyboard = doc_->GetKeyboard();
  // The second double click on the now bound row jumps with the event's parameters and shows the
  // script editor once.
  inspector().EventDoubleClick();
  ASSERT_EQ(script.jumps.size(), 1u);
  EXPECT_EQ(script.jumps[0].first, std::vector<std::string>{"Sender"});
  EXPECT_EQ(script.jumps[0].second, "Key1KeyPressed");
  EXPECT_EQ(script.shown, 1);
  // The name column does nothing.
  events().SetCurrent(events().FindRow("OnKeyReleased"), 0);
  inspector().EventDoubleClick();
  EXPECT_EQ(events().Value(events().FindRow("OnKeyReleased")).bytes(), "");
  // An indicator state's new procedure starts with the state's name.
  inspector().SelectObject(caps);
  events().SetCurrent(events().FindRow("OnStateChanging"), 1);
  inspector().EventDoubleClick();
  // For a state the name is "Caps" + "StateChanging", and the jump passes Sender and Allow.
  EXPECT_EQ(doc_->EventFaker().GetScriptProc(caps, "OnStateChanging"), "CapsStateChanging");
  EXPECT_EQ(script.jumps.back().first, (std::vector<std::string>{"Sender", "Allow"}));
}

// Covers event values across several keys and the refusal of bad procedure names.
TEST_F(InspectorTest, EventValuesForSeveralKeysAndRefusedNames) {
  TControl* k2 = draw(dtKey, {260, 10, 300, 40});
  TControl* k3 = draw(dtKey, {310, 10, 350, 40});
  doc_->Selection().Select(key);
  doc_->Selection().Add(k2);
  doc_->Selection().Add(k3);
  // Typing into a three-key selection binds the same procedure to each key.
  type(events(), "OnKeyReleased", "Released");
  for (TControl* k : {key, k2, k3}) EXPECT_EQ(doc_->EventFaker().GetScriptProc(k, "OnKeyReleased"), "Released");
  // Names differing in letter case only count as equal.
  doc_->EventFaker().FakeEvent(k2, "OnKeyPressed", "down");
  doc_->EventFaker().FakeEvent(k3, "OnKeyPressed", "DOWN");
  doc_->Selection().Select(k2);
  doc_->Selection().Add(k3);
  EXPECT_EQ(events().Value(events().FindRow("OnKeyPressed")).bytes(), "down");
  doc_->Selection().Add(key);
  // Key1 has no OnKeyPressed binding, so the three values differ and the row goes.
  EXPECT_EQ(events().FindRow("OnKeyPressed"), -1);
  // A procedure name must be an identifier.
  doc_->Selection().Select(key);
  // Each name is refused: it starts with a digit, holds a space, or holds a hyphen. Only the last
  // message is checked.
  for (const char* bad : {"1st", "Key Down", "a-b"}) {
    type(events(), "OnKeyPressed", bad);
    EXPECT_EQ(doc_->EventFaker().GetScriptProc(key, "OnKeyPressed"), "") << bad;
  }
  EXPECT_EQ(dialogs.messages.back(), "'a-b' is not a valid procedure name");
  type(events(), "OnKeyPressed", "Caf\xE9");  // code-page text, shown as UTF-8
  EXPECT_EQ(dialogs.messages.back(), "'Caf\xC3\xA9' is not a valid procedure name");
  // An empty name unbinds.
  type(events(), "OnKeyReleased", "");
  EXPECT_EQ(doc_->EventFaker().GetScriptProc(key, "OnKeyReleased"), "");
}

// Covers undo of a binding and of an unbinding.
TEST_F(InspectorTest, UndoTakesBackABindingAndAnUnbindingAlike) {
  doc_->Selection().Select(key);
  // bound reads the event binding, and saved looks for it in the keyboard's text form, so both the
  // model and the saved output are checked.
  auto bound = [&] { return BoundProcedure(doc_->EventFaker(), *key, "OnKeyPressed"); };
  auto saved = [&] { return doc_->GetKeyboard()->SaveToTextString().find("OnKeyPressed = Down") != std::string::npos; };
  type(events(), "OnKeyPressed", "Down");
  ASSERT_EQ(bound(), "Down");
  doc_->Commands().UndoCommand();
  EXPECT_EQ(bound(), "");
  EXPECT_FALSE(saved());
  EXPECT_EQ(events().Value(events().FindRow("OnKeyPressed")).bytes(), "");
  doc_->Commands().RedoCommand();
  EXPECT_EQ(bound(), "Down");
  EXPECT_TRUE(saved());
  // Unbinding is a step of its own: undoing it restores both the binding and its saved line.
  type(events(), "OnKeyPressed", "");
  EXPECT_FALSE(saved());
  doc_->Commands().UndoCommand();
  EXPECT_EQ(bound(), "Down");
  EXPECT_TRUE(saved());
}

TEST_F(InspectorTest, WrongValuesAreRefusedAlikeAndLeaveNoUndoStep) {
  // A step undone first: a refusal that took a step would empty the redo
  // list.
  doc_->Selection().Select(key);
  type(props(), "Color", "clRed");
  doc_->Commands().UndoCommand();
  // The key's page is set directly, so the ClosePage and SelectPage refusals act on a key that
  // already has a reference.
  dynamic_cast<TqnKBKey*>(key)->SetSelectPage(page(0));
  struct Case {
    TControl* object;
    const char* row;
    const char* text;
  };
  const Case cases[] = {
      {key, "SelectPage", "Nowhere"},          {key, "ClosePage", "Nowhere"},
      {pageControl, "DefaultPage", "Nowhere"}, {label, "Font.Charset", "nonsense"},
      {indicator, "MonitorIndicator", "Nowhere"}, {key, "Name", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    doc_->Selection().Select(c.object);
    // The whole text form and the message count are taken before each case, so a refusal must
    // change nothing and show exactly one message.
    const std::string before = doc_->GetKeyboard()->SaveToTextString();
    const size_t shown = dialogs.messages.size();
    typePath(c.row, c.text);
    // The cast to long gives the iterator offset a signed type.
    const std::vector<std::string> messages(dialogs.messages.begin() + long(shown), dialogs.messages.end());
    EXPECT_EQ(messages, std::vector<std::string>{"Invalid property value"});
    EXPECT_EQ(doc_->GetKeyboard()->SaveToTextString(), before);
    EXPECT_TRUE(doc_->Undo().CanRedo());
  }
  // Redo still restores clRed after six refusals, so the entry stayed on the redo list.
  doc_->Commands().RedoCommand();
  EXPECT_EQ(key->GetColor(), colors::clRed);
}

TEST_F(InspectorTest, AResizedSurfaceShowsItsNewSize) {
  doc_->Selection().Select(panel);
  // The bounds are set on the panel itself, not through the grid, yet the sWidth row reads 222
  // with no refresh call.
  panel->SetBounds(panel->Left(), panel->Top(), 222, panel->Height());
  EXPECT_EQ(props().Value(props().FindRow("sWidth")).bytes(), "222");
}

TEST_F(InspectorTest, PropertyChangesTakeAnUndoStepFirst) {
  doc_->Selection().Select(key);
  // After undo the position is read through the document's first object, not through the saved key
  // pointer.
  type(props(), "pLeft", "77");
  EXPECT_EQ(key->Left(), 77);
  doc_->Commands().UndoCommand();
  EXPECT_EQ(doc_->AllObjects()[0]->Left(), 10);
}

}  // namespace
}  // namespace clavo::designer::testing
