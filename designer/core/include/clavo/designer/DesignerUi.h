#pragma once
// The boxes, file dialogs, colour dialog and clipboard the designer's logic
// uses. The Qt backend shows real dialogs; ScriptedDesignerUi answers from
// queues and records what was shown (tests).
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "clavo/platform/Color.h"

namespace clavo::designer {

enum class BoxKind { Plain, Error, Confirm };
enum class BoxButtons { Ok, YesNo, YesNoCancel };
enum class BoxAnswer { Ok, Yes, No, Cancel };

struct FileDialogRequest {
  std::string title;
  std::string filter;  // "Text|*.x|All|*.*"
  int filterIndex = 1;  // 1-based
  std::string fileName;
  std::string defaultExtension;
};

class DesignerUi {
 public:
  virtual ~DesignerUi() = default;
  virtual BoxAnswer MessageBox(const std::string& text, BoxKind kind, BoxButtons buttons) = 0;
  // The chosen file, nullopt when cancelled.
  virtual std::optional<std::string> OpenFileName(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> SaveFileName(const FileDialogRequest& request) = 0;
  virtual std::optional<Color> ChooseColor(Color initial) = 0;
  virtual bool ClipboardHasText() const = 0;
  virtual std::string ClipboardText() const = 0;
  virtual void SetClipboardText(const std::string& text) = 0;
  // The busy cursor over the program's windows, on or off (calls nest).
  virtual void SetBusy(bool busy) = 0;
  // Opens a page (a file URL) with the desktop's web browser; false when
  // no browser could be started.
  virtual bool OpenUrl(const std::string& url) = 0;
};

// Shows the busy cursor while it lasts, when asked to.
class BusyCursor {
 public:
  BusyCursor(DesignerUi& ui, bool busy) : ui_(busy ? &ui : nullptr) {
    if (ui_) ui_->SetBusy(true);
  }
  ~BusyCursor() {
    if (ui_) ui_->SetBusy(false);
  }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  DesignerUi* ui_;
};

class ScriptedDesignerUi : public DesignerUi {
 public:
  BoxAnswer MessageBox(const std::string& text, BoxKind kind, BoxButtons buttons) override;
  std::optional<std::string> OpenFileName(const FileDialogRequest& request) override;
  std::optional<std::string> SaveFileName(const FileDialogRequest& request) override;
  std::optional<Color> ChooseColor(Color initial) override;
  bool ClipboardHasText() const override { return clipboard.has_value(); }
  std::string ClipboardText() const override { return clipboard.value_or(""); }
  void SetClipboardText(const std::string& text) override { clipboard = text; }
  void SetBusy(bool busy) override { busyChanges.push_back(busy); }
  bool OpenUrl(const std::string& url) override;

  // Answers, taken first in first out; an empty queue answers Cancel (No
  // for Yes/No boxes, Ok for Ok-only ones), no file and no colour.
  std::deque<BoxAnswer> boxAnswers;
  std::deque<std::optional<std::string>> fileAnswers;
  std::deque<std::optional<Color>> colorAnswers;
  std::optional<std::string> clipboard;
  bool browserStarts = true;  // what OpenUrl answers
  // What was shown.
  std::vector<std::string> messages;
  std::vector<FileDialogRequest> fileRequests;
  std::vector<bool> busyChanges;
  std::vector<std::string> openedUrls;
};

}  // namespace clavo::designer
