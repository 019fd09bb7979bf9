#pragma once
// The designer's boxes, dialogs and clipboard on Qt: message boxes, Qt's
// own file dialogs (not the desktop's), the colour dialog and QClipboard.
#include <QWidget>

#include "clavo/designer/DesignerUi.h"

namespace clavo::designer {

class QtDesignerUi : public DesignerUi {
 public:
  void SetParentWidget(QWidget* parent) { parent_ = parent; }
  // The stay-on-top splash, hidden before any box or dialog opens: it would
  // cover one opened while it shows (at start, before the frame shows, or
  // while About is up) until the user moved it.
  void SetSplash(QWidget* splash) { splash_ = splash; }

  BoxAnswer MessageBox(const std::string& text, BoxKind kind, BoxButtons buttons) override;
  std::optional<std::string> OpenFileName(const FileDialogRequest& request) override;
  std::optional<std::string> SaveFileName(const FileDialogRequest& request) override;
  std::optional<Color> ChooseColor(Color initial) override;
  bool ClipboardHasText() const override;
  std::string ClipboardText() const override;
  void SetClipboardText(const std::string& text) override;
  void SetBusy(bool busy) override;
  bool OpenUrl(const std::string& url) override;

 private:
  // The parent of a box or dialog about to open, with the splash gone.
  QWidget* dialogParent();

  QWidget* parent_ = nullptr;
  QWidget* splash_ = nullptr;
  int busy_ = 0;
};

// "Keyboard files (*.clavo)|*.clavo|..." as Qt's filter list.
QStringList QtFilterList(const std::string& filter);
// The extension a filter of that list names ("kbt" for "Keyboard text files
// (*.kbt)"), empty for one of every file or of several patterns.
QString FilterExtension(const QString& filter);

}  // namespace clavo::designer
