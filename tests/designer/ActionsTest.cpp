// The action table: enable rules over the states that matter, hints, zoom
// captions, the command each row runs and the tool cursors; the help
// contexts and their pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>

#include "DesignerFixtures.h"
#include "clavo/designer/Actions.h"
#include "clavo/designer/DesignTool.h"
#include "clavo/designer/HelpContexts.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/platform/Stream.h"

namespace clavo::designer {
namespace {

using testing::DesignerTest;

// What the commands act on, each call written to one log.
class RecordingTargets : public DocumentCommands,
                         public FrameCommands,
                         public KeypoolCommands,
                         public WindowCommands,
                         public ToolSelection {
 public:
  void NewDocument() override { log += "new;"; }
  void OpenDocument() override { log += "open;"; }
  // The comma operator appends to the log and then returns true.
  bool SaveDocument() override { return log += "save;", true; }
  bool SaveDocumentAs() override { return log += "save as;", true; }
  void CloseDocument() override { log += "close;"; }
  void RunDocument() override { log += "run;"; }
  void CloseRuntime() override { log += "close runtime;"; }
  void Exit() override { log += "exit;"; }
  void ShowOptions() override { log += "options;"; }
  void ShowHelpContents() override { log += "help;"; }
  void ShowAbout() override { log += "about;"; }
  void ShowKeypool(bool shown) override { log += shown ? "keypool shown;" : "keypool hidden;"; }
  void ChooseKeypoolFile() override { log += "choose keypool;"; }
  void ArrangeMinimised() override { log += "arrange;"; }
  // The log holds the enum's integer, which the tests expect as Cut 0, Copy 1, Paste 2 and
  // SelectAll 3.
  void EditText(TextEdit edit) override { log += "text " + std::to_string(int(edit)) + ";"; }
  // Tool and lock are kept here, so the tool rows can read and change them without writing to the
  // log.
  TDesignTool Tool() const override { return tool; }
  bool ToolLocked() const override { return locked; }
  void SetTool(TDesignTool t) override { tool = t; }
  void SetToolLocked(bool l) override { locked = l; }

  // Runs an action's command as a click leaves it checked (or not).
  void run(ActionId id, bool checked, DesignSurface* surface = nullptr, KeyboardDocument* keyboard = nullptr) {
    // This object serves as all five command targets. Surface and keyboard are null unless a
    // design window is given.
    const ActionInfo& action = ActionInfoOf(id);
    action.run(CommandTargets{*this, *this, *this, *this, *this, surface, keyboard}, action, checked);
  }

  std::string log;
  TDesignTool tool = dtSelect;
  bool locked = false;
};

// With no design window, rows missing from the map must write nothing. This covers View, Zoom, New
// page and every tool row, which change only tool and locked.
TEST(Actions, EachRowRunsItsCommandOnWhatIsCurrent) {
  // Without a design window the Edit commands edit the text field with the
  // focus, and View, Zoom and New page do nothing.
  const std::map<ActionId, std::string> expected = {
      {ActionId::FileNew, "new;"}, {ActionId::FileOpen, "open;"}, {ActionId::FileSave, "save;"},
      {ActionId::FileSaveAs, "save as;"}, {ActionId::FileClose, "close;"}, {ActionId::FileRun, "run;"},
      {ActionId::FileCloseRuntime, "close runtime;"}, {ActionId::FileSetKeypool, "choose keypool;"},
      {ActionId::FileExit, "exit;"}, {ActionId::EditCut, "text 0;"}, {ActionId::EditCopy, "text 1;"},
      {ActionId::EditPaste, "text 2;"}, {ActionId::EditSelectAll, "text 3;"},
      {ActionId::ViewShowKeypool, "keypool shown;"}, {ActionId::ViewOptions, "options;"},
      {ActionId::HelpContents1, "help;"}, {ActionId::WindowArrange1, "arrange;"}, {ActionId::HelpAbout, "about;"}};
  for (const ActionInfo& action : DesignerActions()) {
    // A fresh target per row keeps each log down to that row's own command.
    RecordingTargets targets;
    targets.tool = dtLabel;
    targets.run(action.id, true);
    const auto it = expected.find(action.id);
    EXPECT_EQ(targets.log, it == expected.end() ? "" : it->second) << action.name;
  }
}

TEST_F(DesignerTest, ActionRowsActOnTheDesignWindowTheyAreGiven) {
  RecordingTargets targets;
  // Zoom300 sets factor 3, and ZoomIn then steps it by one to 4.
  targets.run(ActionId::Zoom300, false, doc_.get(), doc_.get());
  EXPECT_EQ(doc_->Zoom(), 3);
  targets.run(ActionId::ZoomIn, false, doc_.get(), doc_.get());
  EXPECT_EQ(doc_->Zoom(), 4);
  // Run with checked false, the grid ends hidden; run with checked true, regions end shown.
  targets.run(ActionId::ViewShowGrid, false, doc_.get(), doc_.get());
  EXPECT_FALSE(doc_->GetKeyboard()->GetShowGrid());
  targets.run(ActionId::ViewShowRegions, true, doc_.get(), doc_.get());
  EXPECT_TRUE(doc_->ShowRegions());
  // Copy copies the design window's selection, not a text field's.
  targets.run(ActionId::EditCopy, false, doc_.get(), doc_.get());
  // Nothing is logged because EditText, the text-field path, was never called.
  EXPECT_EQ(targets.log, "");
}

TEST(Actions, ChoosingTheCurrentToolAgainLocksOrUnlocksIt) {
  // The steps run in order on one target, so each expectation depends on the tool and lock the
  // step before left.
  RecordingTargets targets;
  // Another tool becomes current unlocked; the current one again locks it,
  // a third time unlocks it.
  const std::pair<ActionId, std::pair<TDesignTool, bool>> steps[] = {
      {ActionId::ToolsKey, {dtKey, false}},        {ActionId::ToolsKey, {dtKey, true}},
      {ActionId::ToolsKey, {dtKey, false}},        {ActionId::ToolsKey, {dtKey, true}},
      {ActionId::ToolsPanel, {dtPanel, false}},    {ActionId::ToolsPageControl, {dtPageControl, false}},
      {ActionId::ToolsSelect, {dtSelect, false}}};
  // The row name is streamed into failure messages so a failing step can be told apart from the
  // others.
  for (const auto& [action, expected] : steps) {
    targets.run(action, true);
    EXPECT_EQ(targets.tool, expected.first) << ActionInfoOf(action).name;
    EXPECT_EQ(targets.locked, expected.second) << ActionInfoOf(action).name;
  }
  // Select keeps the lock as it is.
  targets.locked = true;
  // With the lock set by hand, choosing Select leaves it set.
  targets.run(ActionId::ToolsSelect, true);
  EXPECT_TRUE(targets.locked);
}

TEST(Actions, EnableRulesOverTheStatesThatMatter) {
  // Each state is a copy of an earlier one with a field or two changed. For example, onePage is
  // onePanel with the page flag added, and several is empty with three objects selected.
  ActionContext none;
  ActionContext empty;  // a keyboard window with nothing selected
  empty.keyboardActive = empty.surfaceActive = empty.keyboardWindow = true;
  ActionContext oneKey = empty;
  oneKey.selectionCount = 1;
  ActionContext onePanel = oneKey;
  onePanel.singleSelectedIsSurface = true;
  ActionContext onePage = onePanel;
  onePage.singleSelectedIsPageOrPageControl = true;
  ActionContext several = empty;
  several.selectionCount = 3;
  ActionContext edit;  // a text field of another window has the focus
  edit.editFocused = true;

  // Each string has one character per state, in the order of `states`, with '1' meaning enabled.
  // For example, EditPaste "0001101" with text on the clipboard is enabled for one panel, one page
  // and edit focus only.
  struct Row {
    const char* action;
    // none, empty, one key, one panel, one page, several, edit focused;
    // each without and with text on the clipboard.
    const char* without;
    const char* with;
  };
  const Row rows[] = {
      {"FileNew", "1111111", "1111111"},       {"FileSave", "0111110", "0111110"},
      {"FileRun", "0111110", "0111110"},       {"EditCut", "0011111", "0011111"},
      {"EditCopy", "0011111", "0011111"},      {"EditDelete", "0011111", "0011111"},
      {"EditPaste", "0000000", "0001101"},     {"EditSelectAll", "0111111", "0111111"},
      {"ZoomIn", "0111111", "0111111"},        {"Zoom800", "0111111", "0111111"},
      {"ToolsNewPage", "0000100", "0000100"},  {"EditUndo", "0000000", "0000000"},
      {"ViewShowGrid", "1111111", "1111111"},  {"ToolsKey", "1111111", "1111111"},
      {"FileCloseRuntime", "0000000", "0000000"},
  };
  // This order must match the columns of `rows`.
  const ActionContext states[] = {none, empty, oneKey, onePanel, onePage, several, edit};
  for (const Row& row : rows) {
    const ActionInfo* info = FindAction(row.action);
    ASSERT_NE(info, nullptr) << row.action;
    for (int clip = 0; clip < 2; ++clip)
      for (int i = 0; i < 7; ++i) {
        ActionContext c = states[i];
        // Each state is checked twice, once without and once with clipboard text.
        c.clipboardHasText = clip == 1;
        EXPECT_EQ(ActionEnabled(*info, c), (clip ? row.with : row.without)[i] == '1')
            << row.action << " state " << i << " clipboard " << clip;
      }
  }
  ActionContext undoable = empty;
  // canUndo alone enables Undo, and it does not enable Redo.
  undoable.canUndo = true;
  EXPECT_TRUE(ActionEnabled(*FindAction("EditUndo"), undoable));
  EXPECT_FALSE(ActionEnabled(*FindAction("EditRedo"), undoable));
  ActionContext running;
  // A running runtime enables CloseRuntime even with no window.
  running.runtimeRunning = true;
  EXPECT_TRUE(ActionEnabled(*FindAction("FileCloseRuntime"), running));
}

TEST(Actions, TableHoldsCaptionsShortcutsAndTwoPartHints) {
  const ActionInfo& redo = ActionInfoOf(ActionId::EditRedo);
  EXPECT_EQ(redo.caption, "&Redo");
  EXPECT_EQ(redo.shortcut, "Shift+Ctrl+Z");
  // A two-part hint splits into a short and a long part. A hint with only one part, like "Help
  // Contents", is its own long hint.
  EXPECT_EQ(ShortHint(redo.hint), "Redo");
  EXPECT_EQ(LongHint(redo.hint), "Cancel the last undo action");
  EXPECT_EQ(LongHint("Help Contents"), "Help Contents");
  EXPECT_EQ(ZoomOfCaption(ActionInfoOf(ActionId::Zoom300).caption), 3);
  // A caption with no readable factor, such as "&x00%", gives 1.
  EXPECT_EQ(ZoomOfCaption("&x00%"), 1);
  // Every name in the menus and tool bars is an action.
  for (const MenuDef& m : DesignerMenus())
    for (std::string_view item : m.items)
      if (item != "-" && item != "<" && item.front() != '>') EXPECT_NE(FindAction(item), nullptr) << item;
  // Tool bar items skip only "-" separators, whereas the menu items above also skip "<" and
  // anything starting with '>'.
  for (auto* bar : {&MainToolBar(), &ToolsToolBar()})
    for (std::string_view item : *bar)
      if (item != "-") EXPECT_NE(FindAction(item), nullptr) << item;
}

TEST(Actions, ToolCursorsRiseByAHundredWhenLockedExceptSelectAndKeypool) {
  // Each pair is the cursor when unlocked and when locked. For example, Key goes from 1 to 101,
  // while Select (0) and Keypool (51) stay the same.
  const std::map<TDesignTool, std::pair<int, int>> expected = {
      {dtSelect, {0, 0}},   {dtKey, {1, 101}},    {dtLabel, {2, 102}},  {dtImage, {3, 103}},
      {dtIndicator, {4, 104}}, {dtKeypool, {51, 51}}, {dtRegion, {5, 105}}, {dtPanel, {6, 106}},
      {dtPageControl, {7, 107}}};
  for (const auto& [tool, cursors] : expected) {
    EXPECT_EQ(ToolCursor(tool, false), cursors.first) << int(tool);
    EXPECT_EQ(ToolCursor(tool, true), cursors.second) << int(tool);
  }
  // The keypool tool has no action of its own and is reported under ToolsSelect.
  EXPECT_EQ(ToolActionName(dtKeypool), "ToolsSelect");
  EXPECT_EQ(ToolClassName(dtPageControl), "TqnKBPageControl");
}

TEST(HelpContexts, MenusHaveTheirOwnContextsAndEachContextAPageOfTheGuide) {
  // Menu captions are looked up with their '&' included. Names not known give 10000.
  EXPECT_EQ(HelpContextOf("&Tools"), 10260);
  EXPECT_EQ(HelpContextOf("keypool"), 10400);
  EXPECT_EQ(HelpContextOf("anything else"), 10000);
  EXPECT_EQ(HelpPage(10260), "tools");
  EXPECT_EQ(HelpPage(18000), "caption-editor");
  // Context 0 and unknown contexts fall back to the index page.
  EXPECT_EQ(HelpPage(0), "index");
  EXPECT_EQ(HelpPage(99999), "index");
  // Every page a context names is shipped, and every link between the
  // pages leads to one.
  const std::filesystem::path guide = std::filesystem::path(CLAVO_SOURCE_DIR) / "designer" / "shipped" / "guide";
  // "index" is added by hand because HelpPage falls back to it.
  std::vector<std::string> pages = {"index"};
// CLAVO_HELP_PAGES calls the given macro once per (context, page) pair; this definition collects
// the pages.
#define CLAVO_TEST_PAGE(context, page) pages.push_back(page);
  CLAVO_HELP_PAGES(CLAVO_TEST_PAGE)
#undef CLAVO_TEST_PAGE
  for (const std::string& page : pages) EXPECT_TRUE(std::filesystem::exists(guide / (page + ".html"))) << page;
  // The regex captures an href target up to a quote or '#', so anchors are dropped before the file
  // is checked. A bare "#..." link does not match.
  const std::regex link("href=\"([^\"#]+)");
  for (const auto& entry : std::filesystem::directory_iterator(guide)) {
    // Every file in the guide directory is scanned, and each target is resolved against the guide
    // directory.
    const std::string text = readFile(entry.path().string());
    for (auto it = std::sregex_iterator(text.begin(), text.end(), link); it != std::sregex_iterator(); ++it)
      EXPECT_TRUE(std::filesystem::exists(guide / (*it)[1].str())) << entry.path() << ": " << (*it)[1];
  }
}

}  // namespace
}  // namespace clavo::designer
