#pragma once
// TfrmLanguageName: asks for the name of a script language; OK is enabled
// only while the name is not empty.
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "clavo/platform/CodePage.h"

namespace clavo::designer {

class LanguageNameDialog : public QDialog {
  Q_OBJECT
 public:
  explicit LanguageNameDialog(QWidget* owner);
  const AnsiString& LanguageName() const { return name_; }
  void SetLanguageName(const AnsiString& name);
  // Shows the dialog modally; on OK the entered name is in LanguageName.
  bool Execute();

  QLineEdit& NameEdit() { return *edtName_; }
  QPushButton& OkButton() { return *ok_; }

 private:
  AnsiString name_;
  QLineEdit* edtName_;
  QPushButton* ok_;
};

}  // namespace clavo::designer
