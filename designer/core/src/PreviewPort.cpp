/*
 * PreviewLink sends the keyboard as text to a runtime preview through a port, connecting on first
 * use and reusing the connection afterwards. RecordingPreviewPort is a port that logs each call
 * and throws when its failure flags are set.
 */
#include "clavo/designer/PreviewPort.h"

#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"

namespace clavo::designer {

void RecordingPreviewPort::Connect() {
  if (failConnect) throw Exception("The runtime program could not be started");
  calls.push_back("Connect");
  gone = false;
}

void RecordingPreviewPort::PutMenuOn(int value) { calls.push_back("MenuOn " + std::to_string(value)); }

void RecordingPreviewPort::PutKeyboardAsText(const std::u16string& text) {
  // The gone flag is checked before failPut, so a closed preview shows up as PreviewGone and not
  // as a refusal.
  if (gone) throw PreviewGone("The Tapdeck window was closed, or Tapdeck ended.");
  if (failPut) throw Exception("The keyboard was refused");
  calls.push_back("KeyboardAsText " + std::to_string(text.size()));
  lastText = text;
}

void RecordingPreviewPort::Disconnect() { calls.push_back("Disconnect"); }

void PreviewLink::Run(const std::string& keyboardText) {
  if (!port_) throw Exception("No runtime program is available");
  const std::u16string text = ansiToUtf16(AnsiView(keyboardText));
  // While running, only the text is sent. PreviewGone leads to a fresh connection below. Any other
  // exception propagates with running_ still true.
  if (running_) {
    try {
      port_->PutKeyboardAsText(text);
      return;
    } catch (const PreviewGone&) {
      // Closed by its user, or ended: a new preview starts.
      Close();
    }
  }
  // If Connect throws, running_ stays false and the next Run tries to connect again.
  port_->Connect();
  port_->PutMenuOn(0);
  // running_ is set before the first put, so if that put fails, the next Run resends the text
  // rather than reconnecting.
  running_ = true;
  port_->PutKeyboardAsText(text);
}

void PreviewLink::Close() {
  if (port_) port_->Disconnect();
  running_ = false;
}

}  // namespace clavo::designer
