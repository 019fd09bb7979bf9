#pragma once
// A test fixture that starts the Tapdeck program on the test display and
// finds, closes and stops it, with a registry of its own in a test folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TapdeckLauncher.h"
#include "X11TestSupport.h"

// Xlib's macros clash with GoogleTest's names: included last.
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
    askToClose(w);
    int status = 0;
    const bool ended = eventually([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, std::chrono::seconds(10));
    if (ended) pid_ = 0;
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
