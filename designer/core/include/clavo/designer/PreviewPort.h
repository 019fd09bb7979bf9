#pragma once
// The preview of a keyboard in the runtime program, through its automation
// object: connect to (or start) a runtime, put its MenuOn, put its
// KeyboardAsText, let it go. PreviewLink keeps the link state of the Run
// and Close runtime commands.
#include <memory>
#include <string>
#include <vector>

#include "clavo/platform/Error.h"

namespace clavo::designer {

// The runtime behind an open link went away: its window was closed by its
// user, or it ended.
class PreviewGone : public Exception {
  using Exception::Exception;
};

class PreviewPort {
 public:
  virtual ~PreviewPort() = default;
  // Each fails with the automation error's message, in a sentence; a put
  // to a runtime that went away fails with PreviewGone.
  virtual void Connect() = 0;
  virtual void PutMenuOn(int value) = 0;
  virtual void PutKeyboardAsText(const std::u16string& text) = 0;
  virtual void Disconnect() = 0;
};

// A port that records its calls ("Connect", "MenuOn 0", "KeyboardAsText
// <n units>", "Disconnect") and fails when told to (tests).
class RecordingPreviewPort : public PreviewPort {
 public:
  void Connect() override;
  void PutMenuOn(int value) override;
  void PutKeyboardAsText(const std::u16string& text) override;
  void Disconnect() override;

  std::vector<std::string> calls;
  std::u16string lastText;
  bool failConnect = false;
  bool failPut = false;
  // The runtime went away: puts fail with PreviewGone until the next
  // Connect.
  bool gone = false;
};

class PreviewLink {
 public:
  explicit PreviewLink(PreviewPort* port) : port_(port) {}
  bool Running() const { return running_; }
  // Run with the keyboard's text form (ANSI bytes); failures propagate: a
  // failed connect leaves the link closed, a failed put leaves it open. A
  // runtime that went away counts as closed: Run starts a new one.
  void Run(const std::string& keyboardText);
  // Close runtime, and Run without a keyboard window.
  void Close();

 private:
  PreviewPort* port_;
  bool running_ = false;
};

}  // namespace clavo::designer
