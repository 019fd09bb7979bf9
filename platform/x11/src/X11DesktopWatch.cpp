#include "clavo/x11/X11DesktopWatch.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace clavo::x11 {

struct X11DesktopWatch::Impl {
  Display* display = nullptr;
  int xkbEventBase = 0;
  Atom activeWindow = None;

  ~Impl() {
    if (display) XCloseDisplay(display);
  }

  bool isChange(const XEvent& event) const {
    if (event.type == PropertyNotify) return event.xproperty.atom == activeWindow;
    if (event.type != xkbEventBase) return false;
    // A keymap without the named lamps shows a lock by its locked modifier
    // only; a new keymap may light other lamps.
    const int kind = reinterpret_cast<const XkbAnyEvent*>(&event)->xkb_type;
    return kind == XkbIndicatorStateNotify || kind == XkbStateNotify || kind == XkbNewKeyboardNotify;
  }
};

std::unique_ptr<X11DesktopWatch> X11DesktopWatch::open(const char* displayName) {
  auto impl = std::make_unique<Impl>();
  int opcode, error, major = XkbMajorVersion, minor = XkbMinorVersion;
  impl->display =
      XkbOpenDisplay(const_cast<char*>(displayName), &impl->xkbEventBase, &error, &major, &minor, &opcode);
  if (!impl->display) return nullptr;
  Display* d = impl->display;
  XkbSelectEventDetails(d, XkbUseCoreKbd, XkbIndicatorStateNotify, XkbAllIndicatorsMask, XkbAllIndicatorsMask);
  XkbSelectEventDetails(d, XkbUseCoreKbd, XkbStateNotify, XkbModifierLockMask, XkbModifierLockMask);
  XkbSelectEvents(d, XkbUseCoreKbd, XkbNewKeyboardNotifyMask, XkbNewKeyboardNotifyMask);
  impl->activeWindow = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
  // Other clients' selections on the root window stay: each client has its
  // own event mask there.
  XSelectInput(d, DefaultRootWindow(d), PropertyChangeMask);
  XFlush(d);
  return std::unique_ptr<X11DesktopWatch>(new X11DesktopWatch(std::move(impl)));
}

X11DesktopWatch::X11DesktopWatch(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
X11DesktopWatch::~X11DesktopWatch() = default;

int X11DesktopWatch::descriptor() const { return ConnectionNumber(impl_->display); }

bool X11DesktopWatch::takeChanges() {
  bool changed = false;
  // XPending reads what the socket holds without blocking.
  while (XPending(impl_->display) > 0) {
    XEvent event;
    XNextEvent(impl_->display, &event);
    changed = impl_->isChange(event) || changed;
  }
  return changed;
}

}  // namespace clavo::x11
