#pragma once
// The runtime's user settings under HKEY_CURRENT_USER\Software\Quillon\Clavo.
// Reading is one pass in a fixed order that stops at the first failure (a
// value of the wrong type, a registry error) and keeps what was read
// before; writing goes in its own fixed order and stops the same way. No
// exception leaves these functions.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "clavo/platform/Geometry.h"
#include "clavo/platform/Registry.h"
#include "clavo/runtime/SettingsTarget.h"

namespace clavo::runtime {

inline constexpr const char* kSettingsKey = "\\Software\\Quillon\\Clavo";

// Applies the stored values to the target; a missing key reads nothing.
void LoadSettings(Registry& registry, SettingsTarget& target);
// Where the window was left: its stored Left and Top, written at every end
// whatever the position. Nothing when either is missing or unreadable.
std::optional<Point> StoredWindowOrigin(Registry& registry);
// Writes the target's values, unless "StoreSettings" is present and 0.
// Success also when "StoreSettings" kept them from being written; else the
// registry's answer to the step that failed.
RegResult SaveSettings(Registry& registry, const SettingsTarget& target);

// The values SaveSettings writes, in its order.
using SavedSettings = std::array<uint32_t, 13>;
SavedSettings SavedSettingValues(const SettingsTarget& target);

// Writes the settings as they change, so that a program ended without
// saving (killed, crashed) loses at most the last moments: a change is
// written once the values have stayed the same for `quiet`, so that a drag
// or a run of changes writes once. A write that fails is reported, once
// for each change.
class SettingsSaver {
 public:
  static constexpr std::chrono::milliseconds kQuiet{1500};

  SettingsSaver(Registry& registry, std::function<void(const std::string&)> report,
                std::chrono::milliseconds quiet = kQuiet);
  // The values now in force count as written: they were just read.
  void Start(const SettingsTarget& target);
  // Called often: writes a change once it has kept still for `quiet`.
  void Poll(const SettingsTarget& target, std::chrono::milliseconds now);
  // Writes the values now, changed or not: the program ends.
  void Save(const SettingsTarget& target);

 private:
  void write(const SavedSettings& values, const SettingsTarget& target);

  Registry& registry_;
  std::function<void(const std::string&)> report_;
  std::chrono::milliseconds quiet_;
  SavedSettings written_{};
  SavedSettings seen_{};
  std::chrono::milliseconds seenSince_{0};
};

}  // namespace clavo::runtime
