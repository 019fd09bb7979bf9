#pragma once
// The logon keyboard's machine settings under
// HKEY_LOCAL_MACHINE\Software\Quillon\Keyboard\Logon, read only: whether the
// logon keyboard is installed, its keyboard file, placement, opacity and
// the path of the logon library it replaced.
#include <cstdint>
#include <string>

#include "clavo/logon/FileTrust.h"
#include "clavo/platform/Registry.h"

namespace clavo::runtime {
class TfrmTapdeck;
}

namespace clavo::logon {

inline constexpr const char* kLogonKey = "\\Software\\Quillon\\Keyboard\\Logon";
// Room the copy of "OldGINA" may take, its terminating NUL included: the
// caller's buffer carries no length, and this is the platform's path limit
// it was sized for.
inline constexpr size_t kMaxGinaPath = 260;

// Reads the settings into the window: the keyboard file is loaded, then the
// placement and the other values. False when the key is missing,
// "Installed" is absent or 0, "Filename" is absent or empty, the keyboard
// file is not there or cannot be read, or a value has the wrong type. False
// too when `trust` refuses the machine settings file or the keyboard file.
// `oldGinaPath` receives "OldGINA". When false, `whyNot` (when given)
// receives the reason for the user, empty when `trust` has said it already.
bool ReadLogonSettings(Registry& registry, runtime::TfrmTapdeck& window, std::string& oldGinaPath,
                       const FileTrust& trust, std::string* whyNot = nullptr);

// The name of the application property through which the library tells a
// host whether its last Execute shows a keyboard.
inline constexpr const char* kKeyboardShownProperty = "clavoLogonKeyboardShown";

// Copies "OldGINA" with its NUL into `buffer` and answers -1 when the key
// exists, "Installed" is true and the value is not empty; answers 0 without
// writing otherwise, also for a null buffer, a value that needs more than
// kMaxGinaPath bytes and machine settings that `trust` refuses.
int32_t CopyOriginalGinaPath(Registry& registry, char* buffer, const FileTrust& trust);

}  // namespace clavo::logon
