#pragma once
// The runtime's user settings under HKEY_CURRENT_USER\Software\Quillon\Clavo.
// Reading is one pass in a fixed order that stops at the first failure (a
// value of the wrong type, a registry error) and keeps what was read
// before; writing goes in its own fixed order and stops the same way. No
// failure leaves these functions.
#include "clavo/platform/Registry.h"
#include "clavo/runtime/SettingsTarget.h"

namespace clavo::runtime {

inline constexpr const char* kSettingsKey = "\\Software\\Quillon\\Clavo";

// Applies the stored values to the target; a missing key reads nothing.
void LoadSettings(Registry& registry, SettingsTarget& target);
// Writes the target's values, unless "StoreSettings" is present and 0.
void SaveSettings(Registry& registry, const SettingsTarget& target);

}  // namespace clavo::runtime
