#pragma once
// The client of the runtime's automation object: a typed proxy for
// IqnSoftkeys that another program (the designer's preview, the keyboard
// control) uses to drive a Tapdeck window of its own over the session bus.
//
//   std::unique_ptr<SoftkeysProxy> tapdeck;
//   if (SoftkeysProxy::Create(&tapdeck) == S_OK) {   // a runtime of its own
//     tapdeck->put_MenuOn(0);
//     tapdeck->put_KeyboardAsText(text);              // failed: GetErrorInfo
//     tapdeck->Release();                             // or let it go
//   }
//
// Every member answers the runtime's result code, and a member that failed
// there leaves the runtime's error information (source "Clavo.qnSoftkeys",
// the IID of IqnSoftkeys, the message) on the calling thread, as a COM
// proxy does. Failures of the transport answer fixed results:
//   REGDB_E_CLASSNOTREG       Create: no runtime registered with the bus
//   CO_E_SERVER_EXEC_FAILURE  Create: no bus, or no runtime could be started
//   RPC_E_TIMEOUT             the runtime did not answer
//   RPC_E_DISCONNECTED        the object was released, or its runtime ended
// A binary keyboard over 32 MiB (what one bus message carries safely) is
// refused with E_INVALIDARG before it is sent.
// Every call, the creation and the release included, waits at most the
// call timeout (SetCallTimeout) for the runtime's answer and then answers RPC_E_TIMEOUT: a
// runtime that hangs or was stopped cannot hang its client. A Position put
// that shows the click-to-place overlay answers it too when the user takes
// longer; the runtime goes on. Calls run on the calling thread; the
// program needs a QCoreApplication. Uses Qt DBus; no windows.
#include <chrono>
#include <memory>
#include <string>

#include "clavo/automation/IqnSoftkeys.h"

namespace clavo::automation {

class SoftkeysProxy final : public IqnSoftkeys {
 public:
  // Creates a qnSoftkeys object: served by the first runtime waiting for
  // the bus name "Clavo.qnSoftkeys", or by one the bus starts for it
  // ("Tapdeck -Embedding"). Each object has a runtime and window of its own.
  static com::HRESULT Create(std::unique_ptr<SoftkeysProxy>* out);

  // How long every call waits for an answer, for the whole program: 25
  // seconds unless set.
  static constexpr std::chrono::milliseconds kDefaultCallTimeout{25000};
  static void SetCallTimeout(std::chrono::milliseconds timeout);

  // Registers the runtime program at `program` with the session bus, as
  // its "-RegServer" switch does, and waits for it: the bus then starts
  // that program for the next creation. S_OK, or CO_E_SERVER_EXEC_FAILURE
  // when the program could not be run or reported a failure.
  static com::HRESULT RegisterRuntime(const std::string& program);

  // Releases the object when that was not done yet.
  ~SoftkeysProxy() override;
  SoftkeysProxy(const SoftkeysProxy&) = delete;
  SoftkeysProxy& operator=(const SoftkeysProxy&) = delete;

  // Lets the object go; a runtime the bus started for it then ends. Later
  // calls answer RPC_E_DISCONNECTED.
  com::HRESULT Release();
  bool IsReleased() const;

  // The serving runtime's connection on the bus (its unique name).
  std::string ServerName() const;

  // Every member of IqnSoftkeys, in the table's order.
  CLAVO_IQNSOFTKEYS_ENTRIES(CLAVO_SOFTKEYS_OVERRIDE)

 private:
  struct Impl;
  explicit SoftkeysProxy(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> d_;
};

}  // namespace clavo::automation
