#pragma once
// The main window's editing windows: opens the caption, indicator and
// keystroke editors as children of the main window (found again by what they
// edit), the modal sound dialog, and the script editor.
#include "clavo/designer/EditorWindows.h"

namespace clavo::designer {

class MainWindow;

class QtEditorWindows : public EditorWindows {
 public:
  explicit QtEditorWindows(MainWindow& main) : main_(main) {}
  void OpenCaptionEditor(model::TqnKBControl& object, model::TqnKBCaptionList& list) override;
  void OpenIndicatorEditor(model::TqnKBKeyboard& keyboard) override;
  void OpenKeystrokeEditor(model::TqnKBKey& key) override;
  bool EditSound(model::TqnKBSound& sound) override;
  ScriptEditorAccess* GetScriptEditor() override;
  // Before a keyboard window saves on closing: its open caption, keystroke
  // and indicator editors write back what they hold.
  void ApplyEditorsOf(model::TqnKBKeyboard& keyboard);

 private:
  MainWindow& main_;
};

}  // namespace clavo::designer
