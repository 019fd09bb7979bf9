/*
 * Paces key repeats from a clock. start() records the press, then each tick() reports how many
 * repeats are due: one once the delay has passed, then as many as the rate allows.
 */
#include "clavo/model/sending/KeyRepeat.h"

#include <algorithm>
#include <cmath>

namespace clavo::model {

// A negative delay becomes 0 and a rate below 1 becomes 1, which keeps tick()'s division away from
// zero.
KeyRepeatPacer::KeyRepeatPacer(Clock& clock, int delayMs, int ratePerSecond)
    : clock_(clock), delayMs_(std::max(delayMs, 0)), rate_(std::max(ratePerSecond, 1)) {}

int KeyRepeatPacer::delayFromIndex(int index) { return (std::clamp(index, 0, 3) + 1) * 250; }

int KeyRepeatPacer::rateFromIndex(int index) {
  // Spreads indexes 0..31 linearly over 2.5..30 per second. Index 0 gives 2.5, which rounds to 2.
  const double rate = std::clamp(index, 0, 31) * 27.5 / 31 + 2.5;
  return int(std::nearbyint(rate));  // the default rounding mode: halves to even
}

void KeyRepeatPacer::start() {
  pressTime_ = clock_.nowMs();
  lastRepeatTime_ = 0;
  started_ = false;
  running_ = true;
}

int KeyRepeatPacer::tick() {
  if (!running_) return 0;
  const int64_t now = clock_.nowMs();
  if (!started_) {
    if (now - pressTime_ < delayMs_) return 0;
    started_ = true;
    lastRepeatTime_ = now;
    return 1;
  }
  const int64_t elapsed = now - lastRepeatTime_;
  // The interval is 1000 / rate in whole ms. At rate 30 that is 33 ms, so a tick 100 ms after the
  // last repeat reports 100 * 30 / 1000 = 3.
  if (elapsed < 1000 / rate_) return 0;
  lastRepeatTime_ = now;
  return int(std::min<int64_t>(elapsed * rate_ / 1000, kMaxRepeatsPerTick));
}

}  // namespace clavo::model
