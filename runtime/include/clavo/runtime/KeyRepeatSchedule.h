#pragma once
// Repeating a held key at the user's typematic delay and rate, measured on
// a monotonic clock so that a change of the wall clock neither stalls nor
// floods the repeats.
#include <chrono>
#include <cstdint>

namespace clavo::runtime {

class MonotonicClock {
 public:
  virtual ~MonotonicClock() = default;
  virtual std::chrono::milliseconds now() const = 0;
};

class SteadyClock final : public MonotonicClock {
 public:
  std::chrono::milliseconds now() const override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
  }
};

class FakeClock final : public MonotonicClock {
 public:
  std::chrono::milliseconds now() const override { return time; }
  void advance(std::chrono::milliseconds d) { time += d; }
  std::chrono::milliseconds time{1000};
};

struct Typematic {
  int delayIndex = 0;  // 0..3
  int speedIndex = 0;  // 0..31
  int repeatDelayMs = 250;
  int repeatRate = 2;  // repeats a second
  bool repeats = true;  // off: a held key is pressed once

  // Indices outside their ranges are taken as the nearest end. The delay is
  // (index + 1) * 250 ms; the rate index * 27.5 / 31 + 2.5 rounded half to
  // even, so 0 gives 2 and 31 gives 30.
  static Typematic fromIndices(int delayIndex, int speedIndex);
};

class KeyRepeatSchedule {
 public:
  // More repeats than this are never sent in one tick, whatever the gap
  // since the last one (a stalled event loop must not flood the target).
  static constexpr int kMaxRepeatsPerTick = 30;

  explicit KeyRepeatSchedule(Typematic typematic = {}) : typematic_(typematic) {}

  // The key went down at `now`.
  void start(std::chrono::milliseconds now);
  // The number of repeats to send at this tick (0: none). The first comes
  // after the delay; then every tick at least one period after the last
  // repeat sends the periods that passed, the fraction being dropped.
  int tick(std::chrono::milliseconds now);
  // Whether held keys repeat at all.
  bool repeats() const { return typematic_.repeats; }

 private:
  Typematic typematic_;
  std::chrono::milliseconds pressTime_{0};
  std::chrono::milliseconds lastRepeatTime_{0};
  bool repeatStarted_ = false;
};

}  // namespace clavo::runtime
