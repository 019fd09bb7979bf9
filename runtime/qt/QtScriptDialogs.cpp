/*
 * Shows the script's modal message and input boxes with Qt. The message box decodes an integer
 * style into buttons, icon and default button, and maps the pressed button back to a number. Both
 * methods always return S_OK.
 */
#include "QtScriptDialogs.h"

#include <QInputDialog>
#include <QMessageBox>

#include "clavo/scripting/ApplicationExceptions.h"

namespace clavo::runtime {

namespace {

// An empty title falls back to the application title.
QString titleOr(const std::u16string& title) {
  return QString::fromStdU16String(title.empty() ? scripting::ApplicationTitle() : title);
}

}  // namespace

// Only the seven buttons the style sets can produce get a number; any other result of exec gives
// 0.
std::int32_t QtScriptDialogs::answerOf(int qtButton) {
  switch (qtButton) {
    case QMessageBox::Ok: return 1;
    case QMessageBox::Cancel: return 2;
    case QMessageBox::Abort: return 3;
    case QMessageBox::Retry: return 4;
    case QMessageBox::Ignore: return 5;
    case QMessageBox::Yes: return 6;
    case QMessageBox::No: return 7;
    default: return 0;
  }
}

com::HRESULT QtScriptDialogs::MessageBox(const std::u16string& prompt, std::int32_t buttons,
                                         const std::u16string& title, std::int32_t* result) {
  // The button set is the style's low four bits, the icon the next four,
  // the default button the four after those.
  static const QMessageBox::StandardButtons sets[] = {
      QMessageBox::Ok,
      QMessageBox::Ok | QMessageBox::Cancel,
      QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
      QMessageBox::Yes | QMessageBox::No,
      QMessageBox::Retry | QMessageBox::Cancel,
  };
  static const QMessageBox::StandardButton order[][3] = {
      {QMessageBox::Ok},
      {QMessageBox::Ok, QMessageBox::Cancel},
      {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore},
      {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel},
      {QMessageBox::Yes, QMessageBox::No},
      {QMessageBox::Retry, QMessageBox::Cancel},
  };
  // A button set above 5 falls back to set 0 (OK alone). For example, style 0x123 gives set 3
  // (Yes, No, Cancel), the question icon and default index 1, which is No.
  const int set = (buttons & 0xF) < 6 ? (buttons & 0xF) : 0;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (buttons & 0xF0) {
    case 0x10: icon = QMessageBox::Critical; break;
    case 0x20: icon = QMessageBox::Question; break;
    case 0x30: icon = QMessageBox::Warning; break;
    case 0x40: icon = QMessageBox::Information; break;
  }
  QMessageBox box(icon, titleOr(title), QString::fromStdU16String(prompt), sets[set]);
  const int defaultIndex = (buttons >> 8) & 0xF;
  // Rows are padded with NoButton. An index past a row's buttons, such as index 1 of set 0, leaves
  // Qt's own default.
  if (defaultIndex < 3 && order[set][defaultIndex] != QMessageBox::NoButton)
    box.setDefaultButton(order[set][defaultIndex]);
  const int answer = box.exec();
  // The result pointer may be null; the box is shown either way.
  if (result) *result = answerOf(answer);
  return com::S_OK;
}

com::HRESULT QtScriptDialogs::InputBox(const std::u16string& prompt, const std::u16string& title,
                                       const std::u16string& defaultText, std::u16string* text, bool* cancelled) {
  bool ok = false;
  const QString value = QInputDialog::getText(nullptr, titleOr(title), QString::fromStdU16String(prompt),
                                              QLineEdit::Normal, QString::fromStdU16String(defaultText), &ok);
  if (cancelled) *cancelled = !ok;
  // A cancelled box always yields empty text, whatever was typed.
  if (text) *text = ok ? value.toStdU16String() : std::u16string();
  return com::S_OK;
}

}  // namespace clavo::runtime
