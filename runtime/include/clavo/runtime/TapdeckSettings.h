#pragma once
// The runtime window's settings: one accessor pair for each row of the
// settings table, the values the window only stores, and the setters that
// act on the window (placement, opacity, the keyboard's active page). The
// window owns it; the user settings, the command line, scripts and the
// automation object read and change the settings here.
#include <string>

#include "clavo/runtime/SettingsTarget.h"

namespace clavo::runtime {

class TfrmTapdeck;
struct TapdeckServices;

class TapdeckSettings final : public SettingsTarget {
 public:
  TapdeckSettings(TfrmTapdeck& window, const TapdeckServices& services);

  // Blend: above 255 is opaque, other values count modulo 256. Position:
  // places the window, and may arm a drag or run the click-to-place
  // overlay. Wait: kept to 0..5000 ms, as a longer pause would freeze the
  // window. AllowExecute: the value to store; ExecuteAllowed: the one in
  // force.
#define CLAVO_TAPDECK_ACCESSORS(Name, Type, Default, Access, ...) CLAVO_TAPDECK_##Access##_ACCESSORS(Name, Type)
#define CLAVO_TAPDECK_Field_ACCESSORS(Name, Type)     \
  Type Name() const override { return fields_.Name; } \
  void Set##Name(SettingArg<Type> value) override { fields_.Name = value; }
#define CLAVO_TAPDECK_Own_ACCESSORS(Name, Type) \
  Type Name() const override;                   \
  void Set##Name(SettingArg<Type> value) override;
  CLAVO_TAPDECK_SETTINGS(CLAVO_TAPDECK_ACCESSORS)
#undef CLAVO_TAPDECK_ACCESSORS
#undef CLAVO_TAPDECK_Field_ACCESSORS
#undef CLAVO_TAPDECK_Own_ACCESSORS
  // Stores the position without placing the window: the command line
  // placed it already.
  void SetPositionValue(uint8_t value) { position_ = value; }
  void SetAllowExecuteForThisRun(bool value) override { allowExecute_ = value; }
  bool ExecuteAllowed() const { return allowExecute_; }
  void SetDragArmed(bool value) override;

 private:
  TfrmTapdeck& window_;
  const TapdeckServices& s_;
  // The settings only stored; zero until the start gives them their
  // defaults.
  struct StoredFields {
#define CLAVO_TAPDECK_FIELD(Name, Type, Default, Access, ...) CLAVO_TAPDECK_##Access##_FIELD(Name, Type)
#define CLAVO_TAPDECK_Field_FIELD(Name, Type) Type Name{};
#define CLAVO_TAPDECK_Own_FIELD(Name, Type)
    CLAVO_TAPDECK_SETTINGS(CLAVO_TAPDECK_FIELD)
#undef CLAVO_TAPDECK_FIELD
#undef CLAVO_TAPDECK_Field_FIELD
#undef CLAVO_TAPDECK_Own_FIELD
  } fields_;
  uint8_t position_ = kpAnywhere;
  uint32_t wait_ = 0;
  uint8_t alpha_ = 255;
  bool allowExecute_ = false;
  bool storedAllowExecute_ = false;
};

}  // namespace clavo::runtime
