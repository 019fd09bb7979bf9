#include "clavo/runtime/UserSettings.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "clavo/runtime/SettingValues.h"

namespace clavo::runtime {

namespace {

// The low byte of a REG_DWORD or the first byte of a REG_BINARY; other
// types (and empty binaries) read as nothing. False for a registry error.
bool readLowByte(const RegKey& key, std::string_view name, std::optional<uint8_t>& value) {
  value.reset();
  std::optional<RegValue> v;
  if (!TryQuerySetting(key, name, v)) return false;
  if (!v) return true;
  if (auto d = v->asDword())
    value = uint8_t(*d & 0xFF);
  else if (v->type == REG_BINARY && !v->data.empty())
    value = uint8_t(v->data[0]);
  return true;
}

// The registry value a setting is stored in (nullptr: not stored).
constexpr const char* storedName(Setting setting) {
  switch (setting) {
#define CLAVO_STORED_NAME(Name, Type, Default, Access, Published, Value, ...) \
  case Setting::Name: return Value;
    CLAVO_TAPDECK_SETTINGS(CLAVO_STORED_NAME)
#undef CLAVO_STORED_NAME
  }
  return nullptr;
}

// Loads one setting; false when its value cannot be read, which ends the
// pass.
template <class T>
bool load(const RegKey& key, const char* name, StoredAs as, SettingsTarget& t,
          void (SettingsTarget::*set)(SettingArg<T>)) {
  if constexpr (std::is_arithmetic_v<T>) {
    switch (as) {
      case StoredAs::NotStored: return true;
      case StoredAs::Dword: {
        std::optional<int32_t> v;
        if (!TryReadIntegerSetting(key, name, v)) return false;
        if (v) (t.*set)(static_cast<T>(*v));
        return true;
      }
      case StoredAs::LowByte: {
        std::optional<uint8_t> v;
        if (!readLowByte(key, name, v)) return false;
        if (v) (t.*set)(static_cast<T>(*v));
        return true;
      }
      case StoredAs::DwordWhileFree: {
        std::optional<int32_t> v;
        if (!TryReadIntegerSetting(key, name, v)) return false;
        if (v && IsFreePosition(t.Position())) {
          (t.*set)(static_cast<T>(*v));
          t.SetDragArmed(false);
        }
        return true;
      }
    }
  }
  return true;
}

// A stored setting as it is written: its value, its place in the order of
// writing, and its value as a REG_DWORD (Booleans as 0 or 1).
struct SavedValue {
  const char* name = nullptr;
  int place = 0;
  uint32_t (*dword)(const SettingsTarget&) = nullptr;
};

template <class T, auto Get>
constexpr uint32_t (*dwordOf())(const SettingsTarget&) {
  if constexpr (std::is_arithmetic_v<T>)
    return [](const SettingsTarget& t) { return uint32_t((t.*Get)()); };
  else
    return nullptr;
}

constexpr auto kSavedValues = [] {
  std::array all{
#define CLAVO_SAVED_VALUE(Name, Type, Default, Access, Published, Value, StoredAs, Saved) \
  SavedValue{Value, Saved, dwordOf<Type, &SettingsTarget::Name>()},
      CLAVO_TAPDECK_SETTINGS(CLAVO_SAVED_VALUE)
#undef CLAVO_SAVED_VALUE
  };
  std::sort(all.begin(), all.end(), [](const SavedValue& a, const SavedValue& b) { return a.place < b.place; });
  return all;
}();

constexpr size_t kStoredCount = size_t(std::count_if(kSavedValues.begin(), kSavedValues.end(),
                                                   [](const SavedValue& v) { return v.place > 0; }));
static_assert(kStoredCount == std::tuple_size_v<SavedSettings>);

// Every stored value has its own place, counted from 1.
static_assert([] {
  int next = 1;
  for (const SavedValue& v : kSavedValues)
    if ((v.place > 0) != (v.name != nullptr) || (v.place > 0 && v.place != next++)) return false;
  return true;
}());

}  // namespace

// Registry failures are never reported: the first value that cannot be read
// or written ends the pass, and what was done before it stays.

void LoadSettings(Registry& registry, SettingsTarget& t) {
  RegKey key;
  if (registry.openKey(RootKey::CurrentUser, kSettingsKey, KEY_ALL_ACCESS, key) != RegResult::Success) return;
#define CLAVO_LOAD_SETTING(Name, Type, Default, Access, Published, Value, Stored, Saved) \
  if (!load<Type>(key, Value, StoredAs::Stored, t, &SettingsTarget::Set##Name)) return;
  CLAVO_TAPDECK_SETTINGS(CLAVO_LOAD_SETTING)
#undef CLAVO_LOAD_SETTING
}

std::optional<Point> StoredWindowOrigin(Registry& registry) {
  RegKey key;
  if (registry.openKey(RootKey::CurrentUser, kSettingsKey, KEY_READ, key) != RegResult::Success) return std::nullopt;
  std::optional<int32_t> left, top;
  if (!TryReadIntegerSetting(key, storedName(Setting::Left), left) ||
      !TryReadIntegerSetting(key, storedName(Setting::Top), top) || !left || !top)
    return std::nullopt;
  return Point{*left, *top};
}

RegResult SaveSettings(Registry& registry, const SettingsTarget& t) {
  // One pass is one write of the file: programs ending together never mix
  // their values, and a program killed during the save leaves the old
  // values or the new ones.
  RegistryBatch batch(registry);
  RegKey key;
  if (RegResult r = registry.createKey(RootKey::CurrentUser, kSettingsKey, KEY_ALL_ACCESS, key);
      r != RegResult::Success)
    return r;
  std::optional<int32_t> store;
  // A "StoreSettings" of another type reads as a refusal, as 0 does: the
  // user's choice, not a failure.
  if (!TryReadIntegerSetting(key, "StoreSettings", store) || (store && *store == 0)) return RegResult::Success;
  for (const SavedValue& v : kSavedValues)
    if (v.place > 0)
      if (RegResult r = key.setDword(v.name, v.dword(t)); r != RegResult::Success) return r;
  return batch.commit();
}

SavedSettings SavedSettingValues(const SettingsTarget& t) {
  SavedSettings values{};
  size_t i = 0;
  for (const SavedValue& v : kSavedValues)
    if (v.place > 0) values[i++] = v.dword(t);
  return values;
}

SettingsSaver::SettingsSaver(Registry& registry, std::function<void(const std::string&)> report,
                             std::chrono::milliseconds quiet)
    : registry_(registry), report_(std::move(report)), quiet_(quiet) {}

void SettingsSaver::Start(const SettingsTarget& t) { written_ = seen_ = SavedSettingValues(t); }

void SettingsSaver::Poll(const SettingsTarget& t, std::chrono::milliseconds now) {
  const SavedSettings values = SavedSettingValues(t);
  if (values != seen_) {
    seen_ = values;
    seenSince_ = now;
    return;
  }
  if (values != written_ && now - seenSince_ >= quiet_) write(values, t);
}

void SettingsSaver::Save(const SettingsTarget& t) { write(SavedSettingValues(t), t); }

void SettingsSaver::write(const SavedSettings& values, const SettingsTarget& t) {
  // A failed write is not tried again until the values change: the user
  // hears of it once, and the end of the program tries once more.
  written_ = seen_ = values;
  if (SaveSettings(registry_, t) != RegResult::Success && report_)
    report_("cannot write the settings to " + registry_.filePath(RootKey::CurrentUser));
}

}  // namespace clavo::runtime
