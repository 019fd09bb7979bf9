// Tapdeck when the desktop session ends under it: the X server goes away,
// or the session hangs up (SIGHUP). Either way the program ends as a Close
// ends it, and the settings changed during the run are in user.reg.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "TapdeckProcessFixture.h"
#include "X11TestSupport.h"

// Xlib's macros clash with GoogleTest's names: included last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using clavo::x11::testing::eventually;

// A 200x60 keyboard whose one key moves it to the centre of the screen
// when released.
constexpr const char* kCentringKeyboard =
    "object Mover: TqnKBKeyboard\n"
    "  sHeight = 60\n  sWidth = 200\n"
    "  ScriptLanguage = 'VBScript'\n"
    "  KeyboardScript.Strings = (\n    'Sub Centre(Sender)'\n    '  Clavo.Position = 3'\n    'End Sub')\n"
    "  object CentreKey: TqnKBKey\n    Left = 0\n    Top = 0\n    Width = 200\n    Height = 60\n"
    "    OnKeyReleased = Centre\n  end\nend\n";

// An X server of the test's own, which the test may kill.
class PrivateXServer {
 public:
  PrivateXServer() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp", nullptr};
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // Xvfb writes its display number once it accepts connections.
    char c;
    std::string number;
    while (pid_ && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~PrivateXServer() { kill(); }

  const std::string& display() const { return display_; }
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
  std::string display_;
};

class TapdeckSessionEnd : public clavo::runtime::testing::TapdeckProcessTest {
 protected:
  std::string keyboardFile() {
    const std::string file = (dir_ / "mover.kbt").string();
    std::ofstream(file) << kCentringKeyboard;
    return file;
  }

  // Clicks the keyboard's one key on `d` and waits until the window, at
  // (x, y) with its upper left corner, is centred on the screen.
  static bool clickToCentre(Display* d, Window tapdeck, int x, int y) {
    XTestFakeMotionEvent(d, -1, x + 100, y + 30, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
    const int cx = (DisplayWidth(d, DefaultScreen(d)) - 200) / 2;
    const int cy = (DisplayHeight(d, DefaultScreen(d)) - 60) / 2;
    return eventually([&] {
      int wx = -1, wy = -1;
      Window child;
      XTranslateCoordinates(d, tapdeck, DefaultRootWindow(d), 0, 0, &wx, &wy, &child);
      return wx == cx && wy == cy;
    });
  }

  void expectCentredInUserReg() {
    const std::string reg = userReg();
    EXPECT_NE(reg.find("\"Position\"=dword:00000003"), std::string::npos) << reg;
  }
};

TEST_F(TapdeckSessionEnd, SighupWritesTheSettingsChangedDuringTheRun) {
  launch({keyboardFile(), "-p1"});
  const Window tapdeck = findTapdeck();
  ASSERT_NE(tapdeck, None);
  ASSERT_TRUE(eventually([&] { return geometry(tapdeck).x == 0 && geometry(tapdeck).y == 0; }));
  ASSERT_TRUE(clickToCentre(display_, tapdeck, 0, 0));
  kill(pid_, SIGHUP);
  const Ended e = waitForEnd(std::chrono::seconds(60));
  ASSERT_TRUE(e.ended);
  EXPECT_TRUE(endedCleanly(e)) << e.status;
  expectCentredInUserReg();
}

TEST_F(TapdeckSessionEnd, TheXServerGoingAwayWritesTheSettingsChangedDuringTheRun) {
  PrivateXServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  Display* d = XOpenDisplay(server.display().c_str());
  ASSERT_NE(d, nullptr);
  pid_ = clavo::runtime::testing::launchTapdeck({keyboardFile(), "-p1"}, dir_.string(),
                                                {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + server.display()});
  ASSERT_NE(pid_, 0);
  // Without a window manager the window is a child of the root, where the
  // program put it.
  Window tapdeck = None;
  ASSERT_TRUE(eventually([&] {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes a{};
      char* name = nullptr;
      if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && XFetchName(d, children[i], &name) &&
          name) {
        if (std::string(name) == kTitle) tapdeck = children[i];
        XFree(name);
      }
    }
    if (children) XFree(children);
    return tapdeck != None;
  }));
  ASSERT_TRUE(clickToCentre(d, tapdeck, 0, 0));
  XCloseDisplay(d);
  server.kill();
  const Ended e = waitForEnd(std::chrono::seconds(60));
  ASSERT_TRUE(e.ended);
  expectCentredInUserReg();
}

}  // namespace
