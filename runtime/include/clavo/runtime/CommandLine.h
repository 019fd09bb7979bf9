#pragma once
// The runtime's command line: the keyboard file to load, the automation
// switches, and the options that override the user settings. Options are
// parsed into a list and applied in order, so a later argument wins over an
// earlier one for the same setting.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "clavo/runtime/RuntimeTypes.h"
#include "clavo/runtime/SettingsTarget.h"

namespace clavo::runtime {

// The text "--help" prints: how to start the program and every option.
extern const char* const kUsageText;
// "--help" is among the arguments.
bool WantsHelp(const std::vector<std::string>& args);

// Arguments that stand for a keyboard file (no option, no automation
// switch) but name no existing file; they load nothing and are reported.
std::vector<std::string> MissingKeyboardFiles(const std::vector<std::string>& args,
                                              const std::function<bool(const std::string&)>& fileExists);

// Splits a command line the way the program's arguments are split: blanks
// separate, double quotes group and are removed.
std::vector<std::string> SplitCommandLine(const std::string& line);

// The last argument that is "-o" (any case) or names an existing file;
// empty when there is none.
std::string GetCmdLineKeyboardFile(const std::vector<std::string>& args,
                                   const std::function<bool(const std::string&)>& fileExists);

struct AutomationSwitches {
  bool registerServer = false;    // "REGSERVER"
  bool unregisterServer = false;  // "UNREGSERVER"
  bool comStart = false;          // "AUTOMATION" or "EMBEDDING": started by the automation client
};
// Switches are "-" or "/" followed by the word in any case.
AutomationSwitches ParseAutomationSwitches(const std::vector<std::string>& args);

// An option: the setting it sets (Left and Top: the place the window goes
// to) and its value.
struct CmdSetting {
  Setting option;
  int64_t value = 0;   // numbers, Booleans (0/1) and enumeration values
  std::string text{};  // PageName
  friend bool operator==(const CmdSetting&, const CmdSetting&) = default;
};

// Every recognised option, in argument order; unknown arguments (the
// keyboard file among them) are skipped.
std::vector<CmdSetting> ParseCommandLine(const std::vector<std::string>& args);

// "-l" or "-t" given: the window goes to that place (a missing coordinate
// is 0) after the options were applied.
struct CmdLinePlacement {
  bool given = false;
  int left = 0;
  int top = 0;
};

// Applies the options to the target in order; returns the "-l"/"-t" place.
CmdLinePlacement ApplyCommandLine(const std::vector<CmdSetting>& settings, SettingsTarget& target);

}  // namespace clavo::runtime
