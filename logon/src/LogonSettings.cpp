#include "clavo/logon/LogonSettings.h"

#include <cstring>

#include "clavo/platform/CodePage.h"
#include "clavo/runtime/RuntimeTypes.h"
#include "clavo/runtime/SettingValues.h"
#include "clavo/runtime/TfrmTapdeck.h"

namespace clavo::logon {

using runtime::ReadIntegerSetting;
using runtime::ReadStringSetting;

namespace {

// The key when its file may be read, it can be opened for reading and it
// says the logon keyboard is installed.
bool openInstalled(Registry& registry, RegKey& key, const FileTrust& trust) {
  if (!trust("the machine settings", registry.filePath(RootKey::LocalMachine))) return false;
  if (registry.openKey(RootKey::LocalMachine, kLogonKey, KEY_READ, key) != RegResult::Success) return false;
  std::optional<int32_t> installed = ReadIntegerSetting(key, "Installed");
  return installed && *installed != 0;
}

}  // namespace

bool ReadLogonSettings(Registry& registry, runtime::TfrmTapdeck& window, std::string& oldGinaPath,
                       const FileTrust& trust) {
  try {
    RegKey key;
    if (!openInstalled(registry, key, trust)) return false;
    std::optional<std::string> value = ReadStringSetting(key, "Filename");
    if (!value) return false;
    // Registry text is in the code page; file names are the file system's.
    const std::string file = ansiToUtf8(*value);
    if (!trust("the keyboard file", file)) return false;
    window.SetKeyboardFile(file);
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

int32_t CopyOriginalGinaPath(Registry& registry, char* buffer, const FileTrust& trust) {
  if (!buffer) return 0;
  try {
    RegKey key;
    if (!openInstalled(registry, key, trust)) return 0;
    std::optional<std::string> path = ReadStringSetting(key, "OldGINA");
    if (!path || path->empty() || path->size() + 1 > kMaxGinaPath) return 0;
    std::memcpy(buffer, path->c_str(), path->size() + 1);
    return -1;
  } catch (...) {
    return 0;
  }
}

}  // namespace clavo::logon
