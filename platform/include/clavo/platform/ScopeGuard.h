#pragma once
// Scope guards: an action that runs when a scope ends, so that what a scope
// changed is put back on every way out without a catch that rethrows.
//   ScopeExit restore([&] { owner_ = oldOwner; });       // however it ends
//   ScopeFail abandon([&] { abandonRead(); });           // only by an exception
// An action that runs while an exception unwinds the scope must not throw.
#include <exception>
#include <utility>

namespace clavo {

// Runs its action when the scope ends, unless released first. An action
// that throws on a normal end passes its exception on.
template <class Action>
class [[nodiscard]] ScopeExit {
 public:
  explicit ScopeExit(Action action) : action_(std::move(action)) {}
  ~ScopeExit() noexcept(false) {
    if (armed_) action_();
  }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

  // The scope ends without the action.
  void release() noexcept { armed_ = false; }

 private:
  Action action_;
  bool armed_ = true;
};

// Runs its action only when the scope is left by an exception.
template <class Action>
class [[nodiscard]] ScopeFail {
 public:
  explicit ScopeFail(Action action) : action_(std::move(action)), unwinding_(std::uncaught_exceptions()) {}
  ~ScopeFail() {
    if (std::uncaught_exceptions() > unwinding_) action_();
  }
  ScopeFail(const ScopeFail&) = delete;
  ScopeFail& operator=(const ScopeFail&) = delete;

 private:
  Action action_;
  int unwinding_;
};

}  // namespace clavo
