#include <gtest/gtest.h>

#include "ServerKeyRepeat.h"
#include "X11TestSupport.h"
#include "clavo/x11/X11KeyboardState.h"

// X11 last: its macros (None, Bool) clash with gtest.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

using namespace clavo;
using namespace clavo::x11;

// Checks how the server's auto-repeat delay and interval in milliseconds become the delay and
// speed indices of the Windows scales. The conversions are tested on their own, and then on a live
// server, where the rate is changed through XKB and read back through a separately opened state.
TEST(X11KeyboardState, MapsMillisecondsToTheWindowsScales) {
  struct Case {
    unsigned ms;
    int index;
  };
  // Delay cases: 250 ms and below give 0, 400 and 500 give 1, 660 gives 2, and 1000 and above stay
  // at 3.
  for (Case c : {Case{0, 0}, Case{250, 0}, Case{400, 1}, Case{500, 1}, Case{660, 2}, Case{1000, 3}, Case{5000, 3}})
    EXPECT_EQ(X11KeyboardState::delayIndexOf(c.ms), c.index) << c.ms << " ms";
  // Repeat intervals: 400 ms is 2.5 a second (index 0), 33 ms about 30.
  for (Case c : {Case{400, 0}, Case{1000, 0}, Case{333, 1}, Case{33, 31}, Case{40, 25}, Case{1, 31}, Case{0, 31}})
    EXPECT_EQ(X11KeyboardState::speedIndexOf(c.ms), c.index) << c.ms << " ms";
}

TEST(X11KeyboardState, ReadsTheServersRepeatSettings) {
  CLAVO_REQUIRE_DISPLAY();
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  unsigned oldDelay = 0, oldInterval = 0;
  ASSERT_TRUE(XkbGetAutoRepeatRate(display, XkbUseCoreKbd, &oldDelay, &oldInterval));
  auto state = X11KeyboardState::open();
  ASSERT_NE(state, nullptr);
  struct Case {
    unsigned delay, interval;
    int delayIndex, speedIndex;
  };
  // A 100 ms interval is 10 a second and lands on speed index 8.
  for (Case c : {Case{250, 400, 0, 0}, Case{750, 100, 2, 8}, Case{1000, 33, 3, 31}}) {
    XkbSetAutoRepeatRate(display, XkbUseCoreKbd, c.delay, c.interval);
    // The sync makes the new rate reach the server before the state reads it on its own
    // connection.
    XSync(display, False);
    EXPECT_EQ(state->keyboardDelay(), c.delayIndex) << c.delay;
    EXPECT_EQ(state->keyboardSpeed(), c.speedIndex) << c.interval;
  }
  // Puts back the rate read at the start before the repeat switch is tested.
  XkbSetAutoRepeatRate(display, XkbUseCoreKbd, oldDelay, oldInterval);

  {
    // Repeating turned off as a user does it ("xset r off"), and on again.
    clavo::x11::testing::ServerKeyRepeatKept kept(display);
    kept.repeatOff();
    EXPECT_FALSE(state->keysRepeat());
    kept.repeatOn(500, 33);
    EXPECT_TRUE(state->keysRepeat());
  }
  XCloseDisplay(display);
}
