#pragma once
// The designer's commands: one row per action with its caption, shortcut,
// two-part hint ("short|long"), the rule that enables or checks it while
// the program is idle and the command it runs. Menus and tool bars are
// built from these rows.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clavo/designer/ActionCommands.h"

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

// X(name, caption, shortcut, hint, rule, checkable, command run)
#define CLAVO_DESIGNER_ACTIONS(X)                                                                                    \
  X(FileNew, "&New", "Ctrl+N", "New|Create a new keyboard file", AlwaysActive, false, NewKeyboard)                   \
  X(FileOpen, "&Open...", "Ctrl+O", "Open|Open keyboard file", AlwaysActive, false, OpenKeyboard)                    \
  X(FileSave, "&Save", "Ctrl+S", "Save|Save current keyboard file", KeyboardActive, false, SaveKeyboard)             \
  X(FileSaveAs, "Save &as...", "", "Save As|Saves the current file with a new name", KeyboardActive, false,          \
    SaveKeyboardAs)                                                                                                  \
  X(FileClose, "&Close", "", "Close|Close current keyboard file", KeyboardActive, false, CloseKeyboard)              \
  X(FileRun, "&Run", "Ctrl+R", "Run file|Run the current keyboard file", KeyboardActive, false, RunKeyboard)         \
  X(FileCloseRuntime, "Close r&untime", "", "Close runtime|Close the Tapdeck", RuntimeActive, false, CloseRuntime)   \
  X(FileSetKeypool, "Set &keypool...", "", "Set Keypool|Select a keypool file to use", AlwaysActive, false,          \
    ChooseKeypool)                                                                                                   \
  X(FileExit, "E&xit", "", "Exit|Quits the application", Platform, false, Exit)                                      \
  X(EditUndo, "&Undo", "Ctrl+Z", "Undo|Reverts the last action", UndoActive, false, Undo)                            \
  X(EditRedo, "&Redo", "Shift+Ctrl+Z", "Redo|Cancel the last undo action", RedoActive, false, Redo)                  \
  X(EditCut, "Cu&t", "Ctrl+X", "Cut|Cuts the selection and puts it on the Clipboard", ObjectsSelected, false, Cut)   \
  X(EditCopy, "&Copy", "Ctrl+C", "Copy|Copies the selection and puts it on the Clipboard", ObjectsSelected, false,   \
    Copy)                                                                                                            \
  X(EditPaste, "&Paste", "Ctrl+V", "Paste|Inserts Clipboard contents", TargetSelected, false, Paste)                 \
  X(EditSelectAll, "Select &all", "Ctrl+A", "Select All|Selects all objects", SurfaceActive, false, SelectAll)       \
  X(EditDelete, "&Delete", "", "Delete|Erases the selection", ObjectsSelected, false, DeleteSelection)               \
  X(ViewShowGrid, "Show &grid", "", "Show grid|Show grid on keyboards", ViewShowGridUpdate, true, ShowGrid)          \
  X(ViewSnapToGrid, "&Snap to grid", "", "Snap to grid|Move and size objects according to the grid",                 \
    ViewSnapToGridUpdate, true, SnapToGrid)                                                                          \
  X(ViewShowRegions, "Show &regions", "", "Show regions|Show or hide region objects", ViewShowRegionsUpdate, true,   \
    ShowRegions)                                                                                                     \
  X(ViewShowKeypool, "Show &keypool", "", "Show keypool|Show or hide the keypool panel", None, true, ShowKeypool)    \
  X(ViewOptions, "&Options...", "", "Options|Display program options dialog", None, false, ShowOptions)              \
  X(ZoomIn, "Zoom &in", "Ctrl+I", "Zoom in|Enlarge the view of the current window", SurfaceActive, false, ZoomIn)    \
  X(ZoomOut, "Zoom &out", "Ctrl+U", "Zoom out|Reduce the zoom for the current window", SurfaceActive, false,         \
    ZoomOut)                                                                                                         \
  X(Zoom100, "&100%", "Ctrl+1", "Zoom 100%|Zoom to actual size", SurfaceActive, false, ZoomTo)                       \
  X(Zoom200, "&200%", "Ctrl+2", "Zoom 200%|Zoom to 200% size", SurfaceActive, false, ZoomTo)                         \
  X(Zoom300, "&300%", "Ctrl+3", "Zoom 300%|Zoom to 300% size", SurfaceActive, false, ZoomTo)                         \
  X(Zoom400, "&400%", "Ctrl+4", "Zoom 400%|Zoom to 400% size", SurfaceActive, false, ZoomTo)                         \
  X(Zoom500, "&500%", "Ctrl+5", "Zoom 500%|Zoom to 500% size", SurfaceActive, false, ZoomTo)                         \
  X(Zoom600, "&600%", "Ctrl+6", "Zoom 600%|Zoom to 600% size", SurfaceActive, false, ZoomTo)                         \
  X(Zoom700, "&700%", "Ctrl+7", "Zoom 700%|Zoom to 700% size", SurfaceActive, false, ZoomTo)                         \
  X(Zoom800, "&800%", "Ctrl+8", "Zoom 800%|Zoom to 800% size", SurfaceActive, false, ZoomTo)                         \
  X(ToolsSelect, "&Select tool", "", "Select tool|Use this tool to select objects", AlwaysActive, true, SelectTool)  \
  X(ToolsKey, "&Key tool", "", "Key tool|Use this tool to create key objects", AlwaysActive, true, StepTool)         \
  X(ToolsLabel, "&Label tool", "", "Label tool|Use this tool to create labels", AlwaysActive, true, StepTool)        \
  X(ToolsImage, "&Image tool", "", "Image tool|Use this tool to create image objects", AlwaysActive, true, StepTool) \
  X(ToolsIndicator, "In&dicator tool", "", "Indicator tool|Use this tool to create indicators", AlwaysActive,        \
    true, StepTool)                                                                                                  \
  X(ToolsRegion, "&Region", "", "Region tool|Use this tool to create a new region object", AlwaysActive, true,       \
    StepTool)                                                                                                        \
  X(ToolsPanel, "&Panel tool", "", "Panel tool|Use this tool to create a new panel object", AlwaysActive, true,      \
    StepTool)                                                                                                        \
  X(ToolsPageControl, "Page &control tool", "",                                                                      \
    "Page control tool|Use this tool to create a new page control object", AlwaysActive, true, StepTool)             \
  X(ToolsNewPage, "New pa&ge", "",                                                                                   \
    "Create new page|Create a new page in a page control (select a page control to activate)", PageControlActive,    \
    false, NewPage)                                                                                                  \
  X(HelpContents1, "&Contents", "", "Help Contents", Platform, false, ShowHelp)                                      \
  X(WindowArrange1, "&Arrange", "", "", Platform, false, ArrangeMinimised)                                           \
  X(HelpAbout, "About...", "", "", None, false, ShowAbout)

enum class ActionId {
#define CLAVO_ACTION_ENUM(name, caption, shortcut, hint, rule, checkable, run) name,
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
  ActionHandler run;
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
