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

// The automation steps of the program's start: registration at every start
// but an unregistering one, the two registration switches ending the
// program, and otherwise the class object. False: the program ends now.
bool StartAutomation(AutomationServer& server, const AutomationSwitches& switches);

}  // namespace clavo::runtime
