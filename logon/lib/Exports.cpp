// The library's only visible symbols (qnClavoDLL.map keeps everything else
// local). No exception leaves them.
#include <cstdint>

#include "LogonLibrary.h"

#define CLAVO_EXPORT extern "C" __attribute__((visibility("default")))

CLAVO_EXPORT int32_t GetOriginalGinaPath(char* buffer) { return clavo::logon::OriginalGinaPath(buffer); }

CLAVO_EXPORT void ShutDown() { clavo::logon::ShutDownLogonKeyboard(); }

CLAVO_EXPORT void Execute() { clavo::logon::CreateLogonKeyboard(); }
