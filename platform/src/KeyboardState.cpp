/*
 * Reports only the toggle state of the three lock keys, as 1 or 0; every other key reads as 0.
 */
#include "clavo/platform/KeyboardState.h"

#include "clavo/platform/VirtualKeys.h"

namespace clavo {

uint16_t KeyboardState::getKeyState(uint8_t virtualKey) {
  switch (virtualKey) {
    case VK_CAPITAL: return isToggled(LockKey::CapsLock) ? 1 : 0;
    case VK_NUMLOCK: return isToggled(LockKey::NumLock) ? 1 : 0;
    case VK_SCROLL: return isToggled(LockKey::ScrollLock) ? 1 : 0;
    default: return 0;
  }
}

}  // namespace clavo
