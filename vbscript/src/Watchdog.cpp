/*
 * Keeps one process-wide list of deadlines, each with a flag to raise and a ticket, under one
 * mutex: arm adds an entry, cancel removes it, and a single thread raises and drops every entry
 * past its deadline, then sleeps until the nearest one left or a notify.
 */
#include "Watchdog.h"

#include <algorithm>

namespace clavo::vbscript {

Watchdog& Watchdog::instance() {
  static Watchdog watchdog;
  return watchdog;
}

Watchdog::~Watchdog() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

std::uint64_t Watchdog::arm(Clock::time_point deadline, std::atomic<bool>* flag) {
  std::uint64_t ticket;
  {
    std::lock_guard lock(mutex_);
    ticket = nextTicket_++;
    entries_.push_back(Entry{ticket, deadline, flag});
    // The thread starts on the first arm, under the lock, so only one is ever made.
    if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
  }
  // Wakes the loop so it can shorten its wait when the new deadline is nearer.
  wake_.notify_all();
  return ticket;
}

void Watchdog::cancel(std::uint64_t ticket) {
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [ticket](const Entry& e) { return e.ticket == ticket; });
}

void Watchdog::loop() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    Clock::time_point now = Clock::now();
    // Flags are raised under the lock: a cancelled ticket is never raised.
    std::erase_if(entries_, [now](const Entry& e) {
      if (e.deadline > now) return false;
      e.flag->store(true);
      return true;
    });
    if (entries_.empty()) {
      wake_.wait(lock);
    } else {
      auto nearest = std::min_element(entries_.begin(), entries_.end(),
                                      [](const Entry& a, const Entry& b) { return a.deadline < b.deadline; });
      wake_.wait_until(lock, nearest->deadline);
    }
  }
}

}  // namespace clavo::vbscript
