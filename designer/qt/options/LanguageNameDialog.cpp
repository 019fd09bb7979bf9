/*
 * Asks for a script language name, with OK disabled while the entry is empty. SetLanguageName
 * stores a name and shows it. Execute runs the dialog modally and, on OK only, converts the
 * entry's text back into the stored name. On Cancel the stored name keeps its earlier value.
 */
#include "options/LanguageNameDialog.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QDialogButtonBox>

#include "clavo/platform/CodePage.h"
#include "clavo/qt/QtConvert.h"

namespace clavo::designer {

LanguageNameDialog::LanguageNameDialog(QWidget* owner) : QDialog(owner) {
  setObjectName("frmLanguageName");
  setWindowTitle("Set script language name");
  setMinimumSize(225, 135);
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel("The language name must match the name expected by the ActiveScript engine", this);
  text->setWordWrap(true);
  layout->addWidget(text);
  edtName_ = new QLineEdit(this);
  edtName_->setObjectName("edtName");
  layout->addWidget(edtName_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  // OK starts disabled. The textChanged connection below also fires for the setText in
  // SetLanguageName, so a non-empty preset name enables it.
  ok_->setEnabled(false);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(edtName_, &QLineEdit::textChanged, this, [this](const QString& t) { ok_->setEnabled(!t.isEmpty()); });
}

void LanguageNameDialog::SetLanguageName(const AnsiString& name) {
  name_ = name;
  edtName_->setText(clavo::qt::fromAnsi(name));
}

bool LanguageNameDialog::Execute() {
  if (exec() != QDialog::Accepted) return false;
  // Only an accepted dialog replaces name_; Cancel returns false with the previous name kept.
  name_ = clavo::qt::toAnsi(edtName_->text());
  return true;
}

}  // namespace clavo::designer
