#pragma once
// What the keyboard model and the runtime read of the physical keyboard:
// the toggle state of the three lock keys and the user's typematic settings.
#include <cstdint>

namespace clavo {

enum class LockKey { CapsLock, NumLock, ScrollLock };

class KeyboardState {
 public:
  virtual ~KeyboardState() = default;

  // Whether the lock key is toggled on (its indicator lit).
  virtual bool isToggled(LockKey key) = 0;

  // Delay before a held key repeats, as an index 0..3 (250 ms steps from
  // 250 ms), and repeat speed as an index 0..31 (about 2.5 to 30 repeats a
  // second), the scales of the Windows keyboard settings.
  virtual int keyboardDelay() = 0;
  virtual int keyboardSpeed() = 0;
  // Whether held keys repeat at all: a user may turn repeating off (X's
  // RepeatKeys control), and then a held key types once.
  virtual bool keysRepeat() = 0;

  // GetKeyState for the lock keys: bit 0 is the toggle state of VK_CAPITAL,
  // VK_NUMLOCK and VK_SCROLL; every other key reads 0.
  uint16_t getKeyState(uint8_t virtualKey);
};

}  // namespace clavo
