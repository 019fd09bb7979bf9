#pragma once
// Whether a session bus can be reached at all, told before anything asks
// for it. Without an address in the environment, libdbus looks for the
// user's bus socket in the runtime folder and then "autolaunches": it
// forks and runs dbus-launch, from its own folder or found on PATH. Where
// there is no runtime folder and no dbus-launch, the fork and the failed
// runs cost a start tens of milliseconds (and stall every other thread of
// the program while the fork copies it) only to fail; such a start sets
// the address to "disabled:", a transport libdbus does not know, so that
// every connection fails at once, as it would have failed anyway.
#include <string>

namespace clavo::runtime {

// Null arguments are unset variables; `dbusBinDir` is the folder libdbus
// runs dbus-launch from before it looks on PATH.
bool SessionBusCanBeFound(const char* address, const char* runtimeDir, const char* path,
                          const std::string& dbusBinDir);

// Sets DBUS_SESSION_BUS_ADDRESS to "disabled:" when no session bus can be
// found. Changes the environment: call before any thread starts.
void DisableUnreachableSessionBus();

}  // namespace clavo::runtime
