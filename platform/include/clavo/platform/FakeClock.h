#pragma once
// Test double of Clock: time moves only when the test advances it or when
// code sleeps; every sleep is logged.
#include <vector>

#include "clavo/platform/Clock.h"

namespace clavo {

class FakeClock : public Clock {
 public:
  int64_t nowMs() const override { return now; }
  void sleepMs(uint32_t ms) override {
    sleeps.push_back(ms);
    now += ms;
  }
  void advance(int64_t ms) { now += ms; }

  int64_t now = 0;
  std::vector<uint32_t> sleeps;
};

}  // namespace clavo
