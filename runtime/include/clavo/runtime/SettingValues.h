#pragma once
// Typed reads of settings values, shared by the runtime's user settings and
// the logon library's machine settings: an absent value reads as nothing, a
// value of another type or a registry error raises SettingsFailure, which
// ends the reading pass.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "clavo/platform/Registry.h"

namespace clavo::runtime {

struct SettingsFailure {};

// The number of a REG_DWORD value.
std::optional<int32_t> ReadIntegerSetting(const RegKey& key, std::string_view name);
// The text of a REG_SZ or REG_EXPAND_SZ value.
std::optional<std::string> ReadStringSetting(const RegKey& key, std::string_view name);

}  // namespace clavo::runtime
