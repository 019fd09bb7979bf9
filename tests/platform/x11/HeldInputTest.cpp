// A key or button left down on the X server stays down for every later
// client: the fixtures' check names it, releases it and fails the test that
// left it.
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
  ASSERT_TRUE(probe->waitForKeyEvents(1, 10s));

  EXPECT_NONFATAL_FAILURE(expectNothingLeftDown(display), "the test left down on the X server: a (keycode");
  EXPECT_EQ(heldInput(display), "");
  ASSERT_TRUE(eventually([&] {
    probe->drain(5ms);
    return !probe->events().back().press;
  }));
  XCloseDisplay(display);
}

}  // namespace
