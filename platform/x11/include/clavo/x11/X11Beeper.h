#pragma once
// Beeper through the X server's bell, on a connection of its own that opens
// with the first beep (a program that never beeps never connects).
#include <memory>

#include "clavo/platform/Beeper.h"

namespace clavo::x11 {

class X11Beeper final : public Beeper {
 public:
  // null: $DISPLAY.
  explicit X11Beeper(const char* displayName = nullptr);
  ~X11Beeper() override;
  X11Beeper(const X11Beeper&) = delete;
  X11Beeper& operator=(const X11Beeper&) = delete;

  // Rings the bell at the keyboard's base volume; nothing without a display.
  void beep(std::uint32_t type) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace clavo::x11
