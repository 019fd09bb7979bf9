/*
 * Builds the designer's action table and the menu and toolbar layouts that name its actions. The
 * rows are expanded once from the CLAVO_DESIGNER_ACTIONS list into a static vector in list order,
 * and ActionInfoOf indexes that vector by the numeric ActionId. Hints are split at '|' into a
 * short and a long part. ActionEnabled decides enabling from an ActionContext snapshot according
 * to each action's update rule. Besides action names, the layouts hold "-" entries and, in the
 * View menu, a ">&Zoom" … "<" pair around the zoom steps.
 */
#include "clavo/designer/Actions.h"

namespace clavo::designer {

const std::vector<ActionInfo>& DesignerActions() {
  static const std::vector<ActionInfo> actions = {
#define CLAVO_ACTION_ROW(name, caption, shortcut, hint, rule, checkable, run) \
  {ActionId::name, #name, caption, shortcut, hint, UpdateRule::rule, checkable, &commands::run},
      CLAVO_DESIGNER_ACTIONS(CLAVO_ACTION_ROW)
#undef CLAVO_ACTION_ROW
  };
  return actions;
}

// at() throws for an id past the end of the table.
const ActionInfo& ActionInfoOf(ActionId id) { return DesignerActions().at(size_t(id)); }

// Linear search by name; the first match wins, and nullptr means no action has that name.
const ActionInfo* FindAction(std::string_view name) {
  for (const ActionInfo& a : DesignerActions())
    if (a.name == name) return &a;
  return nullptr;
}

// "Save|Save the keyboard" gives "Save the keyboard" here and "Save" from ShortHint; a hint
// without '|' is returned whole by both.
std::string_view LongHint(std::string_view hint) {
  const size_t bar = hint.find('|');
  return bar == std::string_view::npos ? hint : hint.substr(bar + 1);
}

std::string_view ShortHint(std::string_view hint) { return hint.substr(0, hint.find('|')); }

bool ActionEnabled(const ActionInfo& action, const ActionContext& c) {
  // A focused edit control counts like an active surface for the rules that also allow text
  // editing.
  const bool surfaceOrEdit = c.surfaceActive || c.editFocused;
  switch (action.rule) {
    case UpdateRule::None:
    case UpdateRule::AlwaysActive:
    case UpdateRule::ViewShowGridUpdate:
    case UpdateRule::ViewSnapToGridUpdate:
    case UpdateRule::ViewShowRegionsUpdate:
      return true;
    case UpdateRule::Platform:
      // Of the Platform actions, only WindowArrange1 depends on there being child windows.
      return action.id != ActionId::WindowArrange1 || c.childWindows;
    case UpdateRule::KeyboardActive:
      return c.keyboardActive;
    case UpdateRule::RuntimeActive:
      return c.runtimeRunning;
    case UpdateRule::SurfaceActive:
      return surfaceOrEdit;
    case UpdateRule::ObjectsSelected:
      return (c.surfaceActive && c.selectionCount > 0) || c.editFocused;
    case UpdateRule::TargetSelected:
      // Pasting needs clipboard text and a target: either exactly one selected object that is a
      // surface, or a focused edit control.
      return c.clipboardHasText &&
             ((c.surfaceActive && c.selectionCount == 1 && c.singleSelectedIsSurface) || c.editFocused);
    case UpdateRule::UndoActive:
      return c.surfaceActive && c.canUndo;
    case UpdateRule::RedoActive:
      return c.surfaceActive && c.canRedo;
    case UpdateRule::PageControlActive:
      // Unlike the rules above, a focused edit control does not enable this one.
      return c.keyboardWindow && c.selectionCount == 1 && c.singleSelectedIsPageOrPageControl;
  }
  // Reached only for a rule value outside the listed enumerators.
  return false;
}

const std::vector<MenuDef>& DesignerMenus() {
  static const std::vector<MenuDef> menus = {
      {"&File", {"FileNew", "FileOpen", "FileSave", "FileSaveAs", "FileClose", "-", "FileRun", "FileCloseRuntime",
                 "-", "FileSetKeypool", "-", "FileExit"}},
      {"&Edit", {"EditUndo", "EditRedo", "-", "EditCut", "EditCopy", "EditPaste", "-", "EditSelectAll", "EditDelete"}},
      {"&View", {"ViewShowGrid", "ViewSnapToGrid", "ViewShowRegions", "-", ">&Zoom", "ZoomIn", "ZoomOut", "-",
                 "Zoom100", "Zoom200", "Zoom300", "Zoom400", "Zoom500", "Zoom600", "Zoom700", "Zoom800", "<", "-",
                 "ViewShowKeypool", "-", "ViewOptions"}},
      {"&Tools", {"ToolsSelect", "ToolsKey", "ToolsLabel", "ToolsImage", "ToolsIndicator", "ToolsRegion",
                  "ToolsPanel", "ToolsPageControl", "-", "ToolsNewPage"}},
      {"&Window", {"WindowArrange1", "-"}},
      {"&Help", {"HelpContents1", "-", "HelpAbout"}},
  };
  return menus;
}

const std::vector<std::string_view>& MainToolBar() {
  static const std::vector<std::string_view> items = {
      "FileNew",  "FileOpen",     "FileSave",       "FileSaveAs",      "-",      "FileRun",  "FileCloseRuntime",
      "-",        "EditUndo",     "EditRedo",       "EditCut",         "EditCopy", "EditPaste", "-",
      "ViewShowGrid", "ViewSnapToGrid", "ViewShowRegions", "ViewShowKeypool", "-", "ZoomIn", "ZoomOut", "-",
      "FileExit"};
  return items;
}

const std::vector<std::string_view>& ToolsToolBar() {
  static const std::vector<std::string_view> items = {"ToolsSelect", "ToolsKey",   "ToolsLabel",       "ToolsImage",
                                                      "ToolsIndicator", "ToolsRegion", "ToolsPanel",
                                                      "ToolsPageControl", "-",     "ToolsNewPage"};
  return items;
}

// "&Undo" with step "Move" gives "&Undo Move"; an empty step name leaves the caption unchanged.
std::string UndoCaption(std::string_view caption, const std::string& stepName) {
  std::string text(caption);
  if (!stepName.empty()) text += " " + stepName;
  return text;
}

// Only the second character counts: "&300 %" gives 3. Captions shorter than two characters, or
// with a non-digit there, give 1, so factors run from 1 to 9.
int ZoomOfCaption(std::string_view caption) {
  if (caption.size() < 2 || caption[1] < '0' || caption[1] > '9') return 1;
  return caption[1] - '0';
}

}  // namespace clavo::designer
