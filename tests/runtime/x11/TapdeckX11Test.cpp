// The Tapdeck program on a real X display with a window manager: the window
// shows above a focused client without taking the focus, has no task-bar
// entry, and the settings it writes when closed are read at the next start.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "KeyProbeWindow.h"
#include "TapdeckLauncher.h"
#include "X11TestSupport.h"

// Xlib's macros clash with GoogleTest's names: included last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>


namespace {

using clavo::x11::testing::eventually;

std::vector<Window> windowList(Display* d, Window w, const char* property) {
  Atom type;
  int format;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<Window> out;
  if (XGetWindowProperty(d, w, XInternAtom(d, property, False), 0, 4096, False, AnyPropertyType, &type, &format,
                         &count, &after, &data) == Success &&
      data && format == 32) {
    auto* ids = reinterpret_cast<unsigned long*>(data);
    out.assign(ids, ids + count);
  }
  if (data) XFree(data);
  return out;
}

std::vector<std::string> atomNames(Display* d, Window w, const char* property) {
  std::vector<std::string> names;
  for (Window a : windowList(d, w, property)) {
    char* n = XGetAtomName(d, Atom(a));
    if (n) names.emplace_back(n);
    if (n) XFree(n);
  }
  return names;
}

Window activeWindow(Display* d) {
  auto list = windowList(d, DefaultRootWindow(d), "_NET_ACTIVE_WINDOW");
  return list.empty() ? None : list[0];
}

class Tapdeck : public ::testing::Test {
 protected:
  struct Rect {
    int x, y, w, h;
  };

  void SetUp() override {
    CLAVO_REQUIRE_DISPLAY();
    // Windows of other programs come and go while the tests look at them:
    // an error about a window that just went away is no reason to exit.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
    dir_ = std::filesystem::temp_directory_path() / ("clavo-tapdeck-x11-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    stop();
    if (display_) XCloseDisplay(display_);
    std::filesystem::remove_all(dir_);
  }

  void launch(std::vector<std::string> args) {
    pid_ = clavo::runtime::testing::launchTapdeck(std::move(args), dir_.string());
    ASSERT_NE(pid_, 0);
  }

  // The runtime's window once the window manager lists it.
  Window findTapdeck() {
    Window found = None;
    eventually(
        [&] {
          for (Window w : windowList(display_, DefaultRootWindow(display_), "_NET_CLIENT_LIST")) {
            char* name = nullptr;
            if (XFetchName(display_, w, &name) && name) {
              const bool match = std::string(name) == "Tapdeck 3.0";
              XFree(name);
              if (match) {
                found = w;
                return true;
              }
            }
          }
          return false;
        },
        std::chrono::seconds(20));
    return found;
  }

  // Asks the window to close as a window manager does, and waits for the
  // program to end.
  bool closeAndWait(Window w) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, w, False, NoEventMask, &ev);
    XFlush(display_);
    int status = 0;
    const bool ended = eventually([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, std::chrono::seconds(10));
    if (ended) pid_ = 0;
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = 0;
    }
  }

  Rect geometry(Window w) {
    XWindowAttributes a{};
    XGetWindowAttributes(display_, w, &a);
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display_, w, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y, a.width, a.height};
  }
  std::string userReg() {
    std::ifstream in(dir_ / "user.reg");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  Display* display_ = nullptr;
  std::filesystem::path dir_;
  pid_t pid_ = 0;
};

TEST_F(Tapdeck, ShowsAboveTheFocusedClientWithoutTakingTheFocus) {
  auto probe = clavo::x11::KeyProbeWindow::open();
  ASSERT_TRUE(probe);
  Window focused = None;
  ASSERT_TRUE(eventually([&] { return (focused = activeWindow(display_)) != None; }));

  launch({"-p1"});
  const Window tapdeck = findTapdeck();
  ASSERT_NE(tapdeck, None);
  ASSERT_TRUE(eventually([&] { return geometry(tapdeck).w == 262; }));

  const auto state = atomNames(display_, tapdeck, "_NET_WM_STATE");
  EXPECT_NE(std::find(state.begin(), state.end(), "_NET_WM_STATE_SKIP_TASKBAR"), state.end());
  EXPECT_NE(std::find(state.begin(), state.end(), "_NET_WM_STATE_ABOVE"), state.end());
  EXPECT_EQ(activeWindow(display_), focused);

  // Above the focused client in the stacking order.
  const auto stacking = windowList(display_, DefaultRootWindow(display_), "_NET_CLIENT_LIST_STACKING");
  const auto at = [&](Window w) { return std::find(stacking.begin(), stacking.end(), w) - stacking.begin(); };
  EXPECT_GT(at(tapdeck), at(focused));

  // A click on the keyboard leaves the focus where it was.
  const Rect g = geometry(tapdeck);
  XTestFakeMotionEvent(display_, -1, g.x + 20, g.y + 3, CurrentTime);
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XSync(display_, False);
  EXPECT_FALSE(eventually([&] { return activeWindow(display_) != focused; }, std::chrono::milliseconds(500)));
  EXPECT_TRUE(closeAndWait(tapdeck));
}

TEST_F(Tapdeck, SettingsWrittenAtExitAreReadAtTheNextStart) {
  launch({"-p2", "-nm"});
  Window tapdeck = findTapdeck();
  ASSERT_NE(tapdeck, None);
  ASSERT_TRUE(closeAndWait(tapdeck));
  const std::string reg = userReg();
  EXPECT_NE(reg.find("[HKEY_CURRENT_USER\\Software\\Quillon\\Clavo]"), std::string::npos) << reg;
  EXPECT_NE(reg.find("\"Position\"=dword:00000002"), std::string::npos) << reg;
  EXPECT_NE(reg.find("\"MenuOn\"=dword:00000000"), std::string::npos) << reg;

  // Without arguments the stored upper-right position wins over the
  // default lower-right one.
  launch({});
  tapdeck = findTapdeck();
  ASSERT_NE(tapdeck, None);
  const int screenWidth = DisplayWidth(display_, DefaultScreen(display_));
  EXPECT_TRUE(eventually([&] {
    const Rect g = geometry(tapdeck);
    return g.y == 0 && g.x + g.w == screenWidth;
  })) << geometry(tapdeck).x << "," << geometry(tapdeck).y;
  EXPECT_TRUE(closeAndWait(tapdeck));
}

}  // namespace

namespace {

TEST_F(Tapdeck, ShowsTheKeyboardFileGivenOnTheCommandLine) {
  const std::string file = (dir_ / "wide.kbt").string();
  std::ofstream(file) << "object Wide: TqnKBKeyboard\n  Left = 0\n  Top = 0\n  Width = 300\n  Height = 90\nend\n";
  launch({file, "-p3"});
  const Window tapdeck = findTapdeck();
  ASSERT_NE(tapdeck, None);
  const int screenWidth = DisplayWidth(display_, DefaultScreen(display_));
  const int screenHeight = DisplayHeight(display_, DefaultScreen(display_));
  EXPECT_TRUE(eventually([&] {
    const Rect g = geometry(tapdeck);
    return g.w == 300 && g.h == 90 && g.x == (screenWidth - 300) / 2 && g.y == (screenHeight - 90) / 2;
  })) << geometry(tapdeck).w << "x" << geometry(tapdeck).h << " at " << geometry(tapdeck).x << ","
      << geometry(tapdeck).y;
  EXPECT_TRUE(closeAndWait(tapdeck));
}

}  // namespace
