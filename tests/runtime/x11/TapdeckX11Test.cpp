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
#include "TapdeckProcessFixture.h"
#include "X11TestSupport.h"

// Xlib's macros clash with GoogleTest's names: included last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>


namespace {

using clavo::x11::testing::eventually;
using clavo::runtime::testing::windowList;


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

class Tapdeck : public clavo::runtime::testing::TapdeckProcessTest {};

TEST_F(Tapdeck, ShowsAboveTheFocusedClientWithoutTakingTheFocus) {
  auto probe = clavo::x11::KeyProbeWindow::open();
  ASSERT_TRUE(probe);
  // The active window of a program that ended before may still be named
  // there: wait for a live client.
  Window focused = None;
  ASSERT_TRUE(eventually([&] {
    focused = activeWindow(display_);
    const auto clients = windowList(display_, DefaultRootWindow(display_), "_NET_CLIENT_LIST");
    return focused != None && std::find(clients.begin(), clients.end(), focused) != clients.end();
  }));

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

  // A click on the keyboard leaves the focus where it was. Once the window
  // manager has caught up with the click, any focus it gave has reached the
  // server; once it has caught up again, it has also seen that focus
  // arrive and named the active window. A focus the program would take
  // itself, later, gets a short window more: nothing else moves the focus,
  // so the check cannot fail falsely.
  Window inputFocus = None;
  int revert = 0;
  XGetInputFocus(display_, &inputFocus, &revert);
  const Rect g = geometry(tapdeck);
  XTestFakeMotionEvent(display_, -1, g.x + 20, g.y + 3, CurrentTime);
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XSync(display_, False);
  ASSERT_TRUE(clavo::runtime::testing::windowManagerCaughtUp(display_));
  ASSERT_TRUE(clavo::runtime::testing::windowManagerCaughtUp(display_));
  Window inputFocusAfter = None;
  XGetInputFocus(display_, &inputFocusAfter, &revert);
  EXPECT_EQ(inputFocusAfter, inputFocus);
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
