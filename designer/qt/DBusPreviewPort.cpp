#include "DBusPreviewPort.h"

#include <cstdio>

#include "clavo/automation/SoftkeysProxy.h"
#include "clavo/com/ErrorInfo.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"

namespace clavo::designer {

namespace {
// A failed call's error: the description the runtime left, else the code.
void check(com::HRESULT hr) {
  if (hr >= 0) return;
  com::IErrorInfo* raw = nullptr;
  if (com::GetErrorInfo(0, &raw) == com::S_OK && raw) {
    auto info = com::ComPtr<com::IErrorInfo>::adopt(raw);
    std::u16string description;
    if (info->GetDescription(&description) == com::S_OK && !description.empty())
      throw Exception(utf16ToAnsi(description));
  }
  char text[64];
  std::snprintf(text, sizeof text, "Automation error $%08X", unsigned(hr));
  throw Exception(text);
}
}  // namespace

DBusPreviewPort::DBusPreviewPort() = default;
DBusPreviewPort::~DBusPreviewPort() = default;

void DBusPreviewPort::Connect() {
  if (proxy_ && !proxy_->IsReleased()) return;
  proxy_.reset();
  check(automation::SoftkeysProxy::Create(&proxy_));
}

void DBusPreviewPort::PutMenuOn(int value) {
  if (!proxy_) throw Exception("The runtime is not connected");
  check(proxy_->put_MenuOn(value));
}

void DBusPreviewPort::PutKeyboardAsText(const std::u16string& text) {
  if (!proxy_) throw Exception("The runtime is not connected");
  check(proxy_->put_KeyboardAsText(text));
}

void DBusPreviewPort::Disconnect() {
  if (proxy_) proxy_->Release();
  proxy_.reset();
}

}  // namespace clavo::designer
