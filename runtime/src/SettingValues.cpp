#include "clavo/runtime/SettingValues.h"

namespace clavo::runtime {

namespace {

std::optional<RegValue> query(const RegKey& key, std::string_view name) {
  RegValue v;
  const RegResult r = key.queryValue(name, v);
  if (r == RegResult::FileNotFound) return std::nullopt;
  if (r != RegResult::Success) throw SettingsFailure{};
  return v;
}

}  // namespace

std::optional<int32_t> ReadIntegerSetting(const RegKey& key, std::string_view name) {
  std::optional<RegValue> v = query(key, name);
  if (!v) return std::nullopt;
  std::optional<uint32_t> d = v->asDword();
  if (!d) throw SettingsFailure{};
  return int32_t(*d);
}

std::optional<std::string> ReadStringSetting(const RegKey& key, std::string_view name) {
  std::optional<RegValue> v = query(key, name);
  if (!v) return std::nullopt;
  if (v->type != REG_SZ && v->type != REG_EXPAND_SZ) throw SettingsFailure{};
  return v->data;
}

}  // namespace clavo::runtime
