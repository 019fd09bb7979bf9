#pragma once
// An X server of a test's own, with no window manager until the test starts
// one: for starts that race the window manager's own start, which the
// shared test display (whose manager runs throughout) cannot show, and for
// screens the shared display does not have (larger, scaled, with monitors
// side by side). A server that outlived a window manager keeps the
// properties it left on the root window: a start that must meet a fresh
// session takes a fresh server.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "NonRegularFiles.h"
#include "Spawn.h"
#include "TapdeckLauncher.h"
#include "X11TestSupport.h"

// Xlib's macros clash with GoogleTest's names: included last.
#include "TapdeckProcessFixture.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace clavo::runtime::testing {

// Ends a process with SIGTERM and waits for it; SIGKILL when it does not
// end in time.
inline void endProcess(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (!clavo::testing::waitForEnd(pid, std::chrono::seconds(60)).ended) {
    kill(pid, SIGKILL);
    clavo::testing::waitForEnd(pid, std::chrono::seconds(20));
  }
  pid = 0;
}

class DisplayOfItsOwn {
 public:
  // Xvfb on a free display with a screen of `screen` ("WIDTHxHEIGHTxDEPTH"),
  // its number written to a file in `dir`; null when it does not start.
  static std::unique_ptr<DisplayOfItsOwn> start(const std::filesystem::path& dir,
                                                const std::string& screen = "1280x1024x24") {
    std::unique_ptr<DisplayOfItsOwn> d(new DisplayOfItsOwn);
    const std::filesystem::path numberFile = dir / "display-number";
    d->xvfb_ = clavo::testing::spawnProgram(
        "Xvfb", {"Xvfb", "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
        changedEnvironment({}), numberFile.string(), (dir / "xvfb.log").string());
    if (!d->xvfb_) return nullptr;
    // The number comes, with its line's end, once the server accepts
    // connections.
    std::string number;
    const bool ready = x11::testing::eventually([&] {
      std::ifstream in(numberFile);
      std::getline(in, number);
      return !in.fail() && !in.eof() && !number.empty();
    });
    if (!ready) return nullptr;
    d->name_ = ":" + number;
    d->display_ = XOpenDisplay(d->name_.c_str());
    return d->display_ ? std::move(d) : nullptr;
  }
  ~DisplayOfItsOwn() {
    endProcess(windowManager_);
    if (display_) XCloseDisplay(display_);
    endProcess(xvfb_);
  }

  // A server with a screen of `screen` and openbox managing it, to which
  // the test's connection `display` moves; null when either does not start.
  static std::unique_ptr<DisplayOfItsOwn> startSessionFor(Display*& display, const std::filesystem::path& dir,
                                                          const std::string& screen) {
    std::unique_ptr<DisplayOfItsOwn> d = start(dir, screen);
    if (!d || !d->startManagedSession()) return nullptr;
    if (display) XCloseDisplay(display);
    display = XOpenDisplay(d->name().c_str());
    return display ? std::move(d) : nullptr;
  }

  const std::string& name() const { return name_; }
  Display* display() const { return display_; }

  // The program is seen while it maps its window by one of the rounds of a
  // start: in round `round` (0 to 9) the window manager starts that many
  // steps of 150 ms after the program, so that one of its starts meets the
  // program's mapping, on a fast machine or a loaded one.
  static std::chrono::milliseconds windowManagerLag(int round) { return std::chrono::milliseconds(150 * round); }

  // Starts openbox on the display (no session management), without waiting
  // for it to manage the screen.
  bool startWindowManager() {
    windowManager_ = clavo::testing::spawnProgram("openbox", {"openbox", "--sm-disable"},
                                                  changedEnvironment({"DISPLAY=" + name_}), "/dev/null", "/dev/null");
    return windowManager_ != 0;
  }
  void endWindowManager() { endProcess(windowManager_); }

  // Starts openbox and waits until it manages the screen; false when it
  // does not.
  bool startManagedSession() {
    return startWindowManager() && x11::testing::eventually([&] {
             return !windowList(display_, DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK").empty();
           });
  }

  // The X resources programs read at their start (as xrdb loads them);
  // empty: none.
  void setResources(const std::string& text) {
    const Window root = DefaultRootWindow(display_);
    const Atom resources = XInternAtom(display_, "RESOURCE_MANAGER", False);
    if (text.empty())
      XDeleteProperty(display_, root, resources);
    else
      XChangeProperty(display_, root, resources, XA_STRING, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    XSync(display_, False);
  }

  // Runs a program on this display to its end; true when it ended with 0.
  bool run(std::vector<std::string> args) {
    const std::string program = args.front();
    pid_t pid = clavo::testing::spawnProgram(program, std::move(args), changedEnvironment({"DISPLAY=" + name_}),
                                             "/dev/null", "/dev/null");
    if (pid == 0) return false;
    const clavo::testing::Ended e = clavo::testing::waitForEnd(pid, std::chrono::seconds(60));
    if (!e.ended) endProcess(pid);
    return e.ended && WIFEXITED(e.status) && WEXITSTATUS(e.status) == 0;
  }

  // The window titled `title` of the process `pid` once the window manager
  // manages it and it is viewable; None until then.
  Window shownWindow(pid_t pid, const std::string& title) {
    for (Window w : windowList(display_, DefaultRootWindow(display_), "_NET_CLIENT_LIST")) {
      const std::vector<Window> pids = windowList(display_, w, "_NET_WM_PID");
      if (pids.empty() || pid_t(pids[0]) != pid) continue;
      char* name = nullptr;
      const bool titled = XFetchName(display_, w, &name) && name && title == name;
      if (name) XFree(name);
      XWindowAttributes a{};
      if (titled && XGetWindowAttributes(display_, w, &a) && a.map_state == IsViewable) return w;
    }
    return None;
  }

 private:
  DisplayOfItsOwn() = default;

  pid_t xvfb_ = 0;
  pid_t windowManager_ = 0;
  std::string name_;
  Display* display_ = nullptr;
};

}  // namespace clavo::runtime::testing
