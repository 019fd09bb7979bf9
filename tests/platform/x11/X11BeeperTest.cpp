/*
 * Checks that each beep of the X11 beeper reaches the X server as an XKB bell, and that a beeper
 * given a display that cannot be opened can still be called. The first test opens its own
 * connection and selects bell notifications before beeping, then polls its queue until two bells
 * have come.
 */
#include <gtest/gtest.h>

#include "X11TestSupport.h"
#include "clavo/x11/X11Beeper.h"

// X11 last: its macros (None, Bool) clash with gtest.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

using namespace clavo;
using namespace clavo::x11;

TEST(X11Beeper, EachBeepRingsTheServersBell) {
  CLAVO_REQUIRE_DISPLAY();
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  int opcode = 0, xkbEvent = 0, xkbError = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  ASSERT_TRUE(XkbQueryExtension(display, &opcode, &xkbEvent, &xkbError, &major, &minor));
  ASSERT_TRUE(XkbSelectEvents(display, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask));
  // Flushes the selection so the server has it before the beeper rings.
  XSync(display, False);

  X11Beeper beeper;
  beeper.beep(0);
  beeper.beep(0);
  int bells = 0;
  EXPECT_TRUE(clavo::x11::testing::eventually([&] {
    while (XPending(display)) {
      XEvent ev;
      XNextEvent(display, &ev);
      if (ev.type == xkbEvent && reinterpret_cast<XkbAnyEvent&>(ev).xkb_type == XkbBellNotify) ++bells;
    }
    return bells >= 2;
  })) << bells << " bells";
  XCloseDisplay(display);
}

TEST(X11Beeper, WithoutADisplayBeepsNothing) {
  X11Beeper beeper(":99999");
  beeper.beep(0);
  beeper.beep(0);
}
