/*
 * Carries out the designer's box, dialog and clipboard requests with Qt. Every box or dialog first
 * passes through dialogParent, which hides the splash and uses the frame as parent only once the
 * frame is visible. File dialogs turn the designer's bar-separated filter string into Qt name
 * filters and keep the default suffix in step with the chosen filter. Text crosses between the
 * designer's strings and QString through fromAnsi and toAnsi, while paths and URLs use QString's
 * standard string conversions. A busy counter kept by SetBusy decides whether a message box puts
 * up the arrow cursor.
 */
#include "QtDesignerUi.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>

#include "clavo/platform/CodePage.h"
#include "clavo/qt/QtConvert.h"

namespace clavo::designer {

namespace {

// Returns the first selected path, or nullopt when the dialog is cancelled or selects nothing;
// open mode accepts only an existing file, save mode any name.
std::optional<std::string> runFileDialog(QWidget* parent, const FileDialogRequest& r, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent, clavo::qt::fromAnsi(r.title));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  const QStringList filters = QtFilterList(r.filter);
  dialog.setNameFilters(filters);
  // filterIndex counts from 1: with two filters, index 2 selects filters[1]; 0 or an index past
  // the end leaves the dialog's own choice.
  if (r.filterIndex >= 1 && r.filterIndex <= filters.size()) dialog.selectNameFilter(filters[r.filterIndex - 1]);
  // A name typed without an extension takes the one of the type chosen.
  auto suffixFor = [&](const QString& chosen) {
    const QString own = FilterExtension(chosen);
    dialog.setDefaultSuffix(own.isEmpty() ? clavo::qt::fromAnsi(r.defaultExtension) : own);
  };
  // Set once for the filter chosen at start and again whenever the user picks another: "Keyboard
  // files (*.clavo)" gives "clavo", while a filter with several patterns falls back to the
  // request's defaultExtension.
  suffixFor(dialog.selectedNameFilter());
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, suffixFor);
  if (!r.fileName.empty()) dialog.selectFile(QString::fromStdString(r.fileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first().toStdString();
}
}  // namespace

QStringList QtFilterList(const std::string& filter) {
  const QStringList parts = clavo::qt::fromAnsi(filter).split('|');
  QStringList out;
  // The string alternates description and pattern, so it is read in pairs; a last description with
  // no pattern after it is dropped. Example: "Text|*.kbt" gives "Text (*.kbt)".
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    // "Keyboard files (*.clavo)" already names its pattern.
    out << (parts[i].contains('(') ? parts[i] : parts[i] + " (" + parts[i + 1] + ")");
  }
  return out;
}

QString FilterExtension(const QString& filter) {
  // "Keyboard text files (*.kbt)" names one pattern of the form "*.ext".
  static const QRegularExpression one(QStringLiteral("\\(\\*\\.([A-Za-z0-9]+)\\)$"));
  const QRegularExpressionMatch m = one.match(filter);
  return m.hasMatch() ? m.captured(1) : QString();
}

QWidget* QtDesignerUi::dialogParent() {
  if (splash_) splash_->hide();
  // A window not shown yet (the frame while it is being built) would hold
  // the box back with it: the box then stands alone.
  return parent_ && parent_->isVisible() ? parent_ : nullptr;
}

BoxAnswer QtDesignerUi::MessageBox(const std::string& text, BoxKind kind, BoxButtons buttons) {
  QWidget* parent = dialogParent();
  // Both CRLF pairs and lone CRs become a single "\n", so each line break shows once.
  const QString shown = QString::fromStdString(text).replace("\r\n", "\n").replace('\r', '\n');
  const QString title = QApplication::applicationName();
  // A box during long work shows the ordinary cursor.
  struct Arrow {
    bool on;
    explicit Arrow(bool busy) : on(busy) {
      if (on) QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~Arrow() {
      if (on) QApplication::restoreOverrideCursor();
    }
  } arrow(busy_ > 0);
  if (buttons == BoxButtons::YesNo) {
    // Escape answers No.
    return QMessageBox::question(parent, title, shown, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
                   QMessageBox::Yes
               ? BoxAnswer::Yes
               : BoxAnswer::No;
  }
  if (buttons == BoxButtons::YesNoCancel) {
    const auto a = QMessageBox::question(parent, title, shown,
                                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Any answer other than Yes or No, Cancel included, maps to Cancel.
    return a == QMessageBox::Yes ? BoxAnswer::Yes : a == QMessageBox::No ? BoxAnswer::No : BoxAnswer::Cancel;
  }
  if (kind == BoxKind::Error)
    QMessageBox::critical(parent, title, shown);
  else
    QMessageBox::information(parent, title, shown);
  return BoxAnswer::Ok;
}

std::optional<std::string> QtDesignerUi::OpenFileName(const FileDialogRequest& request) {
  return runFileDialog(dialogParent(), request, QFileDialog::AcceptOpen);
}

std::optional<std::string> QtDesignerUi::SaveFileName(const FileDialogRequest& request) {
  return runFileDialog(dialogParent(), request, QFileDialog::AcceptSave);
}

std::optional<Color> QtDesignerUi::ChooseColor(Color initial) {
  const QColor c = QColorDialog::getColor(qt::toQColor(initial), dialogParent());
  if (!c.isValid()) return std::nullopt;
  // Packs red into the low byte, green into the next and blue into the third: pure blue (0,0,255)
  // becomes 0xFF0000.
  return Color(uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16);
}

bool QtDesignerUi::ClipboardHasText() const {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  return data && data->hasText();
}

std::string QtDesignerUi::ClipboardText() const { return clavo::qt::toAnsi(QApplication::clipboard()->text()).bytes(); }

void QtDesignerUi::SetClipboardText(const std::string& text) { QApplication::clipboard()->setText(clavo::qt::fromAnsi(text)); }

void QtDesignerUi::SetBusy(bool busy) {
  // Calls nest: each SetBusy(true) pushes a wait cursor and each SetBusy(false) pops one, so busy_
  // counts the open pairs that MessageBox checks.
  busy_ += busy ? 1 : -1;
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

bool QtDesignerUi::OpenUrl(const std::string& url) {
  return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

}  // namespace clavo::designer
