/*
 * Reports keyboard state from an Xkb connection of its own: whether Caps, Num or Scroll Lock is
 * on, and the server's key repeat settings mapped onto index ranges. open interns the three
 * indicator names in one request, and toggled looks each one up by name, falling back to the
 * locked modifiers. Each repeat query fetches the controls anew, so a changed setting shows at the
 * next call.
 */
#include "clavo/x11/X11KeyboardState.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cmath>

namespace clavo::x11 {

struct X11KeyboardState::Impl {
  Display* display = nullptr;
  Atom indicatorNames[3] = {};

  ~Impl() {
    if (display) XCloseDisplay(display);
  }

  // Indicators are found by name, as their numbers differ between keymaps;
  // a keymap without the named indicator falls back to the locked modifier.
  bool toggled(LockKey key) {
    // The key's value is taken as its index into indicatorNames, which open fills in the order
    // Caps Lock, Num Lock, Scroll Lock.
    int index = static_cast<int>(key);
    Bool on = False;
    if (XkbGetNamedIndicator(display, indicatorNames[index], nullptr, &on, nullptr, nullptr)) return on;
    XkbStateRec state;
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success) return false;
    unsigned mask = 0;
    switch (key) {
      case LockKey::CapsLock: mask = LockMask; break;
      case LockKey::NumLock: mask = XkbKeysymToModifiers(display, XK_Num_Lock); break;
      case LockKey::ScrollLock: mask = XkbKeysymToModifiers(display, XK_Scroll_Lock); break;
    }
    // mask is 0 when no modifier carries Num_Lock or Scroll_Lock, and the key then reads as off.
    return mask && (state.locked_mods & mask);
  }

  struct RepeatControls {
    unsigned delay = 500, interval = 33;
    bool enabled = true;
  };

  // The server's repeat controls; the usual defaults when it cannot say.
  RepeatControls repeatControls() {
    RepeatControls controls;
    XkbDescPtr desc = XkbAllocKeyboard();
    if (!desc) return controls;
    if (XkbGetControls(display, XkbRepeatKeysMask | XkbControlsEnabledMask, desc) == Success && desc->ctrls) {
      controls.delay = desc->ctrls->repeat_delay;
      controls.interval = desc->ctrls->repeat_interval;
      controls.enabled = (desc->ctrls->enabled_ctrls & XkbRepeatKeysMask) != 0;
    }
    XkbFreeKeyboard(desc, 0, True);
    return controls;
  }
};

std::unique_ptr<X11KeyboardState> X11KeyboardState::open(const char* displayName) {
  auto impl = std::make_unique<Impl>();
  int opcode, event, error, major = XkbMajorVersion, minor = XkbMinorVersion;
  impl->display = XkbOpenDisplay(const_cast<char*>(displayName), &event, &error, &major, &minor, &opcode);
  if (!impl->display) return nullptr;
  // The three names in one round trip.
  char* names[3] = {const_cast<char*>("Caps Lock"), const_cast<char*>("Num Lock"), const_cast<char*>("Scroll Lock")};
  XInternAtoms(impl->display, names, 3, False, impl->indicatorNames);
  return std::unique_ptr<X11KeyboardState>(new X11KeyboardState(std::move(impl)));
}

X11KeyboardState::X11KeyboardState(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
X11KeyboardState::~X11KeyboardState() = default;

bool X11KeyboardState::isToggled(LockKey key) { return impl_->toggled(key); }

int X11KeyboardState::keyboardDelay() { return delayIndexOf(impl_->repeatControls().delay); }

int X11KeyboardState::keyboardSpeed() { return speedIndexOf(impl_->repeatControls().interval); }

bool X11KeyboardState::keysRepeat() { return impl_->repeatControls().enabled; }

int X11KeyboardState::delayIndexOf(unsigned delayMs) {
  // Rounds to the nearest quarter second, subtracts one and clamps to 0..3, so 500 ms gives 1,
  // 1000 ms gives 3 and 100 ms gives 0.
  long index = std::lround(delayMs / 250.0) - 1;
  return static_cast<int>(std::clamp(index, 0L, 3L));
}

int X11KeyboardState::speedIndexOf(unsigned intervalMs) {
  // A zero interval would divide by zero, so it counts as the fastest index.
  if (intervalMs == 0) return 31;
  double rate = 1000.0 / intervalMs;
  // Maps 2.5 to 30 repeats a second linearly onto 0..31. For example, 33 ms is about 30.3 a
  // second, and (30.3 - 2.5) * 31 / 27.5 ≈ 31.3 gives 31, while 400 ms is 2.5 a second and gives
  // 0.
  long index = std::lround((rate - 2.5) * 31 / 27.5);
  return static_cast<int>(std::clamp(index, 0L, 31L));
}

}  // namespace clavo::x11
