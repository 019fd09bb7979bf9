#pragma once
// TfrmOptions: the modal options dialog. It edits a private copy of the
// designer options; Apply copies the copy over the options, OK applies and
// closes, Cancel drops what was not applied. The script-editor page lists
// the script languages, with New, Rename and Delete, the five editor fonts
// and the language settings frame.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <optional>
#include <string>

#include "clavo/designer/DesignerOptions.h"
#include "options/LanguageSettingsFrame.h"

namespace clavo::designer {

class DesignerUi;
class MainWindow;

class OptionsDialog : public QDialog {
  Q_OBJECT
 public:
  OptionsDialog(DesignerUi& ui, QWidget* owner);
  // Binds the dialog to the options and fills it from a copy of them.
  void SetOptions(TDesignerOptions* options);
  void Apply();

  // Asked for a language name (preset given); nothing when cancelled. By
  // default the language name dialog.
  std::function<std::optional<AnsiString>(const AnsiString&)> AskLanguageName;
  // The font dialog; true when the font was changed.
  std::function<bool(model::TFont&)> ChooseFont;

  // The controls, for the window's users and tests.
  QCheckBox* cbShowKeypool;
  QCheckBox* cbPersistentKeypool;
  QLineEdit* edtKeypoolFile;
  QPushButton* sbKeypoolFile;
  QCheckBox* cbKeyboardShowGrid;
  QCheckBox* cbKeyboardSnapToGrid;
  QCheckBox* cbCaptionShowGrid;
  QCheckBox* cbCaptionSnapToGrid;
  QComboBox* cbCaptionZoom;
  QComboBox* cbLanguage;
  QPushButton *btnNew, *btnRename, *btnDelete, *btnApply, *btnOk, *btnCancel;
  // "..." buttons of the fonts, in the order normal, keyword, comment,
  // number, string.
  QPushButton* fontButtons[5];
  LanguageSettingsFrame* fmeLanguageSettings;

 private:
  void fillLanguages();
  int addLanguageEntry(TLanguageSettings* settings);
  void selectLanguage(int index);
  TLanguageSettings* selectedSettings() const;
  void newLanguage();
  void renameLanguage();
  void deleteLanguage();
  void chooseKeypoolFile();
  void bindCheck(QCheckBox* box, void (TDesignerOptions::*set)(bool));

  DesignerUi& ui_;
  TDesignerOptions* options_ = nullptr;
  TDesignerOptions copy_{nullptr};
};

// The Options command: the dialog on the main window's options, then the
// script editor takes the new fonts and looks its language up again.
void RunOptionsCommand(MainWindow& main);

}  // namespace clavo::designer
