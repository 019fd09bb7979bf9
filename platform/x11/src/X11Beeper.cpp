/*
 * Rings the X server's bell through a connection of its own, opened on the first beep and closed
 * when the beeper goes.
 */
#include "clavo/x11/X11Beeper.h"

#include <X11/Xlib.h>

#include <string>

namespace clavo::x11 {

struct X11Beeper::Impl {
  std::string displayName;
  bool named = false;
  bool tried = false;
  Display* display = nullptr;

  ~Impl() {
    if (display) XCloseDisplay(display);
  }

  Display* connection() {
    // Only one open is ever tried: after a failed open, every beep returns at once.
    if (!tried) {
      tried = true;
      display = XOpenDisplay(named ? displayName.c_str() : nullptr);
    }
    return display;
  }
};

X11Beeper::X11Beeper(const char* displayName) : impl_(std::make_unique<Impl>()) {
  impl_->named = displayName != nullptr;
  if (displayName) impl_->displayName = displayName;
}

X11Beeper::~X11Beeper() = default;

void X11Beeper::beep(std::uint32_t) {
  Display* display = impl_->connection();
  if (!display) return;
  XBell(display, 0);
  // Without the flush the bell request could stay in Xlib's buffer.
  XFlush(display);
}

}  // namespace clavo::x11
