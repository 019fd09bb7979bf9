/*
 * Tests how delay and speed indices map to a delay in milliseconds and a repeat rate. It also
 * tests how KeyRepeatSchedule, started at a press and ticked with a fake clock, counts the repeats
 * due at each tick. A fresh start begins again with the full delay.
 */
#include "clavo/runtime/KeyRepeatSchedule.h"

#include <gtest/gtest.h>

namespace clavo::runtime {
namespace {

using std::chrono::milliseconds;

TEST(KeyRepeat, TypematicIndicesGiveDelayAndRate) {
  struct Case {
    int delay, speed, delayMs, rate;
  };
  // Out-of-range indices are clamped: delay -1 acts as 0 (250 ms) and 9 as 3 (1000 ms); speed 40
  // acts as 31 (30 a second) and -3 as 0 (2 a second).
  for (const Case& c : {Case{0, 0, 250, 2}, Case{0, 1, 250, 3}, Case{1, 15, 500, 16}, Case{3, 31, 1000, 30},
                        Case{-1, 40, 250, 30}, Case{9, -3, 1000, 2}}) {
    const Typematic t = Typematic::fromIndices(c.delay, c.speed);
    EXPECT_EQ(t.repeatDelayMs, c.delayMs) << c.delay;
    EXPECT_EQ(t.repeatRate, c.rate) << c.speed;
  }
}

TEST(KeyRepeat, FirstRepeatAfterTheDelayThenAtTheRate) {
  KeyRepeatSchedule s(Typematic::fromIndices(0, 31));  // 250 ms, 30 a second
  FakeClock clock;
  s.start(clock.now());
  clock.advance(milliseconds(249));
  EXPECT_EQ(s.tick(clock.now()), 0);
  clock.advance(milliseconds(1));
  EXPECT_EQ(s.tick(clock.now()), 1);
  clock.advance(milliseconds(32));
  EXPECT_EQ(s.tick(clock.now()), 0);
  // 33 ms is a full period by whole-millisecond division but 0 repeats: the
  // period restarts.
  clock.advance(milliseconds(1));
  EXPECT_EQ(s.tick(clock.now()), 0);
  // The period restarted at the last tick, so 34 ms now gives one repeat, and the next 100 ms
  // gives three.
  clock.advance(milliseconds(34));
  EXPECT_EQ(s.tick(clock.now()), 1);
  clock.advance(milliseconds(100));
  EXPECT_EQ(s.tick(clock.now()), 3);
}

TEST(KeyRepeat, AStalledLoopSendsAtMostThirtyRepeatsAtOnce) {
  KeyRepeatSchedule s(Typematic::fromIndices(0, 31));
  FakeClock clock;
  s.start(clock.now());
  clock.advance(milliseconds(250));
  ASSERT_EQ(s.tick(clock.now()), 1);
  // A minute's stall at 30 a second would owe about 1800 repeats; the tick gives the cap instead.
  clock.advance(milliseconds(60000));
  EXPECT_EQ(s.tick(clock.now()), KeyRepeatSchedule::kMaxRepeatsPerTick);
  // A new press starts over with the delay.
  s.start(clock.now());
  clock.advance(milliseconds(100));
  EXPECT_EQ(s.tick(clock.now()), 0);
}

}  // namespace
}  // namespace clavo::runtime
