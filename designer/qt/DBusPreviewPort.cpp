/*
 * Wraps the runtime's automation proxy as a preview port and turns every failed call into an
 * Exception with readable text. Connect reuses a live proxy; otherwise it creates one, and when
 * the class is not registered it registers the runtime program and retries once. The put calls
 * need a prior Connect, and Disconnect releases the proxy and forgets it.
 */
#include "DBusPreviewPort.h"

#include <cstdio>

#include "clavo/automation/ResultTexts.h"
#include "clavo/automation/SoftkeysProxy.h"
#include "clavo/com/ErrorInfo.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"

namespace clavo::designer {

namespace {

// A failed call's error: the description the runtime left, else the
// sentence of the result, else the result itself.
std::string failureText(com::HRESULT hr) {
  // The error info is adopted, so its reference is dropped when info goes out of scope. The
  // runtime's own description takes precedence over any generic text.
  com::IErrorInfo* raw = nullptr;
  if (com::GetErrorInfo(0, &raw) == com::S_OK && raw) {
    auto info = com::ComPtr<com::IErrorInfo>::adopt(raw);
    std::u16string description;
    if (info->GetDescription(&description) == com::S_OK && !description.empty())
      return utf16ToAnsi(description).bytes();
  }
  if (std::string text = automation::SoftkeysResultText(hr); !text.empty()) return text;
  char text[80];
  // The last resort: the result as eight upper-case hex digits, which fits the 80-byte buffer.
  std::snprintf(text, sizeof text, "Tapdeck failed with the automation error $%08X.", unsigned(hr));
  return text;
}

void check(com::HRESULT hr) {
  // Only negative results, which are the failure codes, throw; zero and positive results pass.
  if (hr < 0) throw Exception(failureText(hr));
}

}  // namespace

DBusPreviewPort::DBusPreviewPort(std::string runtimeProgram) : runtimeProgram_(std::move(runtimeProgram)) {}
DBusPreviewPort::~DBusPreviewPort() = default;

void DBusPreviewPort::Connect() {
  // A proxy that is still live is kept, so a repeated Connect does nothing.
  if (proxy_ && !proxy_->IsReleased()) return;
  proxy_.reset();
  com::HRESULT hr = automation::SoftkeysProxy::Create(&proxy_);
  if (hr == com::REGDB_E_CLASSNOTREG) {
    // A fresh desktop: the Tapdeck that came with the designer registers
    // itself, and the bus starts it.
    if (runtimeProgram_.empty())
      throw Exception(
          "Tapdeck, the keyboard runtime, was not found beside PadForge, and none is registered on the session "
          "bus. Install Tapdeck with PadForge, or start Tapdeck once, and try again.");
    if (com::failed(automation::SoftkeysProxy::RegisterRuntime(runtimeProgram_)))
      throw Exception(formatMessage("Tapdeck (%s) could not register itself on the session bus. Run it with "
                                    "\"-RegServer\" to see why.",
                                    {runtimeProgram_}));
    hr = automation::SoftkeysProxy::Create(&proxy_);
  }
  check(hr);
}

void DBusPreviewPort::PutMenuOn(int value) {
  if (!proxy_) throw Exception("The runtime is not connected");
  check(proxy_->put_MenuOn(value));
}

void DBusPreviewPort::PutKeyboardAsText(const std::u16string& text) {
  if (!proxy_) throw Exception("The runtime is not connected");
  const com::HRESULT hr = proxy_->put_KeyboardAsText(text);
  // A dropped connection throws PreviewGone rather than a plain Exception, so callers can tell
  // that the preview went away.
  if (hr == com::RPC_E_DISCONNECTED) throw PreviewGone(failureText(hr));
  check(hr);
}

void DBusPreviewPort::Disconnect() {
  if (proxy_) proxy_->Release();
  proxy_.reset();
}

}  // namespace clavo::designer
