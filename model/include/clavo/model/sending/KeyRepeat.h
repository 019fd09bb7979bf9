#pragma once
// Paces the repeats of a held repeating key for the host's key timer: after
// the typematic delay one repeat, then as many as the typematic rate makes
// due since the last batch. Time comes from a monotonic clock, so a change
// of the system date neither stalls nor floods the repeat.
#include <cstdint>

#include "clavo/platform/Clock.h"

namespace clavo::model {

class KeyRepeatPacer {
 public:
  // Most repeats due in one tick: a stalled timer must not flood the
  // focused window.
  static constexpr int kMaxRepeatsPerTick = 30;

  // delayMs before the first repeat; ratePerSecond repeats a second after
  // it (values below 1 count as 1).
  KeyRepeatPacer(Clock& clock, int delayMs, int ratePerSecond);

  // The typematic delay index 0..3 as milliseconds (250 to 1000) and the
  // speed index 0..31 as repeats a second (2 to 30, halves to even);
  // indices out of range are clamped.
  static int delayFromIndex(int index);
  static int rateFromIndex(int index);

  // A repeating key went down (the host's StartKeyRepeat).
  void start();
  // It came up (the host's StopKeyRepeat).
  void stop() { running_ = false; }

  // One timer tick: the number of repeats due now, 0..kMaxRepeatsPerTick.
  // The fraction of a period left over is dropped.
  int tick();

 private:
  Clock& clock_;
  int delayMs_;
  int rate_;
  bool running_ = false;
  bool started_ = false;
  int64_t pressTime_ = 0;
  int64_t lastRepeatTime_ = 0;
};

}  // namespace clavo::model
