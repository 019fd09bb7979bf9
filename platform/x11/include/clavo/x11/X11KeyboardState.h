#pragma once
// KeyboardState from the X server's keyboard: lock keys from the XKB
// indicators, typematic settings from the XKB repeat controls.
#include <memory>

#include "clavo/platform/KeyboardState.h"

namespace clavo::x11 {

class X11KeyboardState final : public KeyboardState {
 public:
  // Opens a connection of its own (null: $DISPLAY); null when there is no
  // display or it lacks XKB.
  static std::unique_ptr<X11KeyboardState> open(const char* displayName = nullptr);
  ~X11KeyboardState() override;

  bool isToggled(LockKey key) override;
  int keyboardDelay() override;
  int keyboardSpeed() override;
  bool keysRepeat() override;

  // The scales of the Windows settings from XKB's milliseconds: the delay
  // index of the nearest 250 ms step, the speed index whose repeat rate
  // (2.5 + index * 27.5 / 31 a second) is nearest.
  static int delayIndexOf(unsigned delayMs);
  static int speedIndexOf(unsigned intervalMs);

 private:
  struct Impl;
  explicit X11KeyboardState(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace clavo::x11
