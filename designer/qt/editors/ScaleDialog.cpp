/*
 * Builds the Scale object dialog and runs it on a design window's selection. Each entry the user
 * types in is remembered in typing_. When that entry is left, exitTyped hands its text to the
 * ScaleRatio's exit step for that entry and rewrites all three entries from the ratio. SetObject
 * or SetObjects seeds the ratio and chooses which rows show, so one of them comes before exec.
 * RunScaleDialog scales the selection by the ratio's multiplier and divisor once OK is pressed.
 */
#include "editors/ScaleDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "clavo/designer/DesignSurface.h"

namespace clavo::designer {

ScaleDialog::ScaleDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("frmScale");
  setWindowTitle("Scale object");
  auto* column = new QVBoxLayout(this);
  // Builds one label-and-entry row in the column and stores the new entry through the reference.
  // It returns the row so that the width and height rows can be hidden as a whole.
  auto entry = [this, column](const char* label, QLineEdit*& edit) {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(label, row));
    edit = new QLineEdit(row);
    layout->addWidget(edit);
    column->addWidget(row);
    return row;
  };
  entry("Scale to (%):", scale_);
  widthRow_ = entry("Object width:", width_);
  heightRow_ = entry("Object height:", height_);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  ok_ = new QPushButton("OK", this);
  auto* cancel = new QPushButton("Cancel", this);
  ok_->setDefault(true);
  bottom->addWidget(ok_);
  bottom->addWidget(cancel);
  column->addLayout(bottom);
  for (QLineEdit* edit : {scale_, width_, height_}) {
    // textEdited fires only on the user's typing, never on setText, so showTexts rewriting the
    // entries does not mark any of them as typed in.
    connect(edit, &QLineEdit::textEdited, this, [this, edit] { typing_ = edit; });
    // editingFinished also fires when focus merely passes through an entry; the typing_ check
    // keeps the exit step to entries that were really typed in.
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
      if (typing_ == edit) exitTyped();
    });
  }
  // The entry being typed in is left first, so its exit step counts.
  connect(ok_, &QPushButton::clicked, this, [this] {
    // Because exitTyped clears typing_, the editingFinished raised by this focus change and the
    // direct call below run the exit step only once between them.
    ok_->setFocus();
    exitTyped();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ScaleDialog::exitTyped() {
  QLineEdit* edit = typing_;
  // Cleared before the exit step, so a second call with nothing typed since falls through to the
  // plain return and leaves the texts alone.
  typing_ = nullptr;
  if (edit == scale_) ratio_.ScaleExit(scale_->text().toStdString());
  else if (edit == width_) ratio_.WidthExit(width_->text().toStdString());
  else if (edit == height_) ratio_.HeightExit(height_->text().toStdString());
  else return;
  showTexts();
}

void ScaleDialog::showTexts() {
  scale_->setText(QString::fromStdString(ratio_.ScaleText()));
  width_->setText(QString::fromStdString(ratio_.WidthText()));
  height_->setText(QString::fromStdString(ratio_.HeightText()));
}

void ScaleDialog::SetObject(int width, int height) {
  ratio_.SetObject(width, height);
  widthRow_->show();
  heightRow_->show();
  showTexts();
  // Both dimension rows show here, so the fixed height is 168, against 104 when SetObjects hides
  // them.
  setFixedSize(191 + 60, 168);
}

void ScaleDialog::SetObjects() {
  ratio_.SetObjects();
  widthRow_->hide();
  heightRow_->hide();
  // The hidden entries are also disabled, so neither can take focus or be typed in.
  width_->setEnabled(false);
  height_->setEnabled(false);
  showTexts();
  setFixedSize(191 + 60, 104);
}

void RunScaleDialog(QWidget* parent, DesignSurface& window) {
  const std::vector<model::TControl*> selection = window.Selection().Objects();
  // With nothing selected no dialog opens.
  if (selection.empty()) return;
  ScaleDialog dialog(parent);
  if (selection.size() == 1)
    dialog.SetObject(selection[0]->Width(), selection[0]->Height());
  else
    dialog.SetObjects();
  // Cancel leaves the selection untouched.
  if (dialog.exec() != QDialog::Accepted) return;
  ScaleSelection(window, dialog.Ratio().Multiplier(), dialog.Ratio().Divisor());
}

}  // namespace clavo::designer
