#include "clavo/designer/PreviewPort.h"

#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"

namespace clavo::designer {

void RecordingPreviewPort::Connect() {
  if (failConnect) throw Exception("The runtime program could not be started");
  calls.push_back("Connect");
}

void RecordingPreviewPort::PutMenuOn(int value) { calls.push_back("MenuOn " + std::to_string(value)); }

void RecordingPreviewPort::PutKeyboardAsText(const std::u16string& text) {
  if (failPut) throw Exception("The keyboard was refused");
  calls.push_back("KeyboardAsText " + std::to_string(text.size()));
  lastText = text;
}

void RecordingPreviewPort::Disconnect() { calls.push_back("Disconnect"); }

void PreviewLink::Run(const std::string& keyboardText) {
  if (!port_) throw Exception("No runtime program is available");
  if (!running_) {
    port_->Connect();
    port_->PutMenuOn(0);
  }
  running_ = true;
  port_->PutKeyboardAsText(ansiToUtf16(keyboardText));
}

void PreviewLink::Close() {
  if (port_) port_->Disconnect();
  running_ = false;
}

}  // namespace clavo::designer
