// A key or button left down on the X server stays down for every later
// client, also when the client that pressed it was killed before letting it
// go: the fixtures' check names it, releases it and fails the test that
// left it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

void pressAThenButton3(Display* d) {
  XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_a), True, CurrentTime);
  XTestFakeButtonEvent(d, 3, True, CurrentTime);
  XSync(d, False);
}

// Puts the pointer over the window that has the focus (the probe's): a
// button pressed over the desktop opens the window manager's menu, which
// takes the keyboard, and the probe would never see the key's release.
void pointAtTheFocus(Display* d) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(d, focus, DefaultRootWindow(d), 10, 10, &x, &y, &child);
  XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
  XSync(d, False);
}

// Another client presses them and is killed before it lets them go, as a
// program killed between a press and its release.
void pressInAClientKilledBeforeTheRelease(Display*) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t client = fork();
  ASSERT_GE(client, 0);
  if (client == 0) {
    if (Display* own = XOpenDisplay(nullptr)) pressAThenButton3(own);
    (void)!write(ready[1], "!", 1);
    pause();
    _exit(0);
  }
  close(ready[1]);
  pollfd pressed{ready[0], POLLIN, 0};
  EXPECT_EQ(poll(&pressed, 1, 20000), 1);
  close(ready[0]);
  kill(client, SIGKILL);
  waitpid(client, nullptr, 0);
}

TEST(HeldInput, AKeyLeftDownIsNamedReleasedAndFailsTheTest) {
  CLAVO_REQUIRE_DISPLAY();
  display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  struct Case {
    const char* pressedBy;
    void (*press)(Display*);
  };
  for (const Case& c : {Case{"this test", pressAThenButton3},
                        Case{"a client killed before the release", pressInAClientKilledBeforeTheRelease}}) {
    SCOPED_TRACE(c.pressedBy);
    releaseInputLeftBefore(display);
    auto probe = KeyProbeWindow::open();
    ASSERT_NE(probe, nullptr);
    pointAtTheFocus(display);

    c.press(display);
    const std::string a = "a (keycode " + std::to_string(XKeysymToKeycode(display, XK_a)) + ")";
    EXPECT_TRUE(eventually([&] { return heldInput(display) == a + ", button 3"; })) << heldInput(display);
    ASSERT_TRUE(probe->waitForKeyEvents(1, 60s));

    // Nothing releases what the case pressed: a short wait for releases
    // cannot turn the expected failure into a pass.
    EXPECT_NONFATAL_FAILURE(expectNothingLeftDown(display, 100ms), "the test left down on the X server: a (keycode");
    EXPECT_EQ(heldInput(display), "");
    // The server repeated the key while it was down: the probe reads
    // through the repeats to the release, however loaded the machine.
    ASSERT_TRUE(eventually(
        [&] {
          probe->drain(5ms);
          return !probe->events().back().press;
        },
        60s));
  }
  XCloseDisplay(display);
}

}  // namespace
