#include "editors/QtEditorWindows.h"

#include "MainWindow.h"
#include "scripts/ScriptEditorWindow.h"

namespace clavo::designer {

// The editing windows are not built yet: each request does nothing.
void QtEditorWindows::OpenCaptionEditor(model::TqnKBControl&, model::TqnKBCaptionList&) {}
void QtEditorWindows::OpenIndicatorEditor(model::TqnKBKeyboard&) {}
void QtEditorWindows::OpenKeystrokeEditor(model::TqnKBKey&) {}
bool QtEditorWindows::EditSound(model::TqnKBSound&) { return false; }
ScriptEditorAccess* QtEditorWindows::GetScriptEditor() { return ScriptEditorOf(main_); }

}  // namespace clavo::designer
