#pragma once
// Holding a key of an on-screen keyboard with the pointer, as a user does,
// and reading what a probe window received meanwhile.
#include <chrono>
#include <vector>

#include "KeyProbeWindow.h"
#include "ServerKeyRepeat.h"
#include "X11TestSupport.h"

// Xlib's macros clash with GoogleTest's names: included last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace clavo::runtime::testing {

// The server times of the presses of `keysym` the probe received.
inline std::vector<unsigned long> pressTimes(const x11::KeyProbeWindow& probe, unsigned long keysym) {
  std::vector<unsigned long> times;
  for (const x11::ProbeKeyEvent& e : probe.events())
    if (e.press && e.keysym == keysym) times.push_back(e.time);
  return times;
}

// Presses the left button at (x, y) and waits for the key's first press to
// reach the probe; false when it does not.
inline bool pressAndWaitForTheKey(Display* display, x11::KeyProbeWindow& probe, int x, int y, unsigned long keysym) {
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XSync(display, False);
  return x11::testing::eventually([&] {
    probe.drain(std::chrono::milliseconds(5));
    return !pressTimes(probe, keysym).empty();
  });
}

// Lets go of the left button and waits until the probe has seen the key's
// last release.
inline bool releaseAndWaitForTheKey(Display* display, x11::KeyProbeWindow& probe, unsigned long keysym) {
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);
  return x11::testing::eventually([&] {
    probe.drain(std::chrono::milliseconds(20));
    const std::vector<x11::ProbeKeyEvent>& events = probe.events();
    return !events.empty() && !events.back().press && events.back().keysym == keysym;
  });
}

// Holds the key, pressed with pressAndWaitForTheKey, for `hold` and says
// whether a second press came meanwhile.
inline bool pressedAgainWithin(x11::KeyProbeWindow& probe, unsigned long keysym, std::chrono::milliseconds hold) {
  return x11::testing::eventually(
      [&] {
        probe.drain(std::chrono::milliseconds(5));
        return pressTimes(probe, keysym).size() > 1;
      },
      hold);
}

}  // namespace clavo::runtime::testing
