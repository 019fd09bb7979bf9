// The logon build of the runtime window over fakes: the machine settings
// decide whether and where the keyboard shows, the keyboard reaches no host
// (close keys close nothing, nothing repeats, no pause or numeric-pad
// translation, no event bindings), and there is no tray icon and no user
// settings. GetOriginalGinaPath's copy is bounded.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "TapdeckFixture.h"
#include "clavo/logon/LogonSettings.h"
#include "clavo/model/controls/ControlInput.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/platform/RecordingInputSink.h"
#include "clavo/platform/Stream.h"
#include "clavo/platform/VirtualKeys.h"
#include "clavo/runtime/UserSettings.h"

namespace clavo::logon {
namespace {

using runtime::testing::TapdeckFixture;

// A close key that types "z" and a repeating key that types "a".
const char* const kKeyboard = R"(object Logon: TqnKBKeyboard
  sHeight = 60
  sWidth = 200
  object CloseKey: TqnKBKey
    pLeft = 10
    pTop = 10
    sHeight = 30
    sWidth = 40
    CloseKeyboard = True
    KeystrokeList = <
      item
        VirtualKey = 90
        Extended = False
        KeystrokeList = <>
      end>
  end
  object RepeatKey: TqnKBKey
    pLeft = 60
    pTop = 10
    sHeight = 30
    sWidth = 40
    Repeating = True
    KeystrokeList = <
      item
        VirtualKey = 65
        Extended = False
        KeystrokeList = <>
      end>
  end
end
)";

// The binding is inserted just before CloseKey's CloseKeyboard line, so it lands inside that key;
// the refusal test expects a keyboard bound to script procedures to be unreadable.
std::string withBoundEvent() {
  std::string text = kKeyboard;
  text.insert(text.find("    CloseKeyboard = True"), "    OnKeyPressed = ClosePressed\n");
  return text;
}

class LogonWindow : public TapdeckFixture {
 protected:
  // Each test starts with kKeyboard in logon.kbt in the fixture's folder; classes are registered
  // before any keyboard text is loaded, and tests that need another file overwrite it or repoint
  // keyboardFile.
  void SetUp() override {
    TapdeckFixture::SetUp();
    model::RegisterKeyboardClasses();
    variant = runtime::TapdeckVariant::Logon;
    keyboardFile = (dir / "logon.kbt").string();
    writeFileAtomic(keyboardFile, kKeyboard);
  }

  // The machine scope is read-only for programs: the test writes its file,
  // with these value lines under the logon key (or no key at all).
  void machineSettings(const std::string& values, bool withKey = true) {
    // The header comes first; with withKey false the file holds only that, so the logon key is
    // missing altogether, which the "no key" row relies on.
    std::string text = "Windows Registry Editor Version 5.00\r\n\r\n";
    if (withKey) text += "[HKEY_LOCAL_MACHINE\\Software\\Quillon\\Keyboard\\Logon]\r\n" + values + "\r\n";
    writeFileAtomic((dir / "machine.reg").string(), text);
  }

 public:
  // For the table's rows.
  std::string installed(const std::string& more = "") {
    // Installed as dword 1 and Filename, then any further value lines; the path goes through
    // escaped because the settings text quotes strings.
    return "\"Installed\"=dword:00000001\r\n\"Filename\"=\"" + escaped(keyboardFile) + "\"\r\n" + more;
  }
  // A backslash or quote gets a backslash before it, e.g. a\b"c becomes a\\b\"c.
  static std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
      if (c == '\\' || c == '"') out += '\\';
      out += c;
    }
    return out;
  }

  // The library's Execute over the fakes: created hidden without the
  // command line, then the settings, then loaded and shown.
  bool execute() {
    // When ReadLogonSettings refuses, KeyboardLoaded and ShowKeyboard are never reached, so the
    // surface stays hidden and execute returns false.
    window().FormCreate({}, true);
    if (!ReadLogonSettings(*registry, window(), oldGina, AnyFile)) return false;
    window().KeyboardLoaded();
    window().ShowKeyboard();
    return true;
  }

  // Presses and releases five pixels inside the key's top-left corner, in root coordinates,
  // through ControlInput on the loaded keyboard, so no window geometry is involved.
  void click(const std::string& keyName) {
    auto* key = dynamic_cast<model::TControl*>(window().Keyboard()->FindComponentDeep(keyName));
    ASSERT_NE(key, nullptr);
    const Point o = key->OriginInRoot();
    model::ControlInput input(*window().Keyboard());
    input.mouseDown(model::TMouseButton::mbLeft, 0, {o.X + 5, o.Y + 5});
    input.mouseUp(model::TMouseButton::mbLeft, 0, {o.X + 5, o.Y + 5});
  }

 public:
  // keyboardFile is what the Filename value names, oldGina receives the OldGINA value, and sink
  // records the input records the keyboard sends once installed as its input sink.
  std::string keyboardFile;
  std::string oldGina;
  RecordingInputSink sink;
};

// values builds the value lines from the fixture, since most need its keyboard file path.
struct SettingsCase {
  const char* name;
  std::function<std::string(LogonWindow&)> values;  // nullptr: no key
  bool shown;
  Rect bounds;  // when shown
};

TEST_F(LogonWindow, TheMachineSettingsDecideWhetherAndWhereTheKeyboardShows) {
  // A 200 by 60 keyboard at the lower right of 1280 by 1000 has left 1080 and top 940; the Rect
  // holds left, top, right, bottom.
  const Rect lowerRight{1280 - 200, 1000 - 60, 1280, 1000};
  // Installed or Blend stored as text refuse the whole settings, so values must be dwords. Left
  // and Top count only with Position 6: 0x64 and 0x32 give 100,50 and so 100,50,300,110. Position
  // 0x101 is judged by its low byte 1, upper left, and its Left is ignored.
  const SettingsCase cases[] = {
      {"no key", nullptr, false, {}},
      {"not installed", [](LogonWindow& t) { return "\"Installed\"=dword:00000000\r\n\"Filename\"=\"" + t.escaped(t.keyboardFile) + "\"\r\n"; }, false, {}},
      {"installed absent", [](LogonWindow& t) { return "\"Filename\"=\"" + t.escaped(t.keyboardFile) + "\"\r\n"; }, false, {}},
      {"no file name", [](LogonWindow&) { return std::string("\"Installed\"=dword:00000001\r\n"); }, false, {}},
      {"an empty file name", [](LogonWindow&) { return std::string("\"Installed\"=dword:00000001\r\n\"Filename\"=\"\"\r\n"); }, false, {}},
      {"installed as text", [](LogonWindow& t) { return "\"Installed\"=\"1\"\r\n\"Filename\"=\"" + t.escaped(t.keyboardFile) + "\"\r\n"; }, false, {}},
      {"blend as text", [](LogonWindow& t) { return t.installed("\"Blend\"=\"128\"\r\n"); }, false, {}},
      {"defaults", [](LogonWindow& t) { return t.installed(); }, true, lowerRight},
      {"edges without position", [](LogonWindow& t) { return t.installed("\"Left\"=dword:00000064\r\n\"Top\"=dword:00000032\r\n"); }, true, lowerRight},
      {"moveable at 100,50", [](LogonWindow& t) { return t.installed("\"Position\"=dword:00000006\r\n\"Left\"=dword:00000064\r\n\"Top\"=dword:00000032\r\n"); }, true, {100, 50, 300, 110}},
      {"upper left by the low byte", [](LogonWindow& t) { return t.installed("\"Position\"=dword:00000101\r\n\"Left\"=dword:00000064\r\n"); }, true, {0, 0, 200, 60}},
  };
  // Settings are rewritten and a window made anew for every row, so nothing carries over from the
  // row before.
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.name);
    machineSettings(c.values ? c.values(*this) : "", c.values != nullptr);
    makeWindow();
    EXPECT_EQ(execute(), c.shown);
    if (c.shown) {
      EXPECT_TRUE(surface.visible);
      EXPECT_EQ(surface.rect, c.bounds);
    } else {
      EXPECT_FALSE(surface.visible);
    }
  }
}

// Blend 0x80 is 128 both in the settings and on the surface, Wait 0x64 is 100, and OldGINA is
// handed back through oldGina.
TEST_F(LogonWindow, ValuesAfterThePlacementAreTakenAndTheOldLibraryPathKept) {
  machineSettings(installed(
      "\"Blend\"=dword:00000080\r\n\"Wait\"=dword:00000064\r\n\"Sound\"=dword:00000001\r\n"
      "\"TranslateNumPad\"=dword:00000000\r\n\"OldGINA\"=\"/lib/security/old.so\"\r\n"));
  ASSERT_TRUE(execute());
  EXPECT_EQ(window().Settings().Blend(), 128);
  EXPECT_EQ(surface.alpha, 128);
  EXPECT_EQ(window().Settings().Wait(), 100u);
  EXPECT_TRUE(window().Settings().SoundOn());
  EXPECT_FALSE(window().Settings().TranslateNumPad());
  EXPECT_EQ(oldGina, "/lib/security/old.so");
}

// The folder name holds é, so the path written into the settings and read back must survive
// unchanged; the loaded file name is compared byte for byte.
TEST_F(LogonWindow, AKeyboardFileNamedOutsideAsciiIsFound) {
  std::filesystem::create_directories(dir / "jos\u00e9");
  keyboardFile = (dir / "jos\u00e9" / "logon.kbt").string();
  writeFileAtomic(keyboardFile, kKeyboard);
  machineSettings(installed());
  ASSERT_TRUE(execute());
  EXPECT_NE(window().Keyboard()->FindComponentDeep("CloseKey"), nullptr);
  EXPECT_EQ(window().Keyboards().KeyboardFile(), keyboardFile);
}

// A keyboard file that is not there, or cannot be read as a keyboard, shows
// nothing, and the reason names the file.
TEST_F(LogonWindow, MissingUnreadableAndScriptBoundKeyboardsAreRefusedNamingTheFile) {
  // gone.kbt is never written, so the "missing" row finds no file.
  const std::string gone = (dir / "gone.kbt").string();
  struct Case {
    const char* name;
    std::string file;
    std::string content;  // written to the file when not empty
    std::string whyNot;   // how the reason starts
  };
  const Case cases[] = {
      {"missing", gone, "", "the keyboard file " + gone + " does not exist"},
      {"no keyboard", keyboardFile, "this is no keyboard", "the keyboard file " + keyboardFile + " cannot be read: "},
      {"bound to script procedures", keyboardFile, withBoundEvent(),
       "the keyboard file " + keyboardFile + " cannot be read: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A file is written only for non-empty content; "missing" needs that, its content being empty.
    if (!c.content.empty()) writeFileAtomic(c.file, c.content);
    keyboardFile = c.file;
    machineSettings(installed());
    makeWindow();
    window().FormCreate({}, true);
    std::string whyNot;
    // rfind(x, 0) == 0 tests that the reason starts with x; after "cannot be read: " comes text of
    // the reader's own.
    EXPECT_FALSE(ReadLogonSettings(*registry, window(), oldGina, AnyFile, &whyNot));
    EXPECT_EQ(whyNot.rfind(c.whyNot, 0), 0u) << whyNot;
    EXPECT_FALSE(surface.visible);
  }
}

TEST_F(LogonWindow, HasNoTrayIconAndNeitherReadsNorWritesUserSettings) {
  // Position 1 and Alpha 10 in the user settings are ignored: the keyboard keeps lower right and
  // blend 255, and a SetBlend(77) before finish leaves Alpha at 10, so nothing is written back
  // either.
  RegKey user = settingsKey();
  user.setDword("Position", 1);
  user.setDword("Alpha", 10);
  machineSettings(installed());
  ASSERT_TRUE(execute());
  EXPECT_FALSE(tray.trayIcon);
  EXPECT_EQ(window().Settings().Position(), runtime::kpLowerRight);
  EXPECT_EQ(window().Settings().Blend(), 255);
  window().Settings().SetBlend(77);
  finish();
  EXPECT_EQ(settingsKey().readDword("Alpha"), 10u);
}

TEST_F(LogonWindow, KeysReachNoHostCloseKeysTypeAndCloseNothingAndNothingRepeats) {
  // Even with Wait and numeric-pad translation set, a click on RepeatKey leaves the repeat timer
  // off.
  machineSettings(installed("\"Wait\"=dword:00000064\r\n\"TranslateNumPad\"=dword:00000001\r\n"));
  ASSERT_TRUE(execute());
  // The sink is installed after execute, so only the two clicks are recorded.
  window().Keyboard()->Sender().SetInputSink(&sink);
  EXPECT_FALSE(window().Keyboard()->HasHost());

  // CloseKey sends one call whose first record is vk 90, the fixture records no "close", and the
  // surface stays visible.
  click("CloseKey");
  ASSERT_EQ(sink.calls.size(), 1u);
  EXPECT_EQ(sink.calls[0][0].wVk, 90);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "close"), 0);
  EXPECT_TRUE(surface.visible);

  click("RepeatKey");
  EXPECT_FALSE(surface.timerEnabled[size_t(runtime::TapdeckTimer::KeyRepeat)]);
  ASSERT_GE(sink.calls.size(), 2u);
  EXPECT_EQ(sink.calls[1][0].wVk, 65);
}

// The trust function records every role and path it is asked about and refuses only the role named
// by the row. With the machine settings refused, the keyboard is never asked and no path is copied
// (0); with the keyboard refused, the machine settings are asked first and the old path still
// comes from them (-1).
TEST_F(LogonWindow, FilesTheTrustRefusesAreNeitherReadNorShown) {
  machineSettings(installed("\"OldGINA\"=\"/lib/security/old.so\"\r\n"));
  using Asked = std::vector<std::pair<std::string, std::string>>;
  const std::pair<std::string, std::string> machine{"the machine settings", registry->filePath(RootKey::LocalMachine)},
      keyboard{"the keyboard file", keyboardFile};
  struct Case {
    std::string refused;
    Asked asked;  // by the settings, in order
    int32_t oldGinaCopied;
  } cases[] = {
      {machine.first, {machine}, 0},
      {keyboard.first, {machine, keyboard}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refused);
    Asked asked;
    const FileTrust trust = [&](std::string_view role, const std::string& path) {
      asked.emplace_back(role, path);
      return role != c.refused;
    };
    makeWindow();
    window().FormCreate({}, true);
    EXPECT_FALSE(ReadLogonSettings(*registry, window(), oldGina, trust));
    EXPECT_FALSE(surface.visible);
    // No components means the refused keyboard was never loaded into the window.
    EXPECT_EQ(window().Keyboard()->ComponentCount(), 0);
    EXPECT_EQ(asked, c.asked);
    char buffer[64] = "";
    EXPECT_EQ(CopyOriginalGinaPath(*registry, buffer, trust), c.oldGinaCopied);
  }
}

// Result -1 means the path was copied, 0 that nothing was. The buffer is filled with 0x7f, so the
// first 0x7f left marks how far the copy wrote: 259 characters plus the terminating null give 260
// and are copied, 260 characters are not, and 0 means untouched.
TEST_F(LogonWindow, TheOldLibraryPathIsCopiedOnlyWhenItFits) {
  struct GinaCase {
    const char* name;
    std::string values;
    int32_t result;
    std::string written;  // "" : nothing written
  };
  const std::string path40(40, 'g'), path259(259, 'h'), path260(260, 'i'), path300(300, 'j');
  const GinaCase cases[] = {
      {"40 characters", "\"Installed\"=dword:00000001\r\n\"OldGINA\"=\"" + path40 + "\"\r\n", -1, path40},
      {"259 characters fill the room", "\"Installed\"=dword:00000001\r\n\"OldGINA\"=\"" + path259 + "\"\r\n", -1, path259},
      {"260 characters", "\"Installed\"=dword:00000001\r\n\"OldGINA\"=\"" + path260 + "\"\r\n", 0, ""},
      {"300 characters", "\"Installed\"=dword:00000001\r\n\"OldGINA\"=\"" + path300 + "\"\r\n", 0, ""},
      {"not installed", "\"Installed\"=dword:00000000\r\n\"OldGINA\"=\"" + path40 + "\"\r\n", 0, ""},
      {"empty", "\"Installed\"=dword:00000001\r\n\"OldGINA\"=\"\"\r\n", 0, ""},
      {"absent", "\"Installed\"=dword:00000001\r\n", 0, ""},
  };
  for (const GinaCase& c : cases) {
    SCOPED_TRACE(c.name);
    machineSettings(c.values);
    std::string buffer(400, '\x7f');
    EXPECT_EQ(CopyOriginalGinaPath(*registry, buffer.data(), AnyFile), c.result);
    const size_t written = buffer.find('\x7f');
    if (c.written.empty()) {
      EXPECT_EQ(written, 0u);
    } else {
      EXPECT_EQ(written, c.written.size() + 1);
      EXPECT_STREQ(buffer.c_str(), c.written.c_str());
    }
  }
  // Without the logon key, and with a null buffer, the result is 0.
  machineSettings("", false);
  char buffer[8] = "x";
  EXPECT_EQ(CopyOriginalGinaPath(*registry, buffer, AnyFile), 0);
  EXPECT_EQ(CopyOriginalGinaPath(*registry, nullptr, AnyFile), 0);
}

}  // namespace
}  // namespace clavo::logon
