#pragma once
// Test double of KeyboardState with settable answers.
#include "clavo/platform/KeyboardState.h"

namespace clavo {

class FakeKeyboardState : public KeyboardState {
 public:
  bool isToggled(LockKey key) override {
    switch (key) {
      case LockKey::CapsLock: return capsLock;
      case LockKey::NumLock: return numLock;
      case LockKey::ScrollLock: return scrollLock;
    }
    return false;
  }
  int keyboardDelay() override { return delay; }
  int keyboardSpeed() override { return speed; }
  bool keysRepeat() override { return repeat; }

  bool capsLock = false;
  bool numLock = false;
  bool scrollLock = false;
  int delay = 1;    // 500 ms, the usual default
  int speed = 31;   // fastest, the usual default
  bool repeat = true;
};

}  // namespace clavo
