#pragma once
// Monotonic time and blocking waits, as the keyboard's send delay and the
// key repeat measure them. A monotonic clock never jumps when the user or
// the network changes the date.
#include <cstdint>

namespace clavo {

class Clock {
 public:
  virtual ~Clock() = default;

  // Milliseconds since an arbitrary origin; never decreases.
  virtual int64_t nowMs() const = 0;
  // Blocks the calling thread for that many milliseconds.
  virtual void sleepMs(uint32_t ms) = 0;

  // The process's steady clock.
  static Clock& system();
};

}  // namespace clavo
