#pragma once
// TfrmLanguageName: asks for the name of a script language; OK is enabled
// only while the name is not empty.
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <string>

namespace clavo::designer {

class LanguageNameDialog : public QDialog {
  Q_OBJECT
 public:
  explicit LanguageNameDialog(QWidget* owner);
  const std::string& LanguageName() const { return name_; }
  void SetLanguageName(const std::string& name);
  // Shows the dialog modally; on OK the entered name is in LanguageName.
  bool Execute();

  QLineEdit& NameEdit() { return *edtName_; }
  QPushButton& OkButton() { return *ok_; }

 private:
  std::string name_;
  QLineEdit* edtName_;
  QPushButton* ok_;
};

}  // namespace clavo::designer
