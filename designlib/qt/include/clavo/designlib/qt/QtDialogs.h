#pragma once
// The Qt side of the Dialogs service: message boxes, Qt's own font dialog,
// the "Strings editor" and "Picture editor" dialogs, and the installed
// font families.
#include <QDialog>

#include <string>

#include "clavo/designlib/Dialogs.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;

namespace clavo::designlib::qt {

class QtDialogs : public Dialogs {
 public:
  explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void ShowMessage(const std::string& text) override;
  bool ExecuteFont(model::TFont& font) override;
  bool EditStrings(model::TStrings& lines) override;
  bool EditPicture(model::TPicture& picture) override;
  std::vector<AnsiString> ScreenFonts() override;

 private:
  QWidget* parent_;
};

// TfrmStringsEdit: a memo of the lines with a "Wordwrap" check box.
class StringsEditDialog : public QDialog {
  Q_OBJECT
 public:
  explicit StringsEditDialog(QWidget* parent = nullptr);
  // Shows a copy of the lines (null empties the memo) and remembers them.
  void setLines(model::TStrings* lines);
  // OK: copies the memo's lines into the remembered list.
  void accept() override;
  QPlainTextEdit* memo() const { return memo_; }
  QCheckBox* wordWrap() const { return wrap_; }

 private:
  void applyWrap(bool on);
  QPlainTextEdit* memo_;
  QCheckBox* wrap_;
  model::TStrings* lines_ = nullptr;
};

// TfrmPictureEdit: the picture with "Load" and "Clear".
class PictureEditDialog : public QDialog {
  Q_OBJECT
 public:
  explicit PictureEditDialog(QWidget* parent = nullptr);
  void setPicture(model::TPicture* picture);
  // Loads a BMP or ICO file; false (image unchanged) when it is neither or
  // cannot be read, with the reason in `error` when given.
  bool loadFile(const QString& path, std::string* error = nullptr);
  void clear();
  void accept() override;
  const model::TPicture& image() const { return image_; }

 private:
  void showImage();
  QLabel* view_;
  model::TPicture image_;
  model::TPicture* picture_ = nullptr;
};

}  // namespace clavo::designlib::qt
