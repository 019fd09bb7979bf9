#pragma once
// Raises the interrupt flag of a running call once its run-time budget is
// spent, so that the interpreter, which only reads the flag, stops within
// one statement or one step of a long built-in whatever the script does.
// One thread serves every engine of the process; it sleeps until the
// nearest deadline.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace clavo::vbscript {

class Watchdog {
 public:
  using Clock = std::chrono::steady_clock;

  static Watchdog& instance();
  ~Watchdog();

  // Raises *flag at `deadline` unless cancelled first. The answer is the
  // ticket to cancel with.
  std::uint64_t arm(Clock::time_point deadline, std::atomic<bool>* flag);
  // Once this returns, the flag of that ticket is never raised.
  void cancel(std::uint64_t ticket);

 private:
  struct Entry {
    std::uint64_t ticket;
    Clock::time_point deadline;
    std::atomic<bool>* flag;
  };
  Watchdog() = default;
  void loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Entry> entries_;
  std::uint64_t nextTicket_ = 1;
  bool stop_ = false;
  std::thread thread_;
};

// Arms the watchdog for one call and cancels it when the scope ends.
class WatchdogArm {
 public:
  WatchdogArm() = default;
  void arm(std::chrono::milliseconds budget, std::atomic<bool>* flag) {
    disarm();
    if (budget.count() > 0) ticket_ = Watchdog::instance().arm(Watchdog::Clock::now() + budget, flag);
  }
  void disarm() {
    if (ticket_) Watchdog::instance().cancel(ticket_);
    ticket_ = 0;
  }
  ~WatchdogArm() { disarm(); }
  WatchdogArm(const WatchdogArm&) = delete;
  WatchdogArm& operator=(const WatchdogArm&) = delete;

 private:
  std::uint64_t ticket_ = 0;
};

}  // namespace clavo::vbscript
