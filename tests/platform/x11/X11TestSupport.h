#pragma once
// Shared pieces of the X11 tests: record builders and a display fixture.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "clavo/platform/InputRecord.h"

namespace clavo::x11::testing {

inline InputRecord keyRecord(uint16_t virtualKey, bool up, bool extended = false) {
  InputRecord r;
  r.wVk = virtualKey;
  r.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
  return r;
}

inline InputRecord unitRecord(uint16_t unit, bool up) {
  InputRecord r;
  r.wScan = unit;
  r.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
  return r;
}

// Press and release of one key.
inline InputRecords tap(uint16_t virtualKey, bool extended = false) {
  return {keyRecord(virtualKey, false, extended), keyRecord(virtualKey, true, extended)};
}

// Waits for a condition by polling it; false when it did not come true.
// The deadline only turns a hang into a failure: it costs nothing when the
// condition comes true, so it is far beyond what a loaded machine needs. A
// test that shows something does not happen passes its own short window.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

inline bool haveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

}  // namespace clavo::x11::testing

#define CLAVO_REQUIRE_DISPLAY() \
  if (!::clavo::x11::testing::haveDisplay()) GTEST_SKIP() << "no X display (run under scripts/with-x11.sh)"
