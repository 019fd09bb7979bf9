/*
 * Turns the program's arguments into settings and checks them. SplitCommandLine breaks one line
 * into arguments. ParseCommandLine lowercases each argument, matches it against the switches and
 * keeps the matches in order as CmdSetting values. ApplyCommandLine then hands those values to a
 * SettingsTarget in the same order, so a later one wins, and collects the left and top it finds
 * into a placement. Smaller helpers find --help, the keyboard file, the automation switches and
 * any file names that do not exist.
 */
#include "clavo/runtime/CommandLine.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace clavo::runtime {

namespace {

// Only the ASCII capitals change, so bytes above 127 in a page name or a path stay as they were.
std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// A signed decimal 32-bit integer filling the whole text.
std::optional<int32_t> parseInt(std::string_view s) {
  // from_chars does not accept a leading plus, so it is removed here: "+12" gives 12.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int32_t value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // Text that is not all digits, such as "12a", gives no value. So does a number outside 32 bits,
  // such as "99999999999", and so does empty text, such as a lone "+".
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return value;
}

bool hasPrefixAndMore(std::string_view arg, std::string_view prefix) {
  // The text must be longer than the prefix: "-p" alone does not match, so the character after the
  // prefix can always be read.
  return arg.size() > prefix.size() && arg.substr(0, prefix.size()) == prefix;
}

// Only one character is read: "-stlc3" gives 3, "-stlc12" gives 1, and "-stlc9" gives stfNone.
int64_t trayFunc(char c) { return (c >= '0' && c <= '5') ? c - '0' : int64_t(stfNone); }

}  // namespace

const char* const kUsageText =
    "Usage: Tapdeck [KEYBOARD-FILE | -o] [OPTION]...\n"
    "Shows an on-screen keyboard that types into the focused window.\n"
    "\n"
    "  KEYBOARD-FILE  the keyboard to show (.clavo or .kbt); the last existing one wins\n"
    "  -o             choose the keyboard file in a dialog\n"
    "  -bl<n>         opacity 0 (invisible) to 255 (opaque)\n"
    "  -p<n>          position: 0 anywhere, 1 upper left, 2 upper right, 3 centre,\n"
    "                 4 lower left, 5 lower right, 6 moveable\n"
    "  -l<n>, -t<n>   put the window's upper left corner at this left / top\n"
    "  -md, -mc       move by dragging / by clicking on a picture of the desktop\n"
    "  -i<n>          show the page of this index\n"
    "  -a<name>       show the page of this name\n"
    "  -menu, -nm     the tray menu may / may not pop up\n"
    "  -stlc<n>, -stdc<n>, -strc<n>\n"
    "                 tray click, double click, right click: 0 nothing, 1 menu,\n"
    "                 2 show or hide, 3 place anywhere, 4 moveable, 5 close\n"
    "  -exec, -ne     the keyboard's script may / may not start programs\n"
    "  -sound, -ns    key sound setting on / off\n"
    "  -num, -nt      translate / do not translate the numeric pad\n"
    "  -w<ms>         wait this long before each keystroke is sent\n"
    "  -RegServer     register Tapdeck with the session bus for automation, and exit\n"
    "  -UnregServer   remove that registration, and exit\n"
    "  --help         show this text and exit\n"
    "\n"
    "Options override the stored settings; a later option wins over an earlier one.\n"
    "Settings are kept in $XDG_CONFIG_HOME/quillon/user.reg.\n";

bool WantsHelp(const std::vector<std::string>& args) {
  // The match is exact and case-sensitive: "--HELP" does not count.
  for (const std::string& arg : args)
    if (arg == "--help") return true;
  return false;
}

std::vector<std::string> MissingKeyboardFiles(const std::vector<std::string>& args,
                                              const std::function<bool(const std::string&)>& fileExists) {
  std::vector<std::string> missing;
  for (const std::string& arg : args) {
    // Empty arguments, arguments that begin with a dash and files that exist are all skipped; a
    // word that begins with a slash still has to pass the switch test below.
    if (arg.empty() || arg[0] == '-' || fileExists(arg)) continue;
    // "/AUTOMATION" and its kind are switches, not files.
    const AutomationSwitches s = ParseAutomationSwitches({arg});
    if (s.comStart || s.registerServer || s.unregisterServer) continue;
    missing.push_back(arg);
  }
  return missing;
}

// A quote switches quoting on or off and is dropped. It also counts as content, so `a "b c" ""`
// gives the three arguments a, "b c" and an empty one, and `x"y z"` gives "xy z".
std::vector<std::string> SplitCommandLine(const std::string& line) {
  std::vector<std::string> args;
  std::string current;
  bool inQuotes = false, any = false;
  for (char c : line) {
    if (c == '"') {
      inQuotes = !inQuotes;
      any = true;
    } else if ((c == ' ' || c == '\t') && !inQuotes) {
      if (any) args.push_back(current);
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any) args.push_back(current);
  return args;
}

std::string GetCmdLineKeyboardFile(const std::vector<std::string>& args,
                                   const std::function<bool(const std::string&)>& fileExists) {
  std::string result;
  for (const std::string& arg : args)
    if (lowerAscii(arg) == "-o" || (!arg.empty() && fileExists(arg))) result = arg;
  return result;
}

AutomationSwitches ParseAutomationSwitches(const std::vector<std::string>& args) {
  AutomationSwitches s;
  for (const std::string& arg : args) {
    // A switch may begin with a dash or a slash and may be in any case: "/Automation" and
    // "-REGSERVER" both match.
    if (arg.size() < 2 || (arg[0] != '-' && arg[0] != '/')) continue;
    const std::string word = lowerAscii(std::string_view(arg).substr(1));
    if (word == "regserver") s.registerServer = true;
    else if (word == "unregserver") s.unregisterServer = true;
    else if (word == "automation" || word == "embedding") s.comStart = true;
  }
  return s;
}

std::vector<CmdSetting> ParseCommandLine(const std::vector<std::string>& args) {
  std::vector<CmdSetting> out;
  auto add = [&](Setting o, int64_t v, std::string text = {}) { out.push_back({o, v, std::move(text)}); };
  for (const std::string& raw : args) {
    // The whole argument is lowercased, so a page name given by -a arrives lowercased too:
    // "-aNumbers" gives "numbers".
    const std::string a = lowerAscii(raw);
    const std::string_view av = a;
    auto number = [&](size_t prefix) { return parseInt(av.substr(prefix)); };
    if (a == "-ne") {
      add(Setting::AllowExecute, 0);
    } else if (a == "-exec") {
      add(Setting::AllowExecute, 1);
    } else if (hasPrefixAndMore(a, "-bl")) {
      // A value that is no number is ignored rather than making the window
      // fully transparent.
      if (auto n = number(3)) add(Setting::Blend, *n > 255 ? 255 : (*n < 0 ? 0 : *n));
    } else if (a == "-nm") {
      add(Setting::MenuOn, 0);
    } else if (a == "-menu") {
      add(Setting::MenuOn, 1);
    } else if (a == "-md") {
      add(Setting::MoveMode, mmDrag);
    } else if (a == "-mc") {
      add(Setting::MoveMode, mmClick);
    } else if (hasPrefixAndMore(a, "-i")) {
      // A value that is not a number, as in "-ix", gives page index 0.
      add(Setting::PageIndex, number(2).value_or(0));
    } else if (hasPrefixAndMore(a, "-a")) {
      add(Setting::PageName, 0, a.substr(2));
    } else if (hasPrefixAndMore(a, "-p")) {
      // Only the first character after the prefix is read: "-p42" gives position 4, and "-p7" is
      // ignored.
      const char c = a[2];
      if (c >= '0' && c <= '6') add(Setting::Position, c - '0');
    } else if (a == "-ns") {
      add(Setting::SoundOn, 0);
    } else if (a == "-sound") {
      add(Setting::SoundOn, 1);
    } else if (hasPrefixAndMore(a, "-stdc")) {
      add(Setting::SysTrayDblClick, trayFunc(a[5]));
    } else if (hasPrefixAndMore(a, "-stlc")) {
      add(Setting::SysTrayLClick, trayFunc(a[5]));
    } else if (hasPrefixAndMore(a, "-strc")) {
      add(Setting::SysTrayRClick, trayFunc(a[5]));
    } else if (a == "-nt") {
      add(Setting::TranslateNumPad, 0);
    } else if (a == "-num") {
      add(Setting::TranslateNumPad, 1);
    } else if (hasPrefixAndMore(a, "-w")) {
      add(Setting::Wait, uint32_t(number(2).value_or(0)));
    } else if (hasPrefixAndMore(a, "-l")) {
      // As with -i, a value that is not a number gives 0 for -l and -t.
      add(Setting::Left, number(2).value_or(0));
    } else if (hasPrefixAndMore(a, "-t")) {
      add(Setting::Top, number(2).value_or(0));
    }
  }
  return out;
}

// The settings are applied in order, so a later one overwrites an earlier one. Left and top are
// not applied; they go into the placement that is returned, and either of them alone marks the
// placement as given.
CmdLinePlacement ApplyCommandLine(const std::vector<CmdSetting>& settings, SettingsTarget& t) {
  CmdLinePlacement place;
  for (const CmdSetting& s : settings) {
    switch (s.option) {
      // This applies only to the current run.
      case Setting::AllowExecute: t.SetAllowExecuteForThisRun(s.value != 0); break;
      case Setting::PageName: t.SetPageName(s.text); break;
      case Setting::Left:
        place.given = true;
        place.left = int(s.value);
        break;
      case Setting::Top:
        place.given = true;
        place.top = int(s.value);
        break;
      default:
        SetSettingNumber(t, s.option, s.value);
        // A position of kpAnywhere also sets the drag to unarmed.
        if (s.option == Setting::Position && s.value == kpAnywhere) t.SetDragArmed(false);
        break;
    }
  }
  return place;
}

}  // namespace clavo::runtime
