#pragma once
// TfrmScriptEditor: the designer's single script editor, a child window of
// the main window that shows the script of the active keyboard window in a
// colouring TScriptEdit, with the caret position and the editor-script
// error notice in its status bar. Its logic is ScriptEditorLogic; the
// inspector's event rows reach it as ScriptEditorAccess.
#include <QLabel>
#include <QMdiSubWindow>
#include <memory>

#include "clavo/designer/EditorWindows.h"
#include "clavo/designer/scripts/ScriptEditorLogic.h"
#include "clavo/designlib/qt/QtDockForm.h"
#include "clavo/designlib/qt/ScriptEdit.h"
#include "clavo/designlib/script/Tokenizer.h"

namespace clavo::designer {

class MainWindow;
class TDesignerOptions;

class ScriptEditorWindow : public QMdiSubWindow, public ScriptEditView, public ScriptEditorAccess {
  Q_OBJECT
 public:
  ScriptEditorWindow(TDesignerOptions& options, std::vector<AnsiString>& debugLines, QWidget* parent = nullptr);
  ~ScriptEditorWindow() override;

  ScriptEditorLogic& Logic() { return *logic_; }
  designlib::qt::TScriptEdit& Edit() { return *memScript_; }
  QLabel& CaretPanel() { return *caretPanel_; }
  QLabel& NoticePanel() { return *noticePanel_; }
  // The window as the layout saver sees it.
  designlib::qt::QtDockForm& Dock() { return dock_; }
  // Takes the five editor fonts of the options.
  void ApplyEditorFonts();

  // ScriptEditorAccess
  model::TqnKBKeyboard* EditedKeyboard() const override { return logic_->Keyboard(); }
  std::vector<std::string> GetProcList(const std::vector<std::string>& params) override;
  void GotoProcedure(const std::vector<std::string>& params, const std::string& name) override;
  void Show() override;

  // ScriptEditView
  std::vector<AnsiString> Lines() const override;
  void ShowLines(const std::vector<AnsiString>& lines) override;
  void AppendLines(const std::vector<AnsiString>& lines) override;
  void PutCaret(int line, int column) override;
  void SetColouring(const TLanguageSettings* settings) override;
  void SetErrorNotice(const std::string& text) override;

 protected:
  // Closing writes the text back and hides the window: it lives as long as
  // the main window.
  void closeEvent(QCloseEvent* e) override;

 private:
  void caretMoved();

  TDesignerOptions& options_;
  designlib::TqnParser parser_;
  designlib::qt::TScriptEdit* memScript_;
  QLabel* caretPanel_;
  QLabel* noticePanel_;
  std::unique_ptr<ScriptEditorLogic> logic_;
  designlib::qt::QtDockForm dock_{this};
};

// The main window's script editor, created on first use (the active child
// window stays active).
ScriptEditorWindow* ScriptEditorOf(MainWindow& main);
// The script editor when it exists, else nullptr.
ScriptEditorWindow* ExistingScriptEditor(MainWindow& main);

}  // namespace clavo::designer
