#pragma once
// The sound dialog on Qt: Play centred above a bar with Load, Clear, OK and
// Cancel; the open dialog goes through the designer's dialog service.
#include <QDialog>

#include "clavo/designer/editors/SoundEditor.h"

class QPushButton;

namespace clavo::designer {

class SoundEditorDialog : public QDialog {
  Q_OBJECT
 public:
  SoundEditorDialog(DesignerUi& ui, QWidget* parent);

  SoundEditor& Editor() { return editor_; }
  // Shows the dialog modally; true when it closed with OK.
  bool Execute() { return exec() == QDialog::Accepted; }

  QPushButton* PlayButton() const { return play_; }
  QPushButton* LoadButton() const { return load_; }
  QPushButton* ClearButton() const { return clear_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  SoundEditor editor_;
  DesignerUi& ui_;
  QWidget* bottom_ = nullptr;
  QPushButton* play_ = nullptr;
  QPushButton* load_ = nullptr;
  QPushButton* clear_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace clavo::designer
