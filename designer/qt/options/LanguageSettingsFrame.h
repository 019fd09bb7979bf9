#pragma once
// TfmeLanguageSettings: one language's settings on three pages (constants,
// replacement strings, editor scripts). Edits reach the settings object
// when the focus leaves the pages, or when the dialog writes them back.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "clavo/designlib/qt/ScriptEdit.h"
#include "clavo/designlib/script/Tokenizer.h"

namespace clavo::designer {

class TLanguageSettings;

class LanguageSettingsFrame : public QWidget {
  Q_OBJECT
 public:
  explicit LanguageSettingsFrame(QWidget* parent = nullptr);
  ~LanguageSettingsFrame() override;
  // Shows the settings (none: fields cleared, pages disabled).
  void SetSettings(TLanguageSettings* settings);
  // The fields into the settings shown.
  void WriteBack();

  QTabWidget& Pages() { return *pcLanguageSettings_; }
  QPlainTextEdit& Keywords() { return *memKeywords_; }
  QLineEdit& ProcString() { return *edtProc_; }
  designlib::qt::TScriptEdit& EditorScript() { return *editorScript_; }

 private:
  TLanguageSettings* settings_ = nullptr;
  QTabWidget* pcLanguageSettings_;
  QLineEdit* edtStringDelimiters_;
  QPlainTextEdit* memKeywords_;
  QPlainTextEdit* memComments_;
  QLineEdit* edtProc_;
  QLineEdit* edtPrototype_;
  QPlainTextEdit* memProcBlock_;
  QLineEdit* edtParmDelimiter_;
  designlib::TqnParser scriptParser_;
  designlib::qt::TScriptEdit* editorScript_;
};

}  // namespace clavo::designer
