#include "clavo/runtime/AutomationServer.h"

#include "clavo/platform/Diagnostics.h"

namespace clavo::runtime {

namespace {

// An ordinary start runs on without a registration it could not write, and
// says why (also when the program is ending).
void registerOrSayWhy(AutomationServer& server) {
  try {
    server.registerServer(false);
  } catch (const std::exception& e) {
    printDiagnostic("Tapdeck", e.what());
  }
}

}  // namespace

bool StartAutomation(AutomationServer& server, const AutomationSwitches& switches) {
  if (switches.unregisterServer) {
    server.unregisterServer();
    return false;
  }
  if (switches.registerServer) {
    server.registerServer(true);
    return false;
  }
  return true;
}

AutomationStart::~AutomationStart() {
  if (!offered_) registerOrSayWhy(server_);
}

void AutomationStart::offer() {
  if (offered_) return;
  offered_ = true;
  registerOrSayWhy(server_);
  server_.registerClassObject();
}

}  // namespace clavo::runtime
