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
std::optional<AnsiString> ReadStringSetting(const RegKey& key, std::string_view name);

// Reads for a pass that ends without an exception: false for a failure
// (`value` is then empty), true with the value or with nothing stored.
// Any type of value, failing only on a registry error:
bool TryQuerySetting(const RegKey& key, std::string_view name, std::optional<RegValue>& value);
// A REG_DWORD value, as ReadIntegerSetting reads it:
bool TryReadIntegerSetting(const RegKey& key, std::string_view name, std::optional<int32_t>& value);

}  // namespace clavo::runtime
