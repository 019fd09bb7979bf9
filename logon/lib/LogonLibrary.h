#pragma once
// The logon library's state and operations behind its three exports: the
// one keyboard window, shown from the machine settings on the thread that
// calls Execute and dispatches its events.
#include <cstdint>

namespace clavo::logon {

// Creates the window, reads the machine settings, loads the keyboard and
// shows it; gives up silently (nothing shown) when the settings refuse. A
// window from an earlier call is freed first.
void CreateLogonKeyboard();
// Frees the window, when there is one.
void ShutDownLogonKeyboard();
// "OldGINA" into the caller's buffer (LogonSettings.h).
int32_t OriginalGinaPath(char* buffer);

}  // namespace clavo::logon
