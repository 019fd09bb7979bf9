// Pacing of key repeats on a monotonic clock.
#include <gtest/gtest.h>

#include "clavo/model/sending/KeyRepeat.h"
#include "clavo/platform/FakeClock.h"

namespace clavo::model {
namespace {

TEST(KeyRepeat, DelayThenRateWithLeftoverDroppedAndACapPerTick) {
  FakeClock clock;
  KeyRepeatPacer pacer(clock, 500, 30);
  EXPECT_EQ(pacer.tick(), 0);  // not started
  pacer.start();
  clock.advance(490);
  EXPECT_EQ(pacer.tick(), 0);
  clock.advance(10);
  EXPECT_EQ(pacer.tick(), 1);  // the delay is over: one repeat
  clock.advance(20);
  EXPECT_EQ(pacer.tick(), 0);  // below one period (1000 div 30 = 33)
  clock.advance(13);
  EXPECT_EQ(pacer.tick(), 0);  // 33 * 30 div 1000 = 0, and the period restarts
  clock.advance(100);
  EXPECT_EQ(pacer.tick(), 3);
  clock.advance(60 * 1000);  // a stalled timer
  EXPECT_EQ(pacer.tick(), KeyRepeatPacer::kMaxRepeatsPerTick);
  pacer.stop();
  clock.advance(1000);
  EXPECT_EQ(pacer.tick(), 0);
  pacer.start();  // a new press waits for the delay again
  clock.advance(100);
  EXPECT_EQ(pacer.tick(), 0);
}

TEST(KeyRepeat, TypematicIndices) {
  const std::pair<int, int> delays[] = {{-1, 250}, {0, 250}, {1, 500}, {3, 1000}, {9, 1000}};
  for (auto [index, ms] : delays) EXPECT_EQ(KeyRepeatPacer::delayFromIndex(index), ms) << index;
  // 2.5 rounds down to 2 (halves to even), 31 gives 30.
  const std::pair<int, int> rates[] = {{0, 2}, {1, 3}, {15, 16}, {31, 30}, {40, 30}};
  for (auto [index, rate] : rates) EXPECT_EQ(KeyRepeatPacer::rateFromIndex(index), rate) << index;
}

}  // namespace
}  // namespace clavo::model
