#pragma once
// The designer's commands: one row per action with its caption, shortcut,
// two-part hint ("short|long") and the rule that enables or checks it while
// the program is idle. Menus and tool bars are built from these rows.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clavo::designer {

// Update steps of the actions.
enum class UpdateRule {
  None,  // always enabled, no update step
  Platform,  // the platform's standard action
  AlwaysActive,
  KeyboardActive,
  RuntimeActive,
  SurfaceActive,
  ObjectsSelected,
  TargetSelected,
  UndoActive,
  RedoActive,
  PageControlActive,
  ViewShowGridUpdate,
  ViewSnapToGridUpdate,
  ViewShowRegionsUpdate,
};

// X(name, caption, shortcut, hint, rule, checkable)
#define CLAVO_DESIGNER_ACTIONS(X)                                                                              \
  X(FileNew, "&New", "Ctrl+N", "New|Create a new keyboard file", AlwaysActive, false)                         \
  X(FileOpen, "&Open...", "Ctrl+O", "Open|Open keyboard file", AlwaysActive, false)                           \
  X(FileSave, "&Save", "Ctrl+S", "Save|Save current keyboard file", KeyboardActive, false)                     \
  X(FileSaveAs, "Save &as...", "", "Save As|Saves the current file with a new name", KeyboardActive, false)   \
  X(FileClose, "&Close", "", "Close|Close current keyboard file", KeyboardActive, false)                       \
  X(FileRun, "&Run", "Ctrl+R", "Run file|Run the current keyboard file", KeyboardActive, false)               \
  X(FileCloseRuntime, "Close r&untime", "", "Close runtime|Close the Tapdeck", RuntimeActive, false)           \
  X(FileSetKeypool, "Set &keypool...", "", "Set Keypool|Select a keypool file to use", AlwaysActive, false)    \
  X(FileExit, "E&xit", "", "Exit|Quits the application", Platform, false)                                     \
  X(EditUndo, "&Undo", "Ctrl+Z", "Undo|Reverts the last action", UndoActive, false)                            \
  X(EditRedo, "&Redo", "Shift+Ctrl+Z", "Redo|Cancel the last undo action", RedoActive, false)                  \
  X(EditCut, "Cu&t", "Ctrl+X", "Cut|Cuts the selection and puts it on the Clipboard", ObjectsSelected, false) \
  X(EditCopy, "&Copy", "Ctrl+C", "Copy|Copies the selection and puts it on the Clipboard", ObjectsSelected,   \
    false)                                                                                                     \
  X(EditPaste, "&Paste", "Ctrl+V", "Paste|Inserts Clipboard contents", TargetSelected, false)                 \
  X(EditSelectAll, "Select &all", "Ctrl+A", "Select All|Selects all objects", SurfaceActive, false)           \
  X(EditDelete, "&Delete", "", "Delete|Erases the selection", ObjectsSelected, false)                         \
  X(ViewShowGrid, "Show &grid", "", "Show grid|Show grid on keyboards", ViewShowGridUpdate, true)             \
  X(ViewSnapToGrid, "&Snap to grid", "", "Snap to grid|Move and size objects according to the grid",          \
    ViewSnapToGridUpdate, true)                                                                                \
  X(ViewShowRegions, "Show &regions", "", "Show regions|Show or hide region objects", ViewShowRegionsUpdate,   \
    true)                                                                                                      \
  X(ViewShowKeypool, "Show &keypool", "", "Show keypool|Show or hide the keypool panel", None, true)           \
  X(ViewOptions, "&Options...", "", "Options|Display program options dialog", None, false)                    \
  X(ZoomIn, "Zoom &in", "Ctrl+I", "Zoom in|Enlarge the view of the current window", SurfaceActive, false)     \
  X(ZoomOut, "Zoom &out", "Ctrl+U", "Zoom out|Reduce the zoom for the current window", SurfaceActive, false)  \
  X(Zoom100, "&100%", "Ctrl+1", "Zoom 100%|Zoom to actual size", SurfaceActive, false)                        \
  X(Zoom200, "&200%", "Ctrl+2", "Zoom 200%|Zoom to 200% size", SurfaceActive, false)                          \
  X(Zoom300, "&300%", "Ctrl+3", "Zoom 300%|Zoom to 300% size", SurfaceActive, false)                          \
  X(Zoom400, "&400%", "Ctrl+4", "Zoom 400%|Zoom to 400% size", SurfaceActive, false)                          \
  X(Zoom500, "&500%", "Ctrl+5", "Zoom 500%|Zoom to 500% size", SurfaceActive, false)                          \
  X(Zoom600, "&600%", "Ctrl+6", "Zoom 600%|Zoom to 600% size", SurfaceActive, false)                          \
  X(Zoom700, "&700%", "Ctrl+7", "Zoom 700%|Zoom to 700% size", SurfaceActive, false)                          \
  X(Zoom800, "&800%", "Ctrl+8", "Zoom 800%|Zoom to 800% size", SurfaceActive, false)                          \
  X(ToolsSelect, "&Select tool", "", "Select tool|Use this tool to select objects", AlwaysActive, true)       \
  X(ToolsKey, "&Key tool", "", "Key tool|Use this tool to create key objects", AlwaysActive, true)            \
  X(ToolsLabel, "&Label tool", "", "Label tool|Use this tool to create labels", AlwaysActive, true)           \
  X(ToolsImage, "&Image tool", "", "Image tool|Use this tool to create image objects", AlwaysActive, true)    \
  X(ToolsIndicator, "In&dicator tool", "", "Indicator tool|Use this tool to create indicators", AlwaysActive, \
    true)                                                                                                      \
  X(ToolsRegion, "&Region", "", "Region tool|Use this tool to create a new region object", AlwaysActive, true) \
  X(ToolsPanel, "&Panel tool", "", "Panel tool|Use this tool to create a new panel object", AlwaysActive,     \
    true)                                                                                                      \
  X(ToolsPageControl, "Page &control tool", "",                                                              \
    "Page control tool|Use this tool to create a new page control object", AlwaysActive, true)               \
  X(ToolsNewPage, "New pa&ge", "",                                                                             \
    "Create new page|Create a new page in a page control (select a page control to activate)",                \
    PageControlActive, false)                                                                                  \
  X(HelpContents1, "&Contents", "", "Help Contents", Platform, false)                                         \
  X(WindowArrange1, "&Arrange", "", "", Platform, false)                                                      \
  X(HelpAbout, "About...", "", "", None, false)

enum class ActionId {
#define CLAVO_ACTION_ENUM(name, caption, shortcut, hint, rule, checkable) name,
  CLAVO_DESIGNER_ACTIONS(CLAVO_ACTION_ENUM)
#undef CLAVO_ACTION_ENUM
};

struct ActionInfo {
  ActionId id;
  std::string_view name;
  std::string_view caption;
  std::string_view shortcut;  // Qt's portable text, "" for none
  std::string_view hint;
  UpdateRule rule;
  bool checkable;
};

const std::vector<ActionInfo>& DesignerActions();
const ActionInfo& ActionInfoOf(ActionId id);
const ActionInfo* FindAction(std::string_view name);
// The long part of a hint: the text after the first "|", or all of it.
std::string_view LongHint(std::string_view hint);
std::string_view ShortHint(std::string_view hint);

// What the update steps look at.
struct ActionContext {
  bool keyboardActive = false;  // GetActiveKeyboard gives a keyboard window
  bool runtimeRunning = false;  // the preview link is open
  bool surfaceActive = false;   // the active child is a design surface window
  bool keyboardWindow = false;  // ... and it is a keyboard window
  bool editFocused = false;     // a text-edit control has the focus
  int selectionCount = 0;
  bool singleSelectedIsSurface = false;
  bool singleSelectedIsPageOrPageControl = false;
  bool clipboardHasText = false;
  bool canUndo = false;
  bool canRedo = false;
  bool childWindows = false;
};

// Whether an action is enabled in the context; Platform actions are
// enabled, except Arrange without child windows.
bool ActionEnabled(const ActionInfo& action, const ActionContext& context);

// The menus: (menu caption, action names with "-" separators, a submenu as
// ">caption" ... "<").
struct MenuDef {
  std::string_view caption;
  std::vector<std::string_view> items;
};
const std::vector<MenuDef>& DesignerMenus();
const std::vector<std::string_view>& MainToolBar();
const std::vector<std::string_view>& ToolsToolBar();

// The zoom of a Zoom100 ... Zoom800 caption: its second character as a
// number, 1 when it is not one.
int ZoomOfCaption(std::string_view caption);
// Undo's or Redo's caption with the name of the step it takes ("&Undo"
// and "Move" give "&Undo Move"); without a name, the caption alone.
std::string UndoCaption(std::string_view caption, const std::string& stepName);

}  // namespace clavo::designer
