/*
 * Runs the designer's menu and toolbar commands. Each command takes the targets, the action row
 * and, for a checkable action, its new checked state, and forwards to the document list, keypool,
 * frame, tool box, window list or active design surface. Commands that need a surface do nothing
 * without one, except cut, copy, paste and select all, which fall back to text editing in the
 * focused edit control. RunReportingErrors wraps a command so that a thrown error ends up in an
 * error message box rather than with the caller.
 */
#include "clavo/designer/ActionCommands.h"

#include "clavo/designer/Actions.h"
#include "clavo/designer/DesignSurface.h"
#include "clavo/designer/DesignerUi.h"
#include "clavo/designer/KeyboardDocument.h"
#include "clavo/platform/Error.h"

namespace clavo::designer {

// Only Exception and std::exception are caught and shown; any other thrown type still reaches the
// caller.
void RunReportingErrors(DesignerUi& ui, const std::function<void()>& run) {
  try {
    run();
  } catch (const Exception& e) {
    ui.MessageBox(e.message(), BoxKind::Error, BoxButtons::Ok);
  } catch (const std::exception& e) {
    ui.MessageBox(e.what(), BoxKind::Error, BoxButtons::Ok);
  }
}

namespace commands {

void NewKeyboard(const Targets& t, const ActionInfo&, bool) { t.documents.NewDocument(); }
void OpenKeyboard(const Targets& t, const ActionInfo&, bool) { t.documents.OpenDocument(); }
void SaveKeyboard(const Targets& t, const ActionInfo&, bool) { t.documents.SaveDocument(); }
void SaveKeyboardAs(const Targets& t, const ActionInfo&, bool) { t.documents.SaveDocumentAs(); }
void CloseKeyboard(const Targets& t, const ActionInfo&, bool) { t.documents.CloseDocument(); }
void RunKeyboard(const Targets& t, const ActionInfo&, bool) { t.documents.RunDocument(); }
void CloseRuntime(const Targets& t, const ActionInfo&, bool) { t.documents.CloseRuntime(); }
void ChooseKeypool(const Targets& t, const ActionInfo&, bool) { t.keypool.ChooseKeypoolFile(); }
void Exit(const Targets& t, const ActionInfo&, bool) { t.frame.Exit(); }

void Undo(const Targets& t, const ActionInfo&, bool) {
  if (t.surface) t.surface->Commands().UndoCommand();
}

void Redo(const Targets& t, const ActionInfo&, bool) {
  if (t.surface) t.surface->Commands().RedoCommand();
}

void Cut(const Targets& t, const ActionInfo&, bool) {
  // The order below matters: hidden objects leave the selection first, so the copy and the delete
  // that follows work on the same objects, and copying must precede the delete or nothing would be
  // left to copy.
  if (!t.surface) return t.windows.EditText(TextEdit::Cut);
  t.surface->Selection().DropHidden();
  t.surface->Clipboard().Copy();
  t.surface->Commands().DeleteObject("Cut");
}

void Copy(const Targets& t, const ActionInfo&, bool) {
  if (t.surface)
    t.surface->Clipboard().Copy();
  else
    t.windows.EditText(TextEdit::Copy);
}

void Paste(const Targets& t, const ActionInfo&, bool) {
  if (t.surface)
    t.surface->Clipboard().Paste();
  else
    t.windows.EditText(TextEdit::Paste);
}

void SelectAll(const Targets& t, const ActionInfo&, bool) {
  if (t.surface)
    t.surface->Commands().SelectAll();
  else
    t.windows.EditText(TextEdit::SelectAll);
}

void DeleteSelection(const Targets& t, const ActionInfo&, bool) {
  if (t.surface) t.surface->Commands().DeleteObject();
}

// The checked state of the toggle action is applied directly to the surface.
void ShowGrid(const Targets& t, const ActionInfo&, bool checked) {
  if (t.surface) t.surface->GetSurface()->SetShowGrid(checked);
}

void SnapToGrid(const Targets& t, const ActionInfo&, bool checked) {
  if (t.surface) t.surface->GetSurface()->SetSnapToGrid(checked);
}

// Region display is set on the keyboard, so this needs a keyboard target rather than a surface.
void ShowRegions(const Targets& t, const ActionInfo&, bool checked) {
  if (t.keyboard) t.keyboard->SetShowRegions(checked);
}

void ShowKeypool(const Targets& t, const ActionInfo&, bool checked) { t.keypool.ShowKeypool(checked); }
void ShowOptions(const Targets& t, const ActionInfo&, bool) { t.frame.ShowOptions(); }

// The zoom factor steps by one in each direction.
void ZoomIn(const Targets& t, const ActionInfo&, bool) {
  if (t.surface) t.surface->SetZoom(t.surface->Zoom() + 1);
}

void ZoomOut(const Targets& t, const ActionInfo&, bool) {
  if (t.surface) t.surface->SetZoom(t.surface->Zoom() - 1);
}

// The factor comes from the action's caption through ZoomOfCaption.
void ZoomTo(const Targets& t, const ActionInfo& action, bool) {
  if (t.surface) t.surface->SetZoom(ZoomOfCaption(action.caption));
}

void SelectTool(const Targets& t, const ActionInfo&, bool) { t.tools.SetTool(dtSelect); }

// The tool is found by matching the action name against each tool's action name; no match leaves
// dtSelect.
void StepTool(const Targets& t, const ActionInfo& action, bool) {
  TDesignTool tool = dtSelect;
  for (int i = 0; i < kDesignToolCount; ++i)
    if (ToolActionName(TDesignTool(i)) == action.name) tool = TDesignTool(i);
  // Read before SetTool, which would otherwise make it always true. Choosing the current unlocked
  // tool locks it, choosing it again unlocks it, and choosing any other tool leaves it unlocked.
  const bool wasCurrent = t.tools.Tool() == tool;
  t.tools.SetTool(tool);
  t.tools.SetToolLocked(wasCurrent && !t.tools.ToolLocked());
}

void NewPage(const Targets& t, const ActionInfo&, bool) {
  if (t.keyboard) t.keyboard->NewPage();
}

void ArrangeMinimised(const Targets& t, const ActionInfo&, bool) { t.windows.ArrangeMinimised(); }
void ShowHelp(const Targets& t, const ActionInfo&, bool) { t.frame.ShowHelpContents(); }
void ShowAbout(const Targets& t, const ActionInfo&, bool) { t.frame.ShowAbout(); }

}  // namespace commands
}  // namespace clavo::designer
