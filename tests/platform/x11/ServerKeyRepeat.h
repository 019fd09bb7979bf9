#pragma once
// The X server's key repeat settings, changed by a test and put back after
// it: the tests share one display.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace clavo::x11::testing {

// Keeps the server's key repeat settings (on or off, delay and interval) and
// puts them back when it goes, whatever the test changed.
class ServerKeyRepeatKept {
 public:
  explicit ServerKeyRepeatKept(Display* display) : display_(display) {
    XkbGetAutoRepeatRate(display_, XkbUseCoreKbd, &delay_, &interval_);
    XKeyboardState state{};
    XGetKeyboardControl(display_, &state);
    on_ = state.global_auto_repeat == AutoRepeatModeOn;
  }
  ~ServerKeyRepeatKept() {
    XkbSetAutoRepeatRate(display_, XkbUseCoreKbd, delay_, interval_);
    on_ ? XAutoRepeatOn(display_) : XAutoRepeatOff(display_);
    XSync(display_, False);
  }
  ServerKeyRepeatKept(const ServerKeyRepeatKept&) = delete;
  ServerKeyRepeatKept& operator=(const ServerKeyRepeatKept&) = delete;

  // The server repeats held keys after `delay`, every `interval`.
  void repeatOn(unsigned delay, unsigned interval) {
    XAutoRepeatOn(display_);
    XkbSetAutoRepeatRate(display_, XkbUseCoreKbd, delay, interval);
    XSync(display_, False);
  }
  // As a user turns repeating off ("xset r off").
  void repeatOff() {
    XAutoRepeatOff(display_);
    XSync(display_, False);
  }

 private:
  Display* display_;
  unsigned delay_ = 0, interval_ = 0;
  bool on_ = true;
};

}  // namespace clavo::x11::testing
