#pragma once
// What the user settings and the command-line options act on: the runtime
// window's settings (made from the settings table) with the setters that
// have side effects (placement, opacity). The window's settings
// (TapdeckSettings) implement it; tests use a recording fake.
#include <cstdint>
#include <string>

#include "clavo/runtime/SettingsTable.h"

namespace clavo::runtime {

class SettingsTarget {
 public:
  virtual ~SettingsTarget() = default;

#define CLAVO_SETTING_ACCESSORS(Name, Type, ...) \
  virtual Type Name() const = 0;                 \
  virtual void Set##Name(SettingArg<Type> value) = 0;
  CLAVO_TAPDECK_SETTINGS(CLAVO_SETTING_ACCESSORS)
#undef CLAVO_SETTING_ACCESSORS

  // AllowExecute for this run only: AllowExecute() keeps the value to
  // store, which this never changes.
  virtual void SetAllowExecuteForThisRun(bool value) = 0;
  virtual void SetDragArmed(bool value) = 0;
};

// Gives every setting that has a default its default, through its setter,
// in the table's order.
void ApplySettingDefaults(SettingsTarget& target);

// Sets a setting of a number type from an integer: Booleans take non-zero
// as true, the others the integer converted to their type. A text setting
// takes nothing.
void SetSettingNumber(SettingsTarget& target, Setting setting, int64_t value);

}  // namespace clavo::runtime
