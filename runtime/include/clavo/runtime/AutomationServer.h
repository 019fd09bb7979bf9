#pragma once
// Where the runtime meets its automation server: registration of the
// server, and offering the class object that lets another program create
// and drive this runtime's window.
#include "clavo/runtime/CommandLine.h"

namespace clavo::runtime {

class AutomationServer {
 public:
  virtual ~AutomationServer() = default;
  // Writes the server's registration; a failure raises only when asked for
  // explicitly (strict).
  virtual void registerServer(bool strict) = 0;
  virtual void unregisterServer() = 0;
  // Offers the class object for one creation by a client.
  virtual void registerClassObject() = 0;
};

// The question asked when the window is closed while a client still holds
// the automation object (Yes and No, No by default).
inline constexpr const char* kComServerWarningCaption = "COM Server Warning";
inline constexpr const char* kComServerWarningText =
    "There are still active COM objects in this application.  One or more clients may have references to these "
    "objects, so manually closing this application may cause those client application(s) to fail.\r\n\r\n"
    "Are you sure you want to close this application?";

// No automation: every step does nothing.
class NoAutomationServer final : public AutomationServer {
 public:
  void registerServer(bool) override {}
  void unregisterServer() override {}
  void registerClassObject() override {}
};

// The automation steps at the program's start: the two registration
// switches register or unregister and end the program (false). A program
// that runs on goes on with an AutomationStart.
bool StartAutomation(AutomationServer& server, const AutomationSwitches& switches);

// The rest of the automation start of a program that runs on: the
// registration, written at every start but an unregistering one, and the
// class object. Neither is needed to show the keyboard, so the program
// offers them once its window shows; a program that ends before that still
// writes the registration.
class AutomationStart {
 public:
  explicit AutomationStart(AutomationServer& server) : server_(server) {}
  ~AutomationStart();
  AutomationStart(const AutomationStart&) = delete;
  AutomationStart& operator=(const AutomationStart&) = delete;

  // Registers (a failure leaves the program running without it) and
  // offers the class object; only the first call does anything.
  void offer();
  bool offered() const { return offered_; }

 private:
  AutomationServer& server_;
  bool offered_ = false;
};

}  // namespace clavo::runtime
