// The logon host program clavo-logon with its library on a real X display,
// configured through the machine settings file: the keyboard shows where the
// settings say, clicks type into the focused client (the key drawn under
// the pointer, at every scale), a close key types and
// closes nothing, the keyboard never takes the focus, settings that refuse
// show nothing, say why once and end the host, and SIGTERM shuts the
// library down and ends the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "KeyProbeWindow.h"
#include "NonRegularFiles.h"
#include "RootOnlyFolder.h"
#include "clavo/model/core/ClassRegistry.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/Keyboard.h"

// Xlib's macros clash with the model's and GoogleTest's names: included last.
#include "DisplayOfItsOwn.h"
#include "HeldKey.h"
#include "Scalings.h"
#include "TapdeckProcessFixture.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using clavo::x11::testing::eventually;
using namespace clavo;

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The shipped keyboard with a close key that types "z".
std::string keyboardWithTypingCloseKey() {
  std::string text = readText(EXAMPLE_KEYBOARD);
  const size_t key = text.find("object CloseKey: TqnKBKey");
  const size_t strokes = text.find("KeystrokeList = <>", key);
  text.replace(strokes, std::string("KeystrokeList = <>").size(),
               "KeystrokeList = <\n          item\n            VirtualKey = 90\n            Extended = False\n"
               "            KeystrokeList = <>\n          end>");
  return text;
}

class LogonHost : public runtime::testing::TapdeckProcessTest {
 protected:
  void SetUp() override {
    TapdeckProcessTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (::geteuid() == 0) {
      // As root the logon keyboard uses only files that root alone can
      // change, which a folder in the shared temporary folder is not.
      std::filesystem::remove_all(dir_);
      dir_ = logon::testing::rootOnlyFolder("clavo-logon-x11", {LOGON_TEST_DIR});
      ASSERT_FALSE(dir_.empty()) << "no folder that root alone can change";
    }
    model::RegisterKeyboardClasses();
    keyboardFile_ = (dir_ / "logon.kbt").string();
  }

  // The machine settings: the logon key with these value lines, or none.
  void machineSettings(const std::string& values, bool withKey = true) {
    std::ofstream out(dir_ / "machine.reg", std::ios::binary);
    out << "Windows Registry Editor Version 5.00\r\n\r\n";
    if (withKey) out << "[HKEY_LOCAL_MACHINE\\Software\\Quillon\\Keyboard\\Logon]\r\n" << values << "\r\n";
  }
  std::string installed(const std::string& more = "") {
    return "\"Installed\"=dword:00000001\r\n\"Filename\"=\"" + keyboardFile_ + "\"\r\n" + more;
  }
  void writeKeyboard(const std::string& text) { std::ofstream(keyboardFile_, std::ios::binary) << text; }

  // Execute has returned and the host's event loop has gone idle: it waits
  // for SIGTERM and blocks in poll, so whatever it showed is sent.
  bool executedAndIdle() {
    return eventually(
        [&] {
          const std::string status = readText("/proc/" + std::to_string(pid_) + "/status");
          const size_t at = status.find("SigCgt:");
          if (at == std::string::npos) return false;
          const unsigned long long caught = std::stoull(status.substr(at + 7), nullptr, 16);
          if (((caught >> (SIGTERM - 1)) & 1) == 0) return false;
          const std::string call = readText("/proc/" + std::to_string(pid_) + "/syscall");
          return call.rfind("7 ", 0) == 0 || call.rfind("271 ", 0) == 0;  // poll, ppoll
        });
  }

  bool tapdeckListed() { return programWindow(kTitle) != None; }

  // Starts the host with its standard error in a file.
  void launchSaying() {
    pid_ = runtime::testing::launchTapdeck({}, dir_.string(), {"QT_QPA_PLATFORM=xcb"}, {}, (dir_ / "err").string());
    ASSERT_NE(pid_, 0);
  }
  // The lines of standard error from the library.
  std::string librarySaid() {
    std::string said;
    std::istringstream lines(readText((dir_ / "err").string()));
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("qnClavoDLL:", 0) == 0) said += line + "\n";
    return said;
  }
  // The host ends by itself, with exit status 0: it shows nothing and has
  // nothing to wait for.
  bool endsByItself() {
    const clavo::testing::Ended e = waitForEnd(std::chrono::seconds(60));
    return e.ended && WIFEXITED(e.status) && WEXITSTATUS(e.status) == 0;
  }

  // SIGTERM once Execute has returned: the host shuts the library down,
  // unloads it and ends cleanly. (A signal while Execute still works on a
  // slow machine waits a second for it, then ends the host by itself.)
  bool terminateCleanly() { return executedAndIdle() && endedCleanly(terminate()); }

  void click(int x, int y) {
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
  }

  Window activeWindow() {
    std::vector<Window> active = runtime::testing::windowList(display_, DefaultRootWindow(display_), "_NET_ACTIVE_WINDOW");
    return active.empty() ? None : active[0];
  }

  static std::string typed(const x11::KeyProbeWindow& probe) {
    std::string text;
    for (const x11::ProbeKeyEvent& e : probe.events())
      if (e.press) text += e.text;
    return text;
  }

  std::string keyboardFile_;
};

TEST_F(LogonHost, ShowsAtTheLowerRightTypesWithoutTheFocusAndCloseKeysCloseNothing) {
  auto probe = x11::KeyProbeWindow::open();
  ASSERT_TRUE(probe);
  const std::string text = keyboardWithTypingCloseKey();
  writeKeyboard(text);
  model::TqnKBKeyboard layout(nullptr);
  layout.LoadFromTextString(text);
  machineSettings(installed());
  launch({});
  const Window tapdeck = findTapdeck();
  ASSERT_NE(tapdeck, None);
  ASSERT_TRUE(eventually([&] {
    const Rect g = geometry(tapdeck);
    return g.w == layout.sWidth() && g.x == 1280 - g.w && g.y == 1024 - g.h;
  })) << geometry(tapdeck).x << "," << geometry(tapdeck).y;

  auto centre = [&](const char* name) {
    auto* key = dynamic_cast<model::TControl*>(layout.FindComponentDeep(name));
    EXPECT_NE(key, nullptr) << name;
    const Point o = key ? key->OriginInRoot() : Point{};
    const Rect g = geometry(tapdeck);
    return Point{g.x + o.X + (key ? key->Width() / 2 : 0), g.y + o.Y + (key ? key->Height() / 2 : 0)};
  };
  for (const auto& [key, text] : {std::pair{"KeyH", "h"}, std::pair{"KeyI", "hi"}, std::pair{"CloseKey", "hiz"}}) {
    const std::string expected = text;
    const Point p = centre(key);
    click(p.X, p.Y);
    EXPECT_TRUE(eventually([&] {
      probe->drain(std::chrono::milliseconds(5));
      return typed(*probe) == expected;
    })) << key << ": " << typed(*probe);
  }
  // The close key closed nothing, and the focus never moved.
  XWindowAttributes a{};
  XGetWindowAttributes(display_, tapdeck, &a);
  EXPECT_EQ(a.map_state, IsViewable);
  EXPECT_TRUE(tapdeckListed());
  EXPECT_NE(activeWindow(), tapdeck);
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  EXPECT_NE(focus, tapdeck);
  EXPECT_TRUE(terminateCleanly());
}

// The logon keyboard's keys never repeat: a key held long after the
// server's own repeat would have started types once.
TEST_F(LogonHost, AHeldKeyTypesOnce) {
  x11::testing::ServerKeyRepeatKept kept(display_);
  kept.repeatOn(200, 40);
  auto probe = x11::KeyProbeWindow::open();
  ASSERT_TRUE(probe);
  const std::string text = readText(EXAMPLE_KEYBOARD);
  writeKeyboard(text);
  model::TqnKBKeyboard layout(nullptr);
  layout.LoadFromTextString(text);
  machineSettings(installed("\"Position\"=dword:00000001\r\n"));
  launch({});
  const Window tapdeck = findTapdeck();
  ASSERT_NE(tapdeck, None);
  ASSERT_TRUE(eventually([&] {
    const Rect g = geometry(tapdeck);
    return g.w == layout.sWidth() && g.x == 0 && g.y == 0;
  })) << geometry(tapdeck).x << "," << geometry(tapdeck).y;
  auto* key = dynamic_cast<model::TControl*>(layout.FindComponentDeep("KeyBackspace"));
  ASSERT_NE(key, nullptr);
  const Point o = key->OriginInRoot();
  ASSERT_TRUE(runtime::testing::pressAndWaitForTheKey(display_, *probe, o.X + key->Width() / 2,
                                                      o.Y + key->Height() / 2, XK_BackSpace));
  EXPECT_FALSE(runtime::testing::pressedAgainWithin(*probe, XK_BackSpace, std::chrono::milliseconds(1300)));
  ASSERT_TRUE(runtime::testing::releaseAndWaitForTheKey(display_, *probe, XK_BackSpace));
  EXPECT_EQ(runtime::testing::pressTimes(*probe, XK_BackSpace).size(), 1u);
  EXPECT_TRUE(terminateCleanly());
}

// The logon keyboard on a scaled screen of the test's own, under each way
// the toolkit scales: a click types the key drawn under the pointer.
class LogonScaled : public LogonHost {
 protected:
  void SetUp() override {
    LogonHost::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    own_ = runtime::testing::DisplayOfItsOwn::startSessionFor(display_, dir_, runtime::testing::kScaledScreen);
    ASSERT_TRUE(own_) << "no X server with a window manager of the test's own";
  }
  std::unique_ptr<runtime::testing::DisplayOfItsOwn> own_;
};

TEST_F(LogonScaled, ClicksTypeTheKeysDrawnUnderThePointer) {
  const std::string text = readText(EXAMPLE_KEYBOARD);
  writeKeyboard(text);
  model::TqnKBKeyboard layout(nullptr);
  layout.LoadFromTextString(text);
  machineSettings(installed("\"Position\"=dword:00000001\r\n"));
  for (const runtime::testing::Scaling& s : runtime::testing::kScalings) {
    SCOPED_TRACE(s.what);
    auto probe = x11::KeyProbeWindow::open(own_->name().c_str());
    ASSERT_TRUE(probe);
    own_->setResources(s.resources);
    pid_ = runtime::testing::launchTapdeck({}, dir_.string(), s.environment(own_->name()));
    ASSERT_NE(pid_, 0);
    const Window tapdeck = findTapdeck();
    ASSERT_NE(tapdeck, None);
    ASSERT_TRUE(eventually([&] {
      const Rect g = geometry(tapdeck);
      return std::abs(g.w - s.scaled(layout.sWidth())) <= 1 && g.x == 0 && g.y == 0;
    })) << geometry(tapdeck).w << " wide at " << geometry(tapdeck).x << "," << geometry(tapdeck).y;
    for (const char* name : {"KeyQ", "KeyW", "KeyE"}) {
      auto* key = dynamic_cast<model::TControl*>(layout.FindComponentDeep(name));
      ASSERT_NE(key, nullptr) << name;
      const Point p = s.drawnCentre({0, 0}, key->OriginInRoot(), key->Width(), key->Height());
      click(p.X, p.Y);
    }
    EXPECT_TRUE(eventually([&] {
      probe->drain(std::chrono::milliseconds(5));
      return typed(*probe) == "qwe";
    })) << typed(*probe);
    EXPECT_TRUE(terminateCleanly());
  }
}

// A greeter starts the logon keyboard at the same moment as the window
// manager: the keyboard shows every time.
TEST_F(LogonHost, ShowsWhenStartedTogetherWithTheWindowManager) {
  writeKeyboard(readText(EXAMPLE_KEYBOARD));
  machineSettings(installed());
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // A fresh server each time, as a greeter starts on one.
    auto own = runtime::testing::DisplayOfItsOwn::start(dir_);
    ASSERT_TRUE(own) << "no X server of the test's own";
    pid_ = runtime::testing::launchTapdeck({}, dir_.string(), {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + own->name()});
    ASSERT_NE(pid_, 0);
    std::this_thread::sleep_for(own->windowManagerLag(round));
    ASSERT_TRUE(own->startWindowManager());
    ASSERT_TRUE(eventually([&] { return own->shownWindow(pid_, kTitle) != None; }));
    EXPECT_TRUE(terminateCleanly());
    own->endWindowManager();
  }
}

TEST_F(LogonHost, AKeyboardShowsAtTheStoredPlace) {
  writeKeyboard(readText(EXAMPLE_KEYBOARD));
  machineSettings(installed("\"Position\"=dword:00000006\r\n\"Left\"=dword:00000064\r\n\"Top\"=dword:00000032\r\n"));
  launch({});
  const Window tapdeck = findTapdeck();
  ASSERT_NE(tapdeck, None);
  EXPECT_TRUE(eventually([&] {
    const Rect g = geometry(tapdeck);
    return g.x == 100 && g.y == 50;
  })) << geometry(tapdeck).x << "," << geometry(tapdeck).y;
  EXPECT_TRUE(terminateCleanly());
}

TEST_F(LogonHost, SettingsThatRefuseShowNothingSayWhyOnceAndEndTheHost) {
  std::string bound = readText(EXAMPLE_KEYBOARD);
  bound.insert(bound.find("        CloseKeyboard = True"), "        OnKeyPressed = CloseKeyPressed\n");
  const std::string machine = (dir_ / "machine.reg").string();
  struct Case {
    const char* name;
    std::string values;
    bool withKey;
    std::string keyboard;
    std::string says;  // after "the logon keyboard is not shown: "
  };
  const Case cases[] = {
      {"not installed", "\"Installed\"=dword:00000000\r\n\"Filename\"=\"" + keyboardFile_ + "\"\r\n", true,
       readText(EXAMPLE_KEYBOARD), "it is not installed (\"Installed\" is 0 or missing in " + machine + ")"},
      {"no key", "", false, readText(EXAMPLE_KEYBOARD),
       "the machine settings " + machine + " have no key HKEY_LOCAL_MACHINE\\Software\\Quillon\\Keyboard\\Logon"},
      {"no keyboard file named", "\"Installed\"=dword:00000001\r\n", true, readText(EXAMPLE_KEYBOARD),
       "the machine settings name no keyboard file (\"Filename\")"},
      {"keys call script procedures", installed(), true, bound,
       "the keyboard file " + keyboardFile_ + " cannot be read: "},
      {"no keyboard file there", installed(), true, "", "the keyboard file " + keyboardFile_ + " does not exist"},
      {"a keyboard file that is no keyboard", installed(), true, "this is no keyboard",
       "the keyboard file " + keyboardFile_ + " cannot be read: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(keyboardFile_);
    if (!c.keyboard.empty()) writeKeyboard(c.keyboard);
    machineSettings(c.values, c.withKey);
    const auto started = std::chrono::steady_clock::now();
    launchSaying();
    EXPECT_TRUE(endsByItself());
    std::printf(
        "%s: ended after %lld ms\n", c.name,
        static_cast<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count()));
    const std::string said = librarySaid();
    const std::string prefix = "qnClavoDLL: the logon keyboard is not shown: ";
    EXPECT_EQ(said.rfind(prefix + c.says, 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  }
}

TEST_F(LogonHost, AsRootFilesOtherUsersCouldChangeShowNothingAndSayWhy) {
  if (::geteuid() != 0) GTEST_SKIP() << "the logon keyboard checks owners and modes as root";
  const std::filesystem::path open = dir_ / "open";
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string said;
  };
  const Case cases[] = {
      {"a keyboard file in a folder anyone may write",
       [&] {
         std::filesystem::create_directories(open);
         std::filesystem::permissions(open, std::filesystem::perms(0777));
         keyboardFile_ = (open / "logon.kbt").string();
         writeKeyboard(readText(EXAMPLE_KEYBOARD));
         machineSettings(installed());
       },
       "qnClavoDLL: the keyboard file " + (open / "logon.kbt").string() + " is not used: " + open.string() +
           " may be written by anyone\n"},
      {"machine settings their group may write",
       [&] {
         keyboardFile_ = (dir_ / "logon.kbt").string();
         writeKeyboard(readText(EXAMPLE_KEYBOARD));
         machineSettings(installed());
         std::filesystem::permissions(dir_ / "machine.reg", std::filesystem::perms(0664));
       },
       "qnClavoDLL: the machine settings " + (dir_ / "machine.reg").string() + " is not used: " +
           (dir_ / "machine.reg").string() + " may be written by its group\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    launchSaying();
    EXPECT_TRUE(endsByItself());
    // Qt may have things of its own to say; the library says one line.
    EXPECT_EQ(librarySaid(), c.said);
  }
}

// The host as a user tries it from a terminal, with or without a display.
TEST(LogonHostProgram, HelpPrintsTheUsageAndExits) {
  const std::filesystem::path out =
      std::filesystem::temp_directory_path() / ("clavo-logon-help-" + std::to_string(::getpid()));
  const pid_t pid = clavo::testing::spawnProgram(TAPDECK_PATH, {"clavo-logon", "--help"},
                                                 runtime::testing::changedEnvironment({"DISPLAY"}), out.string());
  ASSERT_NE(pid, 0);
  const clavo::testing::Ended e = clavo::testing::waitForEnd(pid, std::chrono::seconds(60));
  if (!e.ended) {
    ::kill(pid, SIGKILL);
    clavo::testing::waitForEnd(pid, std::chrono::seconds(20));
  }
  ASSERT_TRUE(e.ended) << "clavo-logon --help runs on";
  EXPECT_TRUE(WIFEXITED(e.status) && WEXITSTATUS(e.status) == 0) << e.status;
  const std::string text = readText(out.string());
  std::filesystem::remove(out);
  for (const char* says : {"Usage: clavo-logon", "Installed", "Filename", "--help"})
    EXPECT_NE(text.find(says), std::string::npos) << says << " in:\n" << text;
}

class LogonHostFiles : public LogonHost {
 protected:
  std::string err() const { return readText((dir_ / "err").string()); }
};

// The keyboard file named by the machine settings, and the machine
// settings themselves, as files that are no files: nothing shows, the
// host waits for no FIFO's writer, reads and takes no more than with a
// missing keyboard, and ends by itself with exit status 0.
TEST_F(LogonHostFiles, FilesThatAreNoFilesShowNothingAndTheHostEndsCleanly) {
  writeKeyboard("object Empty: TqnKBKeyboard\n  sWidth = 100\n  sHeight = 40\nend\n");
  machineSettings(installed());
  launch({});
  ASSERT_NE(findTapdeck(), None);
  ASSERT_TRUE(executedAndIdle());
  const long ordinaryRead = clavo::testing::bytesReadBy(pid_);
  ASSERT_GE(ordinaryRead, 0) << "the bytes the host read cannot be known";
  const clavo::testing::Ended ordinary = terminate();
  ASSERT_TRUE(ordinary.ended);
  const std::string machine = (dir_ / "machine.reg").string();
  for (bool settingsFile : {false, true}) {
    for (clavo::testing::NonRegularFile nonRegular : clavo::testing::kNonRegularFiles) {
      const std::string file = settingsFile ? machine : keyboardFile_;
      SCOPED_TRACE((settingsFile ? "machine settings as " : "keyboard as ") +
                   std::string(clavo::testing::infoOf(nonRegular).what));
      machineSettings(installed());
      clavo::testing::makeNonRegularFile(nonRegular, file);
      clavo::testing::FifoRescue rescue(file);
      launchSaying();
      // It shows nothing and ends by itself; kept unreaped, so that what it
      // read can still be counted.
      siginfo_t info{};
      ASSERT_TRUE(eventually([&] {
        info.si_pid = 0;
        return ::waitid(P_PID, id_t(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_;
      })) << "the host waits although it shows nothing";
      EXPECT_FALSE(rescue.rescued()) << "it waited for a writer of the FIFO";
      // The library names a keyboard it cannot read; the registry names its
      // file. As root the library may refuse either before reading it (a
      // link to /dev/zero leads to a file anyone may write), which names
      // the file too.
      if (!settingsFile) {
        const bool unreadable =
            librarySaid().find("the keyboard file " + file + " cannot be read: Cannot open file \"" + file + "\". " +
                               clavo::testing::infoOf(nonRegular).reason) != std::string::npos;
        const bool untrusted = ::geteuid() == 0 && librarySaid().find("qnClavoDLL: the keyboard file " + file +
                                                                      " is not used: ") != std::string::npos;
        EXPECT_TRUE(unreadable || untrusted) << err();
      } else {
        const bool unreadable =
            err().find("clavo: Cannot open file \"" + file + "\". " + clavo::testing::infoOf(nonRegular).reason) !=
            std::string::npos;
        const bool untrusted = ::geteuid() == 0 && err().find("qnClavoDLL: the machine settings " + file +
                                                              " is not used: ") != std::string::npos;
        EXPECT_TRUE(unreadable || untrusted) << err();
      }
      const long readBytes = clavo::testing::bytesReadBy(pid_);
      const clavo::testing::Ended ended = waitForEnd(std::chrono::seconds(60));
      ASSERT_TRUE(ended.ended);
      EXPECT_TRUE(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 0) << ended.status;
      std::printf("%s as %s: read %ld KiB, peak %ld MiB (%ld KiB, %ld MiB with a missing keyboard)\n",
                  std::filesystem::path(file).filename().c_str(), clavo::testing::infoOf(nonRegular).what,
                  readBytes >> 10, ended.peakBytes >> 20, ordinaryRead >> 10, ordinary.peakBytes >> 20);
      // The faults this catches wait for ever, or read a device or gigabytes.
      EXPECT_LT(readBytes, ordinaryRead + clavo::testing::kReadNothingToSpeakOf);
      EXPECT_LT(ended.peakBytes, ordinary.peakBytes + (100L << 20));
      std::filesystem::remove_all(file);
    }
  }
}

// A library whose Execute never returns: SIGTERM still ends the host, by
// the signal itself (the host's wait for Execute has an end).
TEST_F(LogonHostFiles, SigtermEndsTheHostWhateverExecuteDoes) {
  const std::filesystem::path bin = dir_ / "bin";
  std::filesystem::create_directories(bin);
  std::filesystem::copy_file(TAPDECK_PATH, bin / "clavo-logon");
  std::filesystem::copy_file(HANGING_LIBRARY, bin / "libqnClavoDLL.so");
  pid_ = clavo::testing::spawnProgram((bin / "clavo-logon").string(), {"clavo-logon"},
                                      runtime::testing::changedEnvironment({"LSAN_OPTIONS=detect_leaks=0"}));
  ASSERT_NE(pid_, 0);
  // Inside Execute: waiting in pause().
  ASSERT_TRUE(eventually([&] { return readText("/proc/" + std::to_string(pid_) + "/syscall").rfind("34 ", 0) == 0; }));
  const clavo::testing::Ended ended = terminate();
  ASSERT_TRUE(ended.ended) << "the host waits for Execute for ever";
  EXPECT_TRUE(WIFSIGNALED(ended.status) && WTERMSIG(ended.status) == SIGTERM) << ended.status;
}

}  // namespace
