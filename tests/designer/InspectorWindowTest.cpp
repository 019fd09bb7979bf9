// The inspector window driven offscreen in PadForge's main window: the rows
// each keyboard class shows, editing names, events, charsets and reference
// values through the grids' in-place editors, the dialog rows, and
// selection both ways between the object list and the keyboard window.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DesignerFixtures.h"
#include "KeyboardWindow.h"
#include "MainWindow.h"
#include "MainWindowDriver.h"
#include "clavo/designlib/Dialogs.h"
#include "clavo/model/core/Font.h"
#include "clavo/model/core/Strings.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/IndStateList.h"
#include "clavo/model/keyboard/Indicator.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/platform/Registry.h"
#include "inspector/InspectorWindow.h"

namespace clavo::designer::testing {
namespace {

using namespace clavo::model;
using designlib::qt::QtPropertyEditor;
namespace fs = std::filesystem;

// A keyboard window beside the inspector, with Key1, Label1, Image1,
// Indicator1, Region1, Panel1 and PageControl1 (Page1, Page2) drawn with
// the tools, and the indicator state Caps.
class InspectorWindowTest : public MainWindowFixture {
 protected:
  // The recording editors and dialogs are set before the main window opens. Snapping is turned
  // off, so each drag places its control at exactly the dragged coordinates.
  InspectorWindowTest() {
    setup_.editors = &editors_;
    setup_.dialogs = &dialogs_;
    openMainWindow();
    main_->resize(1000, 700);
    triggerAction(*main_, ActionId::FileNew);
    active().resize(700, 460);
    keyboard()->SetBounds(0, 0, 600, 380);
    // The view is resized to match the keyboard's new 600 by 380 bounds before anything is drawn.
    active().View().syncSize();
    keyboard()->SetSnapToGrid(false);
    settleEvents();
    draw(ActionId::ToolsKey, {10, 10}, {50, 40});
    draw(ActionId::ToolsLabel, {60, 10}, {100, 40});
    draw(ActionId::ToolsImage, {110, 10}, {150, 40});
    draw(ActionId::ToolsIndicator, {160, 10}, {200, 40});
    draw(ActionId::ToolsRegion, {210, 10}, {250, 40});
    draw(ActionId::ToolsPanel, {10, 60}, {120, 160});
    draw(ActionId::ToolsPageControl, {130, 60}, {330, 260});
    triggerAction(*main_, ActionId::ToolsNewPage);
    // PageControl1 is chosen between the two NewPage actions, so both pages go into it.
    choose("PageControl1");
    triggerAction(*main_, ActionId::ToolsNewPage);
    caps_ = new TqnKBIndState();
    caps_->SetName("Caps"_ansi);
    caps_->SetIndNo(-1);
    // Caps is added to the keyboard directly; the tests select it themselves rather than through
    // the combo.
    keyboard()->IndStates()->Add(caps_);
  }
  ~InspectorWindowTest() override { closeMainWindow(); }

  KeyboardWindow& active() { return *main_->Windows().GetActiveKeyboard(); }
  TqnKBKeyboard* keyboard() { return active().Document().GetKeyboard(); }
  InspectorWindow& inspector() { return *main_->Windows().GetPropEditor(); }
  QtPropertyEditor& props() { return inspector().PropGrid(); }
  QtPropertyEditor& events() { return inspector().EventGrid(); }
  // Searches nested components too, so pages inside the page control are found; it yields null for
  // an unknown name.
  TComponent* object(const std::string& name) { return keyboard()->FindComponentDeep(name); }

  void draw(ActionId tool, QPoint from, QPoint to) {
    triggerAction(*main_, tool);
    dragMouse(&active().View(), from, to);
    settleEvents();
  }
  // Chooses an object in the combo box, as the user does.
  void choose(const std::string& name) {
    QComboBox& combo = inspector().ObjectCombo();
    // Matching "name (" as a prefix keeps "Page1" from taking "PageControl1 (...)" and "Key1" from
    // taking "Keyboard (...)".
    const int i = combo.findText(QString::fromStdString(name) + " (", Qt::MatchStartsWith);
    ASSERT_GE(i, 0) << name;
    combo.setCurrentIndex(i);
    // setCurrentIndex alone does not emit activated, so the signal is sent by hand, as a user's
    // choice would send it.
    emit combo.activated(i);
    settleEvents();
  }
  // What the grid widget shows in a column.
  std::vector<std::string> shown(QtPropertyEditor& grid, int column = 0) {
    std::vector<std::string> out;
    // The view's model only reports top-level rows here, so child rows of an unfolded parent are
    // not listed.
    QAbstractItemModel* m = grid.view()->model();
    for (int r = 0; r < m->rowCount(); ++r) out.push_back(m->index(r, column).data().toString().toStdString());
    return out;
  }
  QModelIndex cell(QtPropertyEditor& grid, const std::string& key) { return valueCell(grid, key); }
  std::string value(QtPropertyEditor& grid, const std::string& key) {
    return cell(grid, key).data().toString().toStdString();
  }
  QWidget* openEditor(QtPropertyEditor& grid, const std::string& key) { return openValueEditor(grid, key); }
  void typeInto(QtPropertyEditor& grid, const std::string& key, const std::string& text) {
    typeIntoRow(grid, key, text);
  }
  // The drop-down list of a value cell.
  std::vector<std::string> dropDown(QtPropertyEditor& grid, const std::string& key) {
    std::vector<std::string> out;
    auto* combo = qobject_cast<QComboBox*>(openEditor(grid, key));
    // A row without a combo editor gives "<no drop-down>". Escape closes the editor without
    // committing a value.
    if (!combo) return {"<no drop-down>"};
    for (int i = 0; i < combo->count(); ++i) out.push_back(combo->itemText(i).toStdString());
    QTest::keyClick(combo, Qt::Key_Escape);
    settleEvents();
    return out;
  }
  // Clicks the "..." button of a row; false when the row is missing.
  bool clickEllipsis(const std::string& key) {
    // The grid is checked first, so a row that multiple selection removed returns false without
    // opening anything.
    if (props().grid().FindRow(key) < 0) return false;
    QWidget* editor = openEditor(props(), key);
    auto* button = editor ? editor->findChild<QToolButton*>("ellipsis") : nullptr;
    if (!button) return false;
    QTest::mouseClick(button, Qt::LeftButton);
    // Escape closes the in-place editor after the dialog button is pressed, leaving the row
    // uncommitted.
    QTest::keyClick(editor, Qt::Key_Escape);
    settleEvents();
    return true;
  }

  RecordingScriptEditor script_;
  RecordingEditorWindows editors_;
  designlib::RecordingDialogs dialogs_;
  TqnKBIndState* caps_ = nullptr;
};

// Within each class the rows are sorted ignoring letter case. For example, "pLeft" comes before
// "PressedBevel", which comes before "pTop", and "sHeight" comes before "State", which comes
// before "sWidth".
TEST_F(InspectorWindowTest, EachKeyboardClassShowsExactlyItsRowsInOrder) {
  const std::vector<std::string> pointer = {"OnButtonDown", "OnButtonUp", "OnMouseEnter", "OnMouseLeave",
                                            "OnPointerMove"};
  struct Expected {
    const char* object;
    std::vector<std::string> properties, events;
  };
  const std::vector<Expected> table = {
      {"Keyboard",
       {"Bevel", "Color", "GlobalPageControl", "GridHeight", "GridWidth", "IndStates", "KeySound", "Name",
        "ScriptLanguage", "sHeight", "sWidth", "TimerEnabled", "TimerInterval"},
       {"OnButtonDown", "OnButtonUp", "OnHide", "OnLoad", "OnMouseEnter", "OnMouseLeave", "OnPointerMove", "OnShow",
        "OnTimer"}},
      {"Page1",
       {"Bevel", "Color", "Name"},
       {"OnActivate", "OnButtonDown", "OnButtonUp", "OnDeactivate", "OnMouseEnter", "OnMouseLeave",
        "OnPointerMove"}},
      {"Panel1", {"Bevel", "Color", "Name", "pLeft", "pTop", "sHeight", "sWidth"}, pointer},
      {"PageControl1", {"DefaultPage", "Name", "pLeft", "pTop", "sHeight", "sWidth"}, {"OnPageChanged", "OnPageChanging"}},
      {"Key1",
       {"Background", "Caption", "CloseKeyboard", "ClosePage", "Color", "KeyState", "Keystrokes", "KeyType",
        "MoveKeyboard", "Name", "pLeft", "PressedBevel", "PressedOffsetX", "PressedOffsetY", "pTop",
        "ReleasedBevel", "Repeating", "SelectPage", "sHeight", "sWidth", "Transparent"},
       {"OnButtonDown", "OnButtonUp", "OnKeyPressed", "OnKeyReleased", "OnMouseEnter", "OnMouseLeave",
        "OnPointerMove"}},
      {"Region1", {"Name", "pLeft", "pTop", "sHeight", "sWidth"}, {}},
      {"Indicator1",
       {"Color", "MonitorIndicator", "Name", "OffBevel", "OffCaption", "OnBevel", "OnCaption", "pLeft", "pTop",
        "sHeight", "State", "sWidth", "Transparent"},
       {"OnButtonDown", "OnButtonUp", "OnMouseEnter", "OnMouseLeave", "OnPointerMove", "OnStateChanged",
        "OnStateChanging"}},
      {"Label1",
       {"AutoSize", "Bevel", "Color", "Font", "Lines", "Name", "pLeft", "pTop", "sHeight", "sWidth", "Text",
        "Transparent"},
       pointer},
      {"Image1",
       {"AutoSize", "Bevel", "Color", "Image", "Name", "pLeft", "pTop", "sHeight", "sWidth", "Transparent",
        "UseColor"},
       pointer},
      {"Caps", {"IndNo", "Name", "State"}, {"OnStateChanged", "OnStateChanging"}},
  };
  for (const Expected& e : table) {
    SCOPED_TRACE(e.object);
    if (e.object == std::string("Caps"))
      inspector().Inspector().SelectObject(caps_);  // as the indicator editor does
    else
      choose(e.object);
    EXPECT_EQ(shown(props()), e.properties);
    EXPECT_EQ(shown(events()), e.events);
  }
}

TEST_F(InspectorWindowTest, RenamingToANameAnotherObjectHoldsIsRefusedAndTheRowRestored) {
  choose("Key1");
  // "page2" names a page and "KEY1" the key itself in another case. Both are refused, and the row
  // shows "Key1" again.
  for (const char* taken : {"page2", "KEY1"}) {
    typeInto(props(), "Name", taken);
    EXPECT_EQ(object("Key1")->Name(), "Key1") << taken;
    EXPECT_EQ(value(props(), "Name"), "Key1");
  }
  EXPECT_EQ(dialogs_.messages, std::vector<std::string>(2, "Duplicate component name"));
  typeInto(props(), "Name", "Enter");
  EXPECT_EQ(inspector().ObjectCombo().currentText(), "Enter (TKey)");
  // Child 0 of the tree root is the first drawn control, so the new name shows there.
  EXPECT_EQ(inspector().ObjectTree().topLevelItem(0)->child(0)->text(0), "Enter");
}

TEST_F(InspectorWindowTest, ADoubleClickBindsANewProcedureThatTheSavedFileKeeps) {
  editors_.scriptEditor = &script_;
  script_.keyboard = keyboard();
  // The script already holds a procedure, and the saved copy shows that binding and saving leave
  // the script text as it was.
  keyboard()->KeyboardScript()->SetText("Sub Other(Sender)\r\nEnd Sub\r\n"_ansi);
  const AnsiString scriptBefore = keyboard()->KeyboardScript()->Text();
  choose("Key1");
  // The events tab is made current so the view has the geometry visualRect and the click need.
  inspector().GridPages().setCurrentWidget(&events());
  settleEvents();
  QTreeView* view = events().view();
  const QModelIndex index = cell(events(), "OnKeyPressed");
  // Scrolling brings the cell into the viewport, so the double click lands on it.
  view->scrollTo(index);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
  settleEvents();
  EXPECT_EQ(value(events(), "OnKeyPressed"), "Key1KeyPressed");
  ASSERT_EQ(script_.jumps.size(), 1u);
  EXPECT_EQ(script_.jumps[0].second, "Key1KeyPressed");
  // The name column does nothing.
  const QModelIndex name = cell(events(), "OnKeyReleased").siblingAtColumn(0);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(name).center());
  settleEvents();
  EXPECT_EQ(value(events(), "OnKeyReleased"), "");

  const std::string path = (dir_ / "bound.kbt").string();
  // The file dialog answers with this path for Save As.
  ui_.fileAnswers = {path};
  triggerAction(*main_, ActionId::FileSaveAs);
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // The saved file must hold the binding made by the double click.
  EXPECT_NE(text.str().find("OnKeyPressed = Key1KeyPressed"), std::string::npos) << text.str();
  EXPECT_EQ(keyboard()->KeyboardScript()->Text(), scriptBefore);
}

TEST_F(InspectorWindowTest, AValueBeingTypedIsWrittenBeforeTheKeyboardIsSaved) {
  choose("Key1");
  // The inspector is made the active window so the in-place editor has focus, as when a user types
  // into it.
  main_->MdiArea().setActiveSubWindow(&inspector());
  settleEvents();
  QWidget* editor = openEditor(props(), "pLeft");
  auto* line = qobject_cast<QLineEdit*>(editor);
  ASSERT_NE(line, nullptr);
  line->selectAll();
  // The text is typed but never committed with Enter; Save As must write it into the key before
  // saving.
  QTest::keyClicks(line, "123");
  const std::string path = (dir_ / "typed.kbt").string();
  ui_.fileAnswers = {path};
  triggerAction(*main_, ActionId::FileSaveAs);
  EXPECT_EQ(static_cast<TControl*>(object("Key1"))->Left(), 123);
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("pLeft = 123"), std::string::npos);
}

TEST_F(InspectorWindowTest, CharsetTypedByNameShowsItsIdentifierAfterTheNextRefresh) {
  choose("Label1");
  props().grid().Expand(props().grid().FindRow("Font"));
  settleEvents();
  typeInto(props(), "Charset", "shiftjis_charset");
  EXPECT_EQ(static_cast<TqnKBLabel*>(object("Label1"))->Font()->Charset(), 128);
  // Choosing the same object again refreshes the rows, which turns the typed name into its
  // identifier.
  choose("Label1");  // the same selection again refreshes the rows
  EXPECT_EQ(value(props(), "Charset"), "SHIFTJIS_CHARSET");
  // The charset drop-down starts with ANSI_CHARSET.
  EXPECT_EQ(dropDown(props(), "Charset").front(), "ANSI_CHARSET");
}

TEST_F(InspectorWindowTest, PagesAndIndicatorStatesAreDropDownValues) {
  choose("Key1");
  // Without a nested control only Page1 and Page2 are offered. "page2" matches ignoring case and
  // is shown as "Page2".
  EXPECT_EQ(dropDown(props(), "SelectPage"), (std::vector<std::string>{"Page1", "Page2"}));
  typeInto(props(), "SelectPage", "page2");
  EXPECT_EQ(static_cast<TqnKBKey*>(object("Key1"))->SelectPage(), object("Page2"));
  EXPECT_EQ(value(props(), "SelectPage"), "Page2");

  choose("PageControl1");
  EXPECT_EQ(dropDown(props(), "DefaultPage"), (std::vector<std::string>{"<None>", "Page1", "Page2"}));
  typeInto(props(), "DefaultPage", "Page2");
  auto* pc = static_cast<TqnKBPageControl*>(object("PageControl1"));
  EXPECT_EQ(pc->DefaultPage(), object("Page2"));
  typeInto(props(), "DefaultPage", "<none>");
  EXPECT_EQ(pc->DefaultPage(), nullptr);

  choose("Indicator1");
  EXPECT_EQ(dropDown(props(), "MonitorIndicator"), (std::vector<std::string>{"<None>", "Caps"}));
  typeInto(props(), "MonitorIndicator", "Caps");
  EXPECT_EQ(static_cast<TqnKBIndicator*>(object("Indicator1"))->GetMonitorIndicator(), "Caps"_ansi);
}

TEST_F(InspectorWindowTest, ANewPageIsTheDefaultPageShownAtOnce) {
  // The new page control is selected after drawing, so the grid shows its DefaultPage row.
  draw(ActionId::ToolsPageControl, {340, 60}, {540, 260});
  EXPECT_EQ(value(props(), "DefaultPage"), "<None>");
  triggerAction(*main_, ActionId::ToolsNewPage);
  // The first new page is named Page3, because Page1 and Page2 exist, and it becomes the default
  // at once.
  EXPECT_EQ(value(props(), "DefaultPage"), "Page3");
  // A second page leaves the first the default.
  triggerAction(*main_, ActionId::ToolsNewPage);
  EXPECT_EQ(value(props(), "DefaultPage"), "Page3");
}

TEST_F(InspectorWindowTest, DialogRowsCallTheEditingWindowsOnlyForOneObjectOfTheirClass) {
  choose("Key1");
  EXPECT_TRUE(clickEllipsis("Caption"));
  EXPECT_TRUE(clickEllipsis("Keystrokes"));
  choose("Indicator1");
  EXPECT_TRUE(clickEllipsis("OnCaption"));
  choose("Keyboard");
  EXPECT_TRUE(clickEllipsis("IndStates"));
  EXPECT_TRUE(clickEllipsis("KeySound"));
  auto* key = static_cast<TqnKBKey*>(object("Key1"));
  auto* indicator = static_cast<TqnKBIndicator*>(object("Indicator1"));
  ASSERT_EQ(editors_.captionEditors.size(), 2u);
  EXPECT_EQ(editors_.captionEditors[0].first, key);
  EXPECT_EQ(editors_.captionEditors[0].second, key->Caption());
  EXPECT_EQ(editors_.captionEditors[1].second, indicator->OnCaption());
  EXPECT_EQ(editors_.keystrokeEditors, std::vector<TqnKBKey*>{key});
  EXPECT_EQ(editors_.indicatorEditors, std::vector<TqnKBKeyboard*>{keyboard()});
  EXPECT_EQ(editors_.soundEdits, std::vector<TqnKBSound*>{keyboard()->KeySound()});
  // Two keys: the one-object rows are gone.
  draw(ActionId::ToolsKey, {260, 10}, {300, 40});
  // A shift click at 20,20, inside Key1's 10..50 by 10..40, adds Key1 to the freshly drawn key.
  QTest::mouseClick(&active().View(), Qt::LeftButton, Qt::ShiftModifier, QPoint(20, 20));
  settleEvents();
  EXPECT_EQ(inspector().ObjectCombo().currentText(), "2 objects selected");
  EXPECT_FALSE(clickEllipsis("Caption"));
  EXPECT_FALSE(clickEllipsis("Keystrokes"));
  EXPECT_EQ(editors_.captionEditors.size(), 2u);
  EXPECT_EQ(editors_.keystrokeEditors.size(), 1u);
}

TEST_F(InspectorWindowTest, SelectionFollowsBothWaysBetweenObjectListAndKeyboardWindow) {
  // A click in the keyboard window reaches the combo box text.
  QTest::mouseClick(&active().View(), Qt::LeftButton, {}, QPoint(80, 25));
  settleEvents();
  EXPECT_EQ(inspector().ObjectCombo().currentText(), "Label1 (TLabel)");
  EXPECT_EQ(value(props(), "Name"), "Label1");
  // The combo box selects in the keyboard window.
  choose("Panel1");
  EXPECT_EQ(namesOf(active().Document().Selection().Objects()), std::vector<std::string>{"Panel1"});
  // So does the tree.
  inspector().Pages().setCurrentWidget(&inspector().ObjectTree());
  settleEvents();
  QTreeWidget& tree = inspector().ObjectTree();
  QTreeWidgetItem* root = tree.topLevelItem(0);
  EXPECT_EQ(root->text(0), "Keyboard");
  QTreeWidgetItem* key = root->child(0);
  EXPECT_EQ(key->text(0), "Key1");
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(key).center());
  settleEvents();
  EXPECT_EQ(namesOf(active().Document().Selection().Objects()), std::vector<std::string>{"Key1"});
  EXPECT_EQ(inspector().ObjectCombo().currentText(), "Key1 (TKey)");
  // The tree lists the page control's pages below it and never collapses.
  QTreeWidgetItem* pc = root->child(root->childCount() - 1);
  EXPECT_EQ(pc->text(0), "PageControl1");
  EXPECT_EQ(pc->childCount(), 2);
  EXPECT_TRUE(pc->isExpanded());
  // The screenshot is written into the build directory, with the grid page shown.
  const QString shot = QString(CLAVO_BUILD_DIR) + "/padforge-inspector.png";
  inspector().Pages().setCurrentIndex(0);
  EXPECT_TRUE(main_->grab().save(shot));
}

TEST_F(InspectorWindowTest, TheInspectorFollowsTheActiveKeyboardWindow) {
  KeyboardWindow* first = &active();
  triggerAction(*main_, ActionId::FileNew);
  KeyboardWindow* second = &active();
  ASSERT_NE(first, second);
  EXPECT_EQ(inspector().Inspector().Keyboard(), second->Document().GetKeyboard());
  // The new keyboard has no components, so the tree root has no children.
  EXPECT_EQ(inspector().ObjectTree().topLevelItem(0)->childCount(), 0);
  main_->MdiArea().setActiveSubWindow(first);
  settleEvents();
  EXPECT_EQ(inspector().Inspector().Keyboard(), first->Document().GetKeyboard());
  // The first keyboard's root holds the seven drawn controls; the pages sit one level below.
  EXPECT_EQ(inspector().ObjectTree().topLevelItem(0)->childCount(), 7);
  // With the inspector active, the commands act on the keyboard it shows.
  main_->MdiArea().setActiveSubWindow(&inspector());
  settleEvents();
  // Activating the inspector keeps the first window as the active keyboard, so commands still act
  // on the keyboard it shows.
  EXPECT_EQ(main_->Windows().GetActiveKeyboard(), first);
  // New windows open beside the inspector.
  EXPECT_GE(second->x(), inspector().width());
  // A closed window lets go of the inspector.
  main_->MdiArea().setActiveSubWindow(first);
  first->Document().RecordSavedImage();
  first->close();
  settleEvents();
  TqnKBKeyboard* shown = inspector().Inspector().Keyboard();
  // After the close the inspector may be empty or show the second keyboard; either is accepted.
  EXPECT_TRUE(shown == nullptr || shown == second->Document().GetKeyboard());
}

}  // namespace
}  // namespace clavo::designer::testing
