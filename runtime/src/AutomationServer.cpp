#include "clavo/runtime/AutomationServer.h"

namespace clavo::runtime {

bool StartAutomation(AutomationServer& server, const AutomationSwitches& switches) {
  if (switches.unregisterServer) {
    server.unregisterServer();
    return false;
  }
  if (switches.registerServer) {
    server.registerServer(true);
    return false;
  }
  try {
    server.registerServer(false);
  } catch (...) {
    // An ordinary start runs without a registration it could not write.
  }
  server.registerClassObject();
  return true;
}

}  // namespace clavo::runtime
