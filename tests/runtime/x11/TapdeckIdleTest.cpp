// Tapdeck at rest: with the shipped keyboard (no keyboard timer), no input
// and no sound, its window's thread sleeps until something happens, and a
// lock key's change still shows on the keyboard's lamp at once.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "StandardKeyboardFixture.h"
// Xlib's macros clash with the model's and GoogleTest's names: included last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using clavo::x11::testing::eventually;
using namespace clavo;
using namespace std::chrono_literals;

class TapdeckIdle : public runtime::testing::StandardKeyboardTest {
 protected:
  void TearDown() override {
    setCapsLock(false);
    StandardKeyboardTest::TearDown();
  }

  // How often the program's main thread has gone to sleep of its own
  // accord: once each time it waited for something and woke up.
  long mainThreadWakes() {
    const std::string pid = std::to_string(pid_);
    std::ifstream status("/proc/" + pid + "/task/" + pid + "/status");
    const std::string field = "voluntary_ctxt_switches:";
    for (std::string line; std::getline(status, line);)
      if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
    return -1;
  }
};

TEST_F(TapdeckIdle, TheWindowsThreadWakesFewerThanTenTimesASecond) {
  const Window tapdeck = launchInUpperLeft();
  ASSERT_NE(tapdeck, None);
  ASSERT_GE(mainThreadWakes(), 0);
  // The start's late work (tray, bus, input) may still run in the first
  // spans: a span of two seconds with fewer than 20 wakes shows the rest.
  constexpr auto kSpan = 2s;
  long fewest = -1;
  const bool rests = eventually(
      [&] {
        const long before = mainThreadWakes();
        std::this_thread::sleep_for(kSpan);
        const long wakes = mainThreadWakes() - before;
        if (fewest < 0 || wakes < fewest) fewest = wakes;
        return wakes < 20;
      },
      60s);
  EXPECT_TRUE(rests) << "fewest wakes in two seconds: " << fewest;
}

TEST_F(TapdeckIdle, ALockKeysChangeReachesTheLampWithinATenthOfASecond) {
  setCapsLock(false);
  const Window tapdeck = launchInUpperLeft();
  ASSERT_NE(tapdeck, None);
  const Lamp lamp = capsLamp(tapdeck);
  ASSERT_TRUE(eventually([&] { return pixel(lamp.centre) == lamp.off; })) << std::hex << pixel(lamp.centre);
  const KeyCode capsKey = XKeysymToKeycode(display_, XStringToKeysym("Caps_Lock"));
  // Each change is timed from the moment the server has taken the key. A
  // loaded machine may hold one of them back; a lamp that is looked at only
  // now and then misses most.
  int inTime = 0;
  for (bool on : {true, false, true, false}) {
    XTestFakeKeyEvent(display_, capsKey, True, CurrentTime);
    XTestFakeKeyEvent(display_, capsKey, False, CurrentTime);
    XSync(display_, False);
    const auto pressed = std::chrono::steady_clock::now();
    ASSERT_TRUE(eventually([&] { return pixel(lamp.centre) == (on ? lamp.on : lamp.off); }))
        << std::hex << pixel(lamp.centre);
    if (std::chrono::steady_clock::now() - pressed < 100ms) ++inTime;
  }
  EXPECT_GE(inTime, 3);
}

}  // namespace
