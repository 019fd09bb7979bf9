#include "clavo/logon/LogonSettings.h"

#include <cstring>
#include <exception>
#include <string>

#include "clavo/platform/CodePage.h"
#include "clavo/runtime/RuntimeTypes.h"
#include "clavo/runtime/SettingValues.h"
#include "clavo/runtime/TapdeckKeyboards.h"
#include "clavo/runtime/TfrmTapdeck.h"

namespace clavo::logon {

using runtime::ReadIntegerSetting;
using runtime::ReadStringSetting;

namespace {

// The key when its file may be read, it can be opened for reading and it
// says the logon keyboard is installed; else why not (empty when `trust`
// said it).
bool openInstalled(Registry& registry, RegKey& key, const FileTrust& trust, std::string& whyNot) {
  const std::string& file = registry.filePath(RootKey::LocalMachine);
  if (!trust("the machine settings", file)) return false;
  if (registry.openKey(RootKey::LocalMachine, kLogonKey, KEY_READ, key) != RegResult::Success) {
    whyNot = "the machine settings " + file + " have no key HKEY_LOCAL_MACHINE" + kLogonKey;
    return false;
  }
  std::optional<int32_t> installed = ReadIntegerSetting(key, "Installed");
  if (installed && *installed != 0) return true;
  whyNot = "it is not installed (\"Installed\" is 0 or missing in " + file + ")";
  return false;
}

// Loads the keyboard file; false, with why not, when it is not there or
// cannot be read: a login screen's keyboard that shows nothing is no use.
bool loadKeyboard(runtime::TfrmTapdeck& window, const std::string& file, std::string& whyNot) {
  try {
    if (window.Keyboards().SetKeyboardFile(file)) return true;
    whyNot = "the keyboard file " + file + " does not exist";
  } catch (const std::exception& e) {
    whyNot = "the keyboard file " + file + " cannot be read: " + e.what();
  }
  return false;
}

}  // namespace

bool ReadLogonSettings(Registry& registry, runtime::TfrmTapdeck& window, std::string& oldGinaPath,
                       const FileTrust& trust, std::string* whyNot) {
  std::string why;
  struct Tell {
    std::string& why;
    std::string* out;
    ~Tell() {
      if (out) *out = why;
    }
  } tell{why, whyNot};
  try {
    RegKey key;
    if (!openInstalled(registry, key, trust, why)) return false;
    std::optional<AnsiString> value = ReadStringSetting(key, "Filename");
    // An empty name names no file either.
    if (!value || value->empty()) {
      why = "the machine settings name no keyboard file (\"Filename\")";
      return false;
    }
    // Registry text is in the code page; file names are the file system's.
    const std::string file = ansiToUtf8(*value);
    if (!trust("the keyboard file", file)) return false;
    if (!loadKeyboard(window, file, why)) return false;
    runtime::TapdeckSettings& settings = window.Settings();
    oldGinaPath = ReadStringSetting(key, "OldGINA").value_or(AnsiString()).bytes();
    if (std::optional<int32_t> position = ReadIntegerSetting(key, "Position")) {
      settings.SetPosition(uint8_t(*position & 0xFF));
      if (settings.Position() == runtime::kpAnywhere || settings.Position() == runtime::kpMoveable) {
        if (auto left = ReadIntegerSetting(key, "Left")) settings.SetLeft(*left);
        if (auto top = ReadIntegerSetting(key, "Top")) settings.SetTop(*top);
      }
    } else {
      settings.SetPosition(runtime::kpLowerRight);
    }
    if (auto v = ReadIntegerSetting(key, "Blend")) settings.SetBlend(*v);
    if (auto v = ReadIntegerSetting(key, "Wait")) settings.SetWait(uint32_t(*v));
    if (auto v = ReadIntegerSetting(key, "Sound")) settings.SetSoundOn(*v != 0);
    if (auto v = ReadIntegerSetting(key, "TranslateNumPad")) settings.SetTranslateNumPad(*v != 0);
    return true;
  } catch (const std::exception& e) {
    // A value of the wrong type or a registry error: the keyboard is not
    // shown.
    why = e.what();
    return false;
  } catch (...) {
    why = "the settings cannot be read";
    return false;
  }
}

int32_t CopyOriginalGinaPath(Registry& registry, char* buffer, const FileTrust& trust) {
  if (!buffer) return 0;
  try {
    RegKey key;
    std::string whyNot;
    if (!openInstalled(registry, key, trust, whyNot)) return 0;
    std::optional<AnsiString> path = ReadStringSetting(key, "OldGINA");
    if (!path || path->empty() || path->size() + 1 > kMaxGinaPath) return 0;
    std::memcpy(buffer, path->bytes().c_str(), path->size() + 1);
    return -1;
  } catch (...) {
    return 0;
  }
}

}  // namespace clavo::logon
