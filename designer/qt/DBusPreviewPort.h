#pragma once
// The preview port over the runtime's automation object on the session bus:
// each connection is a Tapdeck window of its own (a running runtime that
// waits for a client, or one the bus starts).
#include <memory>

#include "clavo/designer/PreviewPort.h"

namespace clavo::automation {
class SoftkeysProxy;
}

namespace clavo::designer {

class DBusPreviewPort : public PreviewPort {
 public:
  DBusPreviewPort();
  ~DBusPreviewPort() override;

  // Each fails with the runtime's error text, or with the result code when
  // the runtime gave none.
  void Connect() override;
  void PutMenuOn(int value) override;
  void PutKeyboardAsText(const std::u16string& text) override;
  void Disconnect() override;

  // The object of the open preview, none while it is closed (tests read the
  // runtime back through it).
  automation::SoftkeysProxy* Runtime() const { return proxy_.get(); }

 private:
  std::unique_ptr<automation::SoftkeysProxy> proxy_;
};

}  // namespace clavo::designer
