// The dialogs of the property editors on Qt.
#include "clavo/designlib/qt/QtDialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "clavo/designlib/qt/FontConvert.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/FileRead.h"
#include "clavo/platform/Graphic.h"
#include "clavo/qt/QtConvert.h"

namespace clavo::designlib::qt {

namespace {

// The bottom panel of both editors: 33 pixels high, OK and Cancel at the
// right, room for more buttons at the left.
QHBoxLayout* bottomPanel(QDialog* dialog, QVBoxLayout* main, int minWidth) {
  // A fixed-height child widget holds the row. The row is returned so callers can insert their own
  // buttons at index 0 and 1, ahead of the stretch. The stretch then pushes OK and Cancel to the
  // right edge.
  auto* panel = new QWidget(dialog);
  panel->setFixedHeight(33);
  panel->setMinimumWidth(minWidth);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(4, 2, 4, 2);
  row->addStretch(1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, panel);
  // accept() is virtual, so OK runs the subclass's accept(), which writes the edited data back
  // before closing.
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  row->addWidget(buttons);
  main->addWidget(panel);
  return row;
}

}  // namespace

void QtDialogs::ShowMessage(const std::string& text) {
  QMessageBox::information(parent_, QString(), QString::fromStdString(text));
}

bool QtDialogs::ExecuteFont(model::TFont& font) {
  bool ok = false;
  // The dialog opens on the model's current font. On Cancel, ok stays false and the model font is
  // left untouched.
  QFont chosen = QFontDialog::getFont(&ok, toQFont(font), parent_, QString(), QFontDialog::DontUseNativeDialog);
  if (ok) copyQFont(chosen, font);
  return ok;
}

// The list is written only by the dialog's accept(), so the result is true exactly when it was
// changed through OK.
bool QtDialogs::EditStrings(model::TStrings& lines) {
  StringsEditDialog dialog(parent_);
  dialog.setLines(&lines);
  return dialog.exec() == QDialog::Accepted;
}

bool QtDialogs::EditPicture(model::TPicture& picture) {
  PictureEditDialog dialog(parent_);
  dialog.setPicture(&picture);
  return dialog.exec() == QDialog::Accepted;
}

std::vector<AnsiString> QtDialogs::ScreenFonts() {
  std::vector<AnsiString> out;
  // Each installed family is converted to the model's string type, in the order the font database
  // lists them.
  for (const QString& family : QFontDatabase::families()) out.push_back(clavo::qt::toAnsi(family));
  return out;
}

// ---- strings editor ----

StringsEditDialog::StringsEditDialog(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setWindowTitle("Strings editor");
  resize(313, 285);
  setMinimumHeight(125);
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);
  memo_ = new QPlainTextEdit(this);
  main->addWidget(memo_, 1);
  QHBoxLayout* row = bottomPanel(this, main, 250);
  wrap_ = new QCheckBox("Wordwrap", this);
  // The box is checked before the toggled connection exists, so no signal reaches the lambda. That
  // is why applyWrap(true) is called explicitly at the end of the constructor.
  wrap_->setChecked(true);
  row->insertWidget(0, wrap_);
  connect(wrap_, &QCheckBox::toggled, this, [this](bool on) {
    applyWrap(on);
    memo_->setFocus();
  });
  applyWrap(true);
}

void StringsEditDialog::applyWrap(bool on) {
  memo_->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  // The vertical bar shows in both modes. The horizontal bar shows only when lines do not wrap.
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo_->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
}

void StringsEditDialog::setLines(model::TStrings* lines) {
  lines_ = lines;
  QStringList text;
  if (lines)
    for (const AnsiString& l : lines->lines()) text << clavo::qt::fromAnsi(l);
  // The memo gets a copy joined with '\n'. A null list leaves the memo empty, and accept() then
  // writes nothing.
  memo_->setPlainText(text.join('\n'));
}

void StringsEditDialog::accept() {
  if (lines_) {
    model::TStrings copy;
    QString text = memo_->toPlainText();
    // An empty memo yields an empty list, not a single empty line, since splitting an empty text
    // would give one empty string. The new list is built apart and assigned in one step.
    if (!text.isEmpty())
      for (const QString& l : text.split('\n')) copy.Add(clavo::qt::toAnsi(l));
    lines_->Assign(copy);
  }
  QDialog::accept();
}

// ---- picture editor ----

PictureEditDialog::PictureEditDialog(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setWindowTitle("Picture editor");
  resize(354, 329);
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);
  view_ = new QLabel(this);
  view_->setAlignment(Qt::AlignCenter);
  view_->setMinimumHeight(100);
  main->addWidget(view_, 1);
  QHBoxLayout* row = bottomPanel(this, main, 340);
  auto* load = new QPushButton("Load", this);
  auto* clearButton = new QPushButton("Clear", this);
  // Enter in this dialog presses Clear, not OK.
  clearButton->setDefault(true);  // Enter clears
  row->insertWidget(0, load);
  row->insertWidget(1, clearButton);
  connect(clearButton, &QPushButton::clicked, this, &PictureEditDialog::clear);
  connect(load, &QPushButton::clicked, this, [this] {
    // A cancelled file dialog returns an empty path and nothing happens. A failed load is reported
    // in a warning box, and the shown image stays as it was.
    QString path = QFileDialog::getOpenFileName(this, QString(), QString(), "Pictures (*.bmp *.ico);;All files (*)",
                                                nullptr, QFileDialog::DontUseNativeDialog);
    std::string error;
    if (!path.isEmpty() && !loadFile(path, &error))
      QMessageBox::warning(this, QString(), QString::fromStdString(error));
  });
}

void PictureEditDialog::setPicture(model::TPicture* picture) {
  picture_ = picture;
  // image_ is a working copy. The caller's picture changes only in accept(), so Cancel discards
  // any Load or Clear.
  if (picture) image_.Assign(*picture);
  showImage();
}

bool PictureEditDialog::loadFile(const QString& path, std::string* error) {
  std::string bytes;
  try {
    // A read failure is turned into a false result carrying the exception's message.
    bytes = readFile(path.toStdString(), FileKind::Picture);
  } catch (const Exception& e) {
    if (error) *error = e.message();
    return false;
  }
  // The format message is set before the checks, so every false return below carries it. On
  // success it is still set, but callers show it only on false.
  if (error) *error = "Unknown picture file format";
  GraphicKind kind = GraphicKind::None;
  // The kind is chosen from the leading bytes alone. Two bytes 'B','M' make a bitmap; the four
  // bytes listed below make an icon. The file must also be longer than the bytes it is checked
  // against.
  if (bytes.size() > 2 && bytes[0] == 'B' && bytes[1] == 'M')
    kind = GraphicKind::Bitmap;
  else if (bytes.size() > 4 && bytes.compare(0, 4, std::string("\0\0\1\0", 4)) == 0)
    kind = GraphicKind::Icon;
  // A file with a recognised header that still decodes to an empty graphic is rejected as well,
  // and image_ is left unchanged.
  if (kind == GraphicKind::None || Graphic::fromFileBytes(kind, bytes).isEmpty()) return false;
  // The class name is stored along with the raw file bytes; the bytes are moved, not copied.
  image_.SetGraphic(kind == GraphicKind::Bitmap ? "TBitmap" : "TIcon", std::move(bytes));
  showImage();
  return true;
}

void PictureEditDialog::clear() {
  image_.Clear();
  showImage();
}

void PictureEditDialog::showImage() {
  QImage image;
  // An empty picture, or one that fails to decode, leaves a null image, and the label then shows
  // no pixmap.
  if (!image_.Empty()) image = clavo::qt::decodeGraphic(Graphic::fromPictureData(image_.DataBytes()));
  view_->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

void PictureEditDialog::accept() {
  // With no target picture set, OK simply closes.
  if (picture_) picture_->Assign(image_);
  QDialog::accept();
}

}  // namespace clavo::designlib::qt
