/*
 * Builds the Sound editor tool dialog, whose buttons drive its SoundEditor member. Load asks the
 * DesignerUi for a file name first. OK and Cancel only close the dialog. Play and the button bar
 * are in no layout of the dialog, so resizeEvent places both by hand on every resize.
 */
#include "editors/SoundEditorDialog.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace clavo::designer {

SoundEditorDialog::SoundEditorDialog(DesignerUi& ui, QWidget* parent) : QDialog(parent), ui_(ui) {
  setObjectName("frmSoundEditor");
  setWindowTitle("Sound editor");
  setWindowFlags(Qt::Tool);
  setMinimumHeight(120);
  resize(300, 120);
  play_ = new QPushButton("Play", this);
  // No layout sizes Play, so it takes its hinted size once here and keeps it.
  play_->adjustSize();
  bottom_ = new QWidget(this);
  auto* row = new QHBoxLayout(bottom_);
  load_ = new QPushButton("Load", bottom_);
  clear_ = new QPushButton("Clear", bottom_);
  ok_ = new QPushButton("OK", bottom_);
  cancel_ = new QPushButton("Cancel", bottom_);
  for (QPushButton* b : {load_, clear_}) row->addWidget(b);
  row->addStretch(1);
  for (QPushButton* b : {ok_, cancel_}) row->addWidget(b);
  ok_->setDefault(true);
  connect(play_, &QPushButton::clicked, this, [this] { editor_.Play(); });
  connect(load_, &QPushButton::clicked, this, [this] {
    // No path, for example when the open dialog is cancelled, means nothing is loaded.
    if (const std::optional<std::string> path = ui_.OpenFileName(SoundEditor::OpenRequest()))
      editor_.Load(*path, ui_);
  });
  connect(clear_, &QPushButton::clicked, this, [this] { editor_.Clear(); });
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void SoundEditorDialog::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  const int barHeight = bottom_->sizeHint().height();
  // The bar spans the full width along the bottom at its hinted height.
  bottom_->setGeometry(0, height() - barHeight, width(), barHeight);
  // Play keeps its size, centred above the bar.
  play_->move((width() - play_->width()) / 2, (height() - barHeight - play_->height()) / 2);
}

}  // namespace clavo::designer
