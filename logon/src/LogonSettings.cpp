#include "clavo/logon/LogonSettings.h"

#include <cstring>

#include "clavo/runtime/RuntimeTypes.h"
#include "clavo/runtime/SettingValues.h"
#include "clavo/runtime/TfrmTapdeck.h"

namespace clavo::logon {

using runtime::ReadIntegerSetting;
using runtime::ReadStringSetting;

namespace {

// The key when it can be opened for reading and says the logon keyboard is
// installed.
bool openInstalled(Registry& registry, RegKey& key) {
  if (registry.openKey(RootKey::LocalMachine, kLogonKey, KEY_READ, key) != RegResult::Success) return false;
  std::optional<int32_t> installed = ReadIntegerSetting(key, "Installed");
  return installed && *installed != 0;
}

}  // namespace

bool ReadLogonSettings(Registry& registry, runtime::TfrmTapdeck& window, std::string& oldGinaPath) {
  try {
    RegKey key;
    if (!openInstalled(registry, key)) return false;
    std::optional<std::string> file = ReadStringSetting(key, "Filename");
    if (!file) return false;
    window.SetKeyboardFile(*file);
    oldGinaPath = ReadStringSetting(key, "OldGINA").value_or(std::string());
    if (std::optional<int32_t> position = ReadIntegerSetting(key, "Position")) {
      window.SetPosition(uint8_t(*position & 0xFF));
      if (window.Position() == runtime::kpAnywhere || window.Position() == runtime::kpMoveable) {
        if (auto left = ReadIntegerSetting(key, "Left")) window.SetLeft(*left);
        if (auto top = ReadIntegerSetting(key, "Top")) window.SetTop(*top);
      }
    } else {
      window.SetPosition(runtime::kpLowerRight);
    }
    if (auto v = ReadIntegerSetting(key, "Blend")) window.SetBlend(*v);
    if (auto v = ReadIntegerSetting(key, "Wait")) window.SetWait(uint32_t(*v));
    if (auto v = ReadIntegerSetting(key, "Sound")) window.SetSoundOn(*v != 0);
    if (auto v = ReadIntegerSetting(key, "TranslateNumPad")) window.SetTranslateNumPad(*v != 0);
    return true;
  } catch (...) {
    // A value of the wrong type, a registry error or a keyboard file that
    // cannot be read: the keyboard is not shown.
    return false;
  }
}

int32_t CopyOriginalGinaPath(Registry& registry, char* buffer) {
  if (!buffer) return 0;
  try {
    RegKey key;
    if (!openInstalled(registry, key)) return 0;
    std::optional<std::string> path = ReadStringSetting(key, "OldGINA");
    if (!path || path->empty() || path->size() + 1 > kMaxGinaPath) return 0;
    std::memcpy(buffer, path->c_str(), path->size() + 1);
    return -1;
  } catch (...) {
    return 0;
  }
}

}  // namespace clavo::logon
