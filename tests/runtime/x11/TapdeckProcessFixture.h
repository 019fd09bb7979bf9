#pragma once
// A test fixture that starts the Tapdeck program on the test display and
// finds, closes and stops it, with a registry of its own in a test folder.
// The program is ended as a user's session ends it, with SIGTERM, so that
// it lets go of the keys it holds; a key or button still down on the X
// server after a test fails that test (and is released).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "HeldInput.h"
#include "NonRegularFiles.h"
#include "TapdeckLauncher.h"
#include "X11TestSupport.h"

// Xlib's macros clash with GoogleTest's names: included last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace clavo::runtime::testing {

using clavo::x11::testing::eventually;

inline std::vector<Window> windowList(Display* d, Window w, const char* property) {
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

// The window manager has handled every event that reached it before now: a
// window of the test's own, mapped after them, is listed. What it asked of
// the server while handling them has been done by then too.
inline bool windowManagerCaughtUp(Display* d) {
  const Window mark = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
  // It must not take the focus, which would stay with it once it is gone.
  XWMHints hints{};
  hints.flags = InputHint;
  hints.input = False;
  XSetWMHints(d, mark, &hints);
  const long userTime = 0;
  XChangeProperty(d, mark, XInternAtom(d, "_NET_WM_USER_TIME", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&userTime), 1);
  XMapWindow(d, mark);
  XFlush(d);
  const bool listed = eventually([&] {
    for (Window w : windowList(d, DefaultRootWindow(d), "_NET_CLIENT_LIST"))
      if (w == mark) return true;
    return false;
  });
  XDestroyWindow(d, mark);
  XFlush(d);
  return listed;
}

class TapdeckProcessTest : public ::testing::Test {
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
    clavo::x11::testing::releaseInputLeftBefore(display_);
    dir_ = std::filesystem::temp_directory_path() / ("clavo-tapdeck-x11-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    stop();
    if (display_) {
      clavo::x11::testing::expectNothingLeftDown(display_);
      XCloseDisplay(display_);
    }
    std::filesystem::remove_all(dir_);
  }

  void launch(std::vector<std::string> args) {
    pid_ = clavo::runtime::testing::launchTapdeck(std::move(args), dir_.string());
    ASSERT_NE(pid_, 0);
  }

  static constexpr const char* kTitle = "Tapdeck 3.0";

  // The top-level windows of the program the window manager lists (found
  // through the process id the toolkit puts on its windows), with their
  // titles. A window of an earlier program is never among them.
  std::vector<std::pair<Window, std::string>> programWindows() {
    std::vector<std::pair<Window, std::string>> found;
    if (pid_ <= 0) return found;
    for (Window w : windowList(display_, DefaultRootWindow(display_), "_NET_CLIENT_LIST")) {
      const std::vector<Window> pids = windowList(display_, w, "_NET_WM_PID");
      if (pids.empty() || pid_t(pids[0]) != pid_) continue;
      std::string title;
      char* name = nullptr;
      if (XFetchName(display_, w, &name) && name) {
        title = name;
        XFree(name);
      }
      found.emplace_back(w, title);
    }
    return found;
  }

  // The program's window titled `title`, else None.
  Window programWindow(const std::string& title) {
    for (const auto& [w, t] : programWindows())
      if (t == title) return w;
    return None;
  }

  // The runtime's window once the window manager lists it.
  Window findTapdeck() {
    Window found = None;
    eventually([&] { return (found = programWindow(kTitle)) != None; });
    return found;
  }

  // Asks the window to close as a window manager does, and waits for the
  // program to end.
  bool closeAndWait(Window w) {
    askToClose(w);
    return endedCleanly(waitForEnd(std::chrono::seconds(60)));
  }

  // Asks a window to close as a window manager does.
  void askToClose(Window w) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, w, False, NoEventMask, &ev);
    XFlush(display_);
  }

  using Ended = clavo::testing::Ended;
  static bool endedCleanly(const Ended& e) { return e.ended && WIFEXITED(e.status) && WEXITSTATUS(e.status) == 0; }

  // Waits at most `limit` for the program to end.
  Ended waitForEnd(std::chrono::milliseconds limit) {
    const Ended e = clavo::testing::waitForEnd(pid_, limit);
    if (e.ended) pid_ = 0;
    return e;
  }

  // SIGTERM, as a session that ends sends it, and SIGCONT after it, as the
  // session's manager sends it, so that a stopped program gets it too; how
  // the program ended. The limit only ends a hang.
  Ended terminate(std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    kill(pid_, SIGTERM);
    kill(pid_, SIGCONT);
    return waitForEnd(limit);
  }

  // Ends the program, if it still runs, with SIGTERM, so that it releases
  // the keys it holds. It must end cleanly; one that does not end in time
  // is killed.
  void stop() {
    if (pid_ <= 0) return;
    const Ended e = terminate();
    if (!e.ended) {
      ADD_FAILURE() << "the program did not end on SIGTERM";
      kill(pid_, SIGKILL);
      waitForEnd(std::chrono::seconds(20));
      pid_ = 0;
      return;
    }
    EXPECT_TRUE(endedCleanly(e)) << "the program did not end cleanly on SIGTERM: status " << e.status;
  }

  // The state of a process as the kernel shows it (S sleeping, T stopped,
  // Z ended...), 0 when there is none.
  static char processState(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : 0;
  }

  Rect geometry(Window w) {
    XWindowAttributes a{};
    XGetWindowAttributes(display_, w, &a);
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display_, w, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y, a.width, a.height};
  }
  // The colour of one pixel of the screen (0 when it cannot be read).
  unsigned long screenPixel(int x, int y) {
    XImage* img = XGetImage(display_, DefaultRootWindow(display_), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return 0;
    const unsigned long v = XGetPixel(img, 0, 0);
    XDestroyImage(img);
    return v;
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

}  // namespace clavo::runtime::testing
