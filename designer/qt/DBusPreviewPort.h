#pragma once
// The preview port over the runtime's automation object on the session bus:
// each connection is a Tapdeck window of its own (a running runtime that
// waits for a client, or one the bus starts). When the bus knows no
// runtime, the Tapdeck found with the designer is registered first.
#include <memory>
#include <string>

#include "clavo/designer/PreviewPort.h"

namespace clavo::automation {
class SoftkeysProxy;
}

namespace clavo::designer {

class DBusPreviewPort : public PreviewPort {
 public:
  // `runtimeProgram`: the Tapdeck to register when none is; "" when none
  // was found.
  explicit DBusPreviewPort(std::string runtimeProgram = {});
  ~DBusPreviewPort() override;

  // Each fails with the runtime's error text, or with a sentence that says
  // what went wrong and what to do.
  void Connect() override;
  void PutMenuOn(int value) override;
  void PutKeyboardAsText(const std::u16string& text) override;
  void Disconnect() override;

  // The object of the open preview, none while it is closed (tests read the
  // runtime back through it).
  automation::SoftkeysProxy* Runtime() const { return proxy_.get(); }

 private:
  std::string runtimeProgram_;
  std::unique_ptr<automation::SoftkeysProxy> proxy_;
};

}  // namespace clavo::designer
