#pragma once
// A keyboard state whose typematic settings are read once, when it is made,
// while the lock keys are asked of the state it wraps each time. A program
// that reads the settings once at start makes it where the wait for them
// costs nothing (on a thread, while it starts).
#include <memory>

#include "clavo/platform/KeyboardState.h"

namespace clavo {

class TypematicReadAtStart final : public KeyboardState {
 public:
  explicit TypematicReadAtStart(std::unique_ptr<KeyboardState> state)
      : state_(std::move(state)),
        delay_(state_->keyboardDelay()),
        speed_(state_->keyboardSpeed()),
        repeat_(state_->keysRepeat()) {}

  bool isToggled(LockKey key) override { return state_->isToggled(key); }
  int keyboardDelay() override { return delay_; }
  int keyboardSpeed() override { return speed_; }
  bool keysRepeat() override { return repeat_; }

 private:
  std::unique_ptr<KeyboardState> state_;
  int delay_;
  int speed_;
  bool repeat_;
};

}  // namespace clavo
