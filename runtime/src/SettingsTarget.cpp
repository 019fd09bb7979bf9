/*
 * Drives a SettingsTarget from the CLAVO_TAPDECK_SETTINGS list. Each entry expands into a call to
 * its Set method, with either its default or a given number.
 */
#include "clavo/runtime/SettingsTarget.h"

namespace clavo::runtime {

namespace {

template <class T, class V>
void applyDefault(SettingsTarget& t, void (SettingsTarget::*set)(SettingArg<T>), V value) {
  // Entries whose default is NoDefaultTag are skipped.
  if constexpr (!std::is_same_v<V, NoDefaultTag>) (t.*set)(T(value));
}

template <class T>
void setNumber(SettingsTarget& t, void (SettingsTarget::*set)(SettingArg<T>), int64_t value) {
  // Non-arithmetic settings ignore the number; arithmetic ones take it through static_cast, which
  // narrows it.
  if constexpr (std::is_arithmetic_v<T>) (t.*set)(static_cast<T>(value));
}

}  // namespace

void ApplySettingDefaults(SettingsTarget& t) {
#define CLAVO_APPLY_DEFAULT(Name, Type, Default, ...) applyDefault<Type>(t, &SettingsTarget::Set##Name, Default);
  CLAVO_TAPDECK_SETTINGS(CLAVO_APPLY_DEFAULT)
#undef CLAVO_APPLY_DEFAULT
}

void SetSettingNumber(SettingsTarget& t, Setting setting, int64_t value) {
  switch (setting) {
#define CLAVO_SET_NUMBER(Name, Type, ...) \
  case Setting::Name: setNumber<Type>(t, &SettingsTarget::Set##Name, value); break;
    CLAVO_TAPDECK_SETTINGS(CLAVO_SET_NUMBER)
#undef CLAVO_SET_NUMBER
  }
}

}  // namespace clavo::runtime
