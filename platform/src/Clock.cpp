/*
 * Provides one process-wide clock that reads steady-clock milliseconds and sleeps the calling
 * thread.
 */
#include "clavo/platform/Clock.h"

#include <chrono>
#include <thread>

namespace clavo {

namespace {
class SteadyClock final : public Clock {
 public:
  int64_t nowMs() const override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
  void sleepMs(uint32_t ms) override {
    // A zero wait returns at once.
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
};
}  // namespace

Clock& Clock::system() {
  static SteadyClock clock;
  return clock;
}

}  // namespace clavo
