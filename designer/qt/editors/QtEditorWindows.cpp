#include "editors/QtEditorWindows.h"

#include "MainWindow.h"

namespace clavo::designer {

// The editing windows are not built yet: each request does nothing.
void QtEditorWindows::OpenCaptionEditor(model::TqnKBControl&, model::TqnKBCaptionList&) {}
void QtEditorWindows::OpenIndicatorEditor(model::TqnKBKeyboard&) {}
void QtEditorWindows::OpenKeystrokeEditor(model::TqnKBKey&) {}
bool QtEditorWindows::EditSound(model::TqnKBSound&) { return false; }
ScriptEditorAccess* QtEditorWindows::GetScriptEditor() { return nullptr; }

}  // namespace clavo::designer
