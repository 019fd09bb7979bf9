#include "clavo/runtime/AutomationServer.h"

namespace clavo::runtime {

namespace {

void registerQuietly(AutomationServer& server) {
  try {
    server.registerServer(false);
  } catch (...) {
    // An ordinary start runs without a registration it could not write.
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
  if (!offered_) registerQuietly(server_);
}

void AutomationStart::offer() {
  if (offered_) return;
  offered_ = true;
  registerQuietly(server_);
  server_.registerClassObject();
}

}  // namespace clavo::runtime
