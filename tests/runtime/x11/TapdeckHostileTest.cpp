// Tapdeck on a real X display with keyboards whose timer procedure loops
// forever or fails on every tick: the window keeps repainting promptly,
// SIGTERM still ends the program, the program stays idle while the error
// is shown, and the error box stays on the screen.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "TapdeckProcessFixture.h"
#include "X11TestSupport.h"

// Xlib's macros clash with GoogleTest's names: included last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using clavo::x11::testing::eventually;
using Clock = std::chrono::steady_clock;

// A red 300x90 keyboard whose timer runs `statement` every millisecond.
std::string keyboardWithTimer(const std::string& statement) {
  return "object Hostile: TqnKBKeyboard\n"
         "  sHeight = 90\n  sWidth = 300\n  Color = clRed\n"
         "  TimerEnabled = True\n  TimerInterval = 1\n  OnTimer = Tick\n"
         "  ScriptLanguage = 'VBScript'\n"
         "  KeyboardScript.Strings = (\n    'Sub Tick(Sender)'\n    '  " +
         statement + "'\n    'End Sub')\nend\n";
}

class TapdeckHostile : public clavo::runtime::testing::TapdeckProcessTest {
 protected:
  Window start(const std::string& statement) {
    const std::string file = (dir_ / "hostile.kbt").string();
    std::ofstream(file) << keyboardWithTimer(statement);
    launch({file, "-p1"});
    const Window tapdeck = findTapdeck();
    if (tapdeck == None) return None;
    const Rect g = geometry(tapdeck);
    centre_ = {g.x + g.w / 2, g.y + g.h / 2};
    EXPECT_TRUE(eventually([&] { return isRed(pixel(centre_.x, centre_.y)); }, std::chrono::seconds(10)));
    return tapdeck;
  }

  unsigned long pixel(int x, int y) { return screenPixel(x, y); }
  static bool isRed(unsigned long p) { return p == 0xFF0000; }

  // The script error box: a window of the program titled with the
  // application title.
  Window errorBox() { return programWindow("Quillon Tapdeck 3.0"); }

  // Covers the keyboard with a blue window and uncovers it: how long the
  // keyboard takes to show again.
  std::chrono::milliseconds repaintAfterUncover(Window tapdeck) {
    const Rect g = geometry(tapdeck);
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = 0x0000FF;
    const Window cover = XCreateWindow(display_, DefaultRootWindow(display_), g.x, g.y, unsigned(g.w), unsigned(g.h),
                                       0, CopyFromParent, InputOutput, CopyFromParent,
                                       CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(display_, cover);
    XSync(display_, False);
    EXPECT_TRUE(eventually([&] { return pixel(centre_.x, centre_.y) == 0x0000FF; }));
    XDestroyWindow(display_, cover);
    XSync(display_, False);
    const auto uncovered = Clock::now();
    EXPECT_TRUE(eventually([&] { return isRed(pixel(centre_.x, centre_.y)); }, std::chrono::seconds(20)));
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - uncovered);
  }

  // CPU time of the program in clock ticks.
  long cpuTicks() {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string f;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
      if (i == 14) utime = std::stol(f);
      if (i == 15) stime = std::stol(f);
    }
    return utime + stime;
  }

  struct {
    int x = 0, y = 0;
  } centre_;
};

TEST_F(TapdeckHostile, ALoopingTimerProcedureLeavesTheWindowResponsiveAndSigtermEndsIt) {
  const Window tapdeck = start("Do : Loop");
  ASSERT_NE(tapdeck, None);
  // Closing the error box lets the timer run the loop again: the window
  // must repaint promptly whether the box is up or not.
  std::chrono::milliseconds worst{0};
  for (int round = 0; round < 12; ++round) {
    if (round % 2 == 1)
      if (Window box = errorBox()) askToClose(box);
    worst = std::max(worst, repaintAfterUncover(tapdeck));
  }
  std::printf("worst repaint after a change: %lld ms\n", static_cast<long long>(worst.count()));
  // Generous bounds for a loaded machine under the sanitizers; the fault
  // they catch costs seconds each time (the host's 5 s budget).
  EXPECT_LT(worst.count(), 2000);

  const auto signalled = Clock::now();
  EXPECT_TRUE(endedCleanly(terminate()));
  const auto ended = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - signalled);
  std::printf("SIGTERM to exit: %lld ms\n", static_cast<long long>(ended.count()));
}

TEST_F(TapdeckHostile, ATimerProcedureFailingEveryTickKeepsTheProgramIdleAndTheBoxOnTheScreen) {
  const Window tapdeck = start("Err.Raise 5");
  ASSERT_NE(tapdeck, None);
  Window box = None;
  ASSERT_TRUE(eventually([&] { return (box = errorBox()) != None; }, std::chrono::seconds(10)));

  const long before = cpuTicks();
  const auto from = Clock::now();
  // A measurement over a stretch of time, not a wait for a condition.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const double seconds = std::chrono::duration<double>(Clock::now() - from).count();
  const double cpu = double(cpuTicks() - before) / double(::sysconf(_SC_CLK_TCK)) / seconds;
  std::printf("CPU while the error is shown: %.1f%%\n", cpu * 100);
  EXPECT_LT(cpu, 0.5);

  const Rect g = geometry(box);
  const int screenWidth = DisplayWidth(display_, DefaultScreen(display_));
  const int screenHeight = DisplayHeight(display_, DefaultScreen(display_));
  EXPECT_TRUE(g.x >= 0 && g.y >= 0 && g.x + g.w <= screenWidth && g.y + g.h <= screenHeight)
      << g.w << "x" << g.h << " at " << g.x << "," << g.y;
  EXPECT_TRUE(closeAndWait(tapdeck));
}

}  // namespace
