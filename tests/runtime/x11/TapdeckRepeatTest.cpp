// A repeating key of the standard keyboard held with the pointer: it
// repeats on the runtime's own schedule, taken from the system's repeat
// settings at the start, never on the X server's, and not at all when the
// user turned repeating off.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "StandardKeyboardFixture.h"
// Xlib's macros clash with the model's and GoogleTest's names: included last.
#include "HeldKey.h"
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using clavo::x11::testing::eventually;
using namespace clavo;
using namespace std::chrono_literals;
using runtime::testing::pressTimes;

class TapdeckRepeat : public runtime::testing::StandardKeyboardTest {};

TEST_F(TapdeckRepeat, AHeldKeyRepeatsOnlyOnTheRuntimesSchedule) {
  x11::testing::ServerKeyRepeatKept kept(display_);
  // Read at the start: the first repeat a second after the press, then 25
  // a second (every 40 ms).
  kept.repeatOn(1000, 40);
  constexpr unsigned long kDelay = 1000, kPeriod = 40;
  auto probe = x11::KeyProbeWindow::open();
  ASSERT_TRUE(probe);
  const Window tapdeck = launchInUpperLeft();
  ASSERT_NE(tapdeck, None);
  // The server would now repeat a key it holds after 200 ms; the runtime
  // keeps what it read at its start.
  kept.repeatOn(200, 100);

  const Point key = keyCentre(tapdeck, "KeyBackspace");
  ASSERT_TRUE(runtime::testing::pressAndWaitForTheKey(display_, *probe, key.X, key.Y, XK_BackSpace));
  const unsigned long first = pressTimes(*probe, XK_BackSpace).front();
  ASSERT_TRUE(eventually([&] {
    probe->drain(5ms);
    return pressTimes(*probe, XK_BackSpace).back() >= first + 1300;
  }));
  ASSERT_TRUE(runtime::testing::releaseAndWaitForTheKey(display_, *probe, XK_BackSpace));

  // Server times: each press reached the server a little after the runtime
  // sent it, the first perhaps later than the others.
  constexpr unsigned long kLatency = 150;
  const std::vector<unsigned long> times = pressTimes(*probe, XK_BackSpace);
  for (size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - first + kLatency, kDelay) << "press " << i;
  const unsigned long held = times.back() - first;
  ASSERT_GE(held + kLatency, kDelay);
  // The first press, the first repeat, and one for each period after it.
  EXPECT_LE(times.size(), 2 + (held + kLatency - kDelay) / kPeriod) << "presses over " << held << " ms";
  EXPECT_GE(times.size(), 3u);
}

TEST_F(TapdeckRepeat, WithRepeatingOffInTheSystemAHeldKeyTypesOnce) {
  x11::testing::ServerKeyRepeatKept kept(display_);
  kept.repeatOff();
  auto probe = x11::KeyProbeWindow::open();
  ASSERT_TRUE(probe);
  const Window tapdeck = launchInUpperLeft();
  ASSERT_NE(tapdeck, None);
  const Point key = keyCentre(tapdeck, "KeyBackspace");
  ASSERT_TRUE(runtime::testing::pressAndWaitForTheKey(display_, *probe, key.X, key.Y, XK_BackSpace));
  EXPECT_FALSE(runtime::testing::pressedAgainWithin(*probe, XK_BackSpace, 1300ms));
  ASSERT_TRUE(runtime::testing::releaseAndWaitForTheKey(display_, *probe, XK_BackSpace));
  EXPECT_EQ(pressTimes(*probe, XK_BackSpace).size(), 1u);
}

}  // namespace
