/*
 * Turns typematic delay and speed indices into a millisecond delay and a repeats-per-second rate.
 * It then counts how many repeats a held key owes at each tick after start.
 */
#include "clavo/runtime/KeyRepeatSchedule.h"

#include <algorithm>
#include <cmath>

namespace clavo::runtime {

Typematic Typematic::fromIndices(int delayIndex, int speedIndex) {
  Typematic t;
  t.delayIndex = std::clamp(delayIndex, 0, 3);
  t.speedIndex = std::clamp(speedIndex, 0, 31);
  // Delay index 0..3 gives 250 to 1000 ms. The rate below runs from 2 at speed 0 (2.5 rounds to
  // even) to 30 at speed 31.
  t.repeatDelayMs = (t.delayIndex + 1) * 250;
  // nearbyint rounds half to even in the default rounding mode.
  t.repeatRate = int(std::nearbyint(t.speedIndex * 27.5 / 31 + 2.5));
  return t;
}

void KeyRepeatSchedule::start(std::chrono::milliseconds now) {
  pressTime_ = now;
  lastRepeatTime_ = std::chrono::milliseconds{0};
  repeatStarted_ = false;
}

int KeyRepeatSchedule::tick(std::chrono::milliseconds now) {
  if (!repeatStarted_) {
    // The first repeat comes alone, once the delay has passed since start.
    if ((now - pressTime_).count() < typematic_.repeatDelayMs) return 0;
    lastRepeatTime_ = now;
    repeatStarted_ = true;
    return 1;
  }
  const long long elapsed = (now - lastRepeatTime_).count();
  const int rate = std::max(1, typematic_.repeatRate);
  if (elapsed < 1000 / rate) return 0;
  lastRepeatTime_ = now;
  // At rate 30 a tick must wait 1000/30 = 33 ms, and a tick 100 ms late owes 100*30/1000 = 3
  // repeats, capped at kMaxRepeatsPerTick.
  return int(std::min<long long>(elapsed * rate / 1000, kMaxRepeatsPerTick));
}

}  // namespace clavo::runtime
