/*
 * Reads settings from a key. A missing value gives an empty optional, not a failure; other query
 * errors and wrong types do fail.
 */
#include "clavo/runtime/SettingValues.h"

namespace clavo::runtime {

// Returns false only on a query failure other than FileNotFound.
bool TryQuerySetting(const RegKey& key, std::string_view name, std::optional<RegValue>& value) {
  value.reset();
  RegValue v;
  const RegResult r = key.queryValue(name, v);
  if (r == RegResult::FileNotFound) return true;
  if (r != RegResult::Success) return false;
  value = std::move(v);
  return true;
}

bool TryReadIntegerSetting(const RegKey& key, std::string_view name, std::optional<int32_t>& value) {
  value.reset();
  std::optional<RegValue> v;
  if (!TryQuerySetting(key, name, v)) return false;
  if (!v) return true;
  std::optional<uint32_t> d = v->asDword();
  if (!d) return false;
  // The DWORD's bits are reinterpreted, so 0xFFFFFFFF reads as -1.
  value = int32_t(*d);
  return true;
}

std::optional<int32_t> ReadIntegerSetting(const RegKey& key, std::string_view name) {
  std::optional<int32_t> value;
  if (!TryReadIntegerSetting(key, name, value)) throw SettingsFailure{};
  return value;
}

std::optional<AnsiString> ReadStringSetting(const RegKey& key, std::string_view name) {
  std::optional<RegValue> v;
  if (!TryQuerySetting(key, name, v)) throw SettingsFailure{};
  if (!v) return std::nullopt;
  // Only REG_SZ and REG_EXPAND_SZ are accepted as strings.
  if (v->type != REG_SZ && v->type != REG_EXPAND_SZ) throw SettingsFailure{};
  return AnsiString(std::move(v->data));
}

}  // namespace clavo::runtime
