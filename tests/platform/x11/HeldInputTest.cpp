// A key left down on the X server repeats into the focused client until it
// is released: the probe's drain gives up at its limit instead of waiting
// for a quiet that never comes, and the fixtures' check names the key,
// releases it and fails the test that left it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "HeldInput.h"
#include "KeyProbeWindow.h"
#include "X11TestSupport.h"

// X11 last: its macros (None, Bool) clash with gtest.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace clavo::x11;
using namespace clavo::x11::testing;
using namespace std::chrono_literals;

namespace {

// EXPECT_NONFATAL_FAILURE's statement sees no locals.
Display* display = nullptr;

TEST(HeldInput, AKeyLeftDownIsNamedReleasedAndFailsTheTest) {
  CLAVO_REQUIRE_DISPLAY();
  display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  releaseInputLeftBefore(display);
  auto probe = KeyProbeWindow::open();
  ASSERT_NE(probe, nullptr);

  const KeyCode a = XKeysymToKeycode(display, XK_a);
  XTestFakeKeyEvent(display, a, True, CurrentTime);
  XTestFakeButtonEvent(display, 3, True, CurrentTime);
  XSync(display, False);
  EXPECT_EQ(heldInput(display), "a (keycode " + std::to_string(a) + "), button 3");
  // The server's own repeat has started: it never goes quiet for longer
  // than its interval.
  ASSERT_TRUE(probe->waitForKeyEvents(4, 10s));
  EXPECT_FALSE(probe->drain(200ms, 1s));

  EXPECT_NONFATAL_FAILURE(expectNothingLeftDown(display), "the test left down on the X server: a (keycode");
  EXPECT_EQ(heldInput(display), "");
  EXPECT_TRUE(probe->drain(200ms));
  ASSERT_FALSE(probe->events().empty());
  EXPECT_FALSE(probe->events().back().press);
  XCloseDisplay(display);
}

}  // namespace
