#include "clavo/runtime/UserSettings.h"

#include <optional>
#include <string_view>

#include "clavo/runtime/RuntimeTypes.h"

namespace clavo::runtime {

namespace {

// Ends the pass: the reading or writing stops here, keeping what was done.
struct SettingsFailure {};

// The value's number when it exists as a REG_DWORD; nullopt when absent.
std::optional<int32_t> readInteger(const RegKey& key, std::string_view name) {
  RegValue v;
  RegResult r = key.queryValue(name, v);
  if (r == RegResult::FileNotFound) return std::nullopt;
  if (r != RegResult::Success) throw SettingsFailure{};
  std::optional<uint32_t> d = v.asDword();
  if (!d) throw SettingsFailure{};
  return int32_t(*d);
}

// A byte-sized enumeration: the low byte of a REG_DWORD or the first byte
// of a REG_BINARY; other types (and empty binaries) are ignored.
std::optional<uint8_t> readByteValue(const RegKey& key, std::string_view name) {
  RegValue v;
  RegResult r = key.queryValue(name, v);
  if (r == RegResult::FileNotFound) return std::nullopt;
  if (r != RegResult::Success) throw SettingsFailure{};
  if (auto d = v.asDword()) return uint8_t(*d & 0xFF);
  if (v.type == REG_BINARY && !v.data.empty()) return uint8_t(v.data[0]);
  return std::nullopt;
}

void write(const RegKey& key, std::string_view name, uint32_t value) {
  if (key.setDword(name, value) != RegResult::Success) throw SettingsFailure{};
}

}  // namespace

void LoadSettings(Registry& registry, SettingsTarget& t) {
  RegKey key;
  if (registry.openKey(RootKey::CurrentUser, kSettingsKey, KEY_ALL_ACCESS, key) != RegResult::Success) return;
  try {
    if (auto v = readInteger(key, "Alpha")) t.SetBlend(*v);
    if (auto v = readInteger(key, "AllowExecute")) t.SetAllowExecute(*v != 0, false);
    if (auto v = readInteger(key, "MenuOn")) t.SetMenuOn(*v != 0);
    if (auto v = readByteValue(key, "Position")) t.SetPosition(*v);
    if (auto v = readByteValue(key, "MoveMode")) t.SetMoveMode(*v);
    auto freePosition = [&] { return t.Position() == kpAnywhere || t.Position() == kpMoveable; };
    if (auto v = readInteger(key, "Left"); v && freePosition()) {
      t.SetLeft(*v);
      t.SetDragArmed(false);
    }
    if (auto v = readInteger(key, "Top"); v && freePosition()) {
      t.SetTop(*v);
      t.SetDragArmed(false);
    }
    if (auto v = readInteger(key, "SoundOn")) t.SetSoundOn(*v != 0);
    if (auto v = readInteger(key, "TranslateNumPad")) t.SetTranslateNumPad(*v != 0);
    if (auto v = readInteger(key, "Wait")) t.SetWait(uint32_t(*v));
    if (auto v = readInteger(key, "SysTrayLClick")) t.SetSysTrayLClick(uint8_t(*v));
    if (auto v = readInteger(key, "SysTrayDClick")) t.SetSysTrayDblClick(uint8_t(*v));
    if (auto v = readInteger(key, "SysTrayRClick")) t.SetSysTrayRClick(uint8_t(*v));
  } catch (...) {
    // Registry failures are never reported; what was done stays.
  }
}

void SaveSettings(Registry& registry, const SettingsTarget& t) {
  // One pass is one write of the file: programs ending together never mix
  // their values, and a program killed during the save leaves the old
  // values or the new ones.
  RegistryBatch batch(registry);
  RegKey key;
  if (registry.createKey(RootKey::CurrentUser, kSettingsKey, KEY_ALL_ACCESS, key) != RegResult::Success) return;
  try {
    if (auto store = readInteger(key, "StoreSettings"); store && *store == 0) return;
    write(key, "Alpha", uint32_t(t.GetBlend()));
    write(key, "AllowExecute", t.StoredAllowExecute() ? 1 : 0);
    write(key, "MenuOn", t.MenuOn() ? 1 : 0);
    write(key, "MoveMode", t.MoveMode());
    write(key, "Position", t.Position());
    write(key, "Left", uint32_t(t.Left()));
    write(key, "Top", uint32_t(t.Top()));
    write(key, "SoundOn", t.SoundOn() ? 1 : 0);
    write(key, "TranslateNumPad", t.TranslateNumPad() ? 1 : 0);
    write(key, "Wait", t.Wait());
    write(key, "SysTrayLClick", t.SysTrayLClick());
    write(key, "SysTrayDClick", t.SysTrayDblClick());
    write(key, "SysTrayRClick", t.SysTrayRClick());
  } catch (...) {
    // Registry failures are never reported; what was done stays.
  }
}

}  // namespace clavo::runtime
