#include "KeyProbeWindow.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

namespace clavo::x11 {

using Clock = std::chrono::steady_clock;

// Keys are looked up the way current toolkits do it: the whole keyboard map
// is fetched again as soon as a map change is announced, so a key event is
// looked up with every change made before it. (Xlib's own lazy lookup
// fetches only the keys it was told of and drops changes that arrive while
// it fetches, so quick successive remappings can reach it too late.)
struct KeyProbeWindow::Impl {
  Display* display = nullptr;
  int xkbEventBase = 0;
  XkbDescPtr keymap = nullptr;
  Window window = 0;
  bool focused = false;
  bool mapped = false;
  std::vector<ProbeKeyEvent> events;

  ~Impl() {
    if (keymap) XkbFreeKeyboard(keymap, 0, True);
    if (!display) return;
    if (window) XDestroyWindow(display, window);
    XCloseDisplay(display);
  }

  void reloadKeymap() {
    if (keymap) XkbFreeKeyboard(keymap, 0, True);
    keymap = XkbGetMap(display, XkbAllClientInfoMask, XkbUseCoreKbd);
  }

  void handle(XEvent& event) {
    if (event.type == xkbEventBase) {
      int kind = reinterpret_cast<XkbAnyEvent*>(&event)->xkb_type;
      if (kind == XkbMapNotify || kind == XkbNewKeyboardNotify) reloadKeymap();
      return;
    }
    switch (event.type) {
      case MappingNotify:
        XRefreshKeyboardMapping(&event.xmapping);
        break;
      case MapNotify:
        mapped = true;
        break;
      case FocusIn:
        focused = true;
        break;
      case FocusOut:
        focused = false;
        break;
      case KeyPress:
      case KeyRelease: {
        ProbeKeyEvent key;
        key.press = event.type == KeyPress;
        key.keycode = event.xkey.keycode;
        key.state = event.xkey.state;
        key.time = event.xkey.time;
        KeySym sym = NoSymbol;
        unsigned consumed = 0;
        if (keymap) XkbTranslateKeyCode(keymap, static_cast<KeyCode>(key.keycode), key.state, &consumed, &sym);
        key.keysym = sym;
        char buffer[32];
        int extra = 0;
        unsigned mods = key.state & ~consumed;
        int n = sym != NoSymbol ? XkbTranslateKeySym(display, &sym, mods, buffer, sizeof buffer, &extra) : 0;
        key.text.assign(buffer, n > 0 ? n : 0);
        events.push_back(std::move(key));
        break;
      }
      default:
        break;
    }
  }

  // Handles events until `done` or the deadline; false on timeout.
  template <typename Done>
  bool pump(Done done, Clock::time_point deadline) {
    while (!done()) {
      while (XPending(display) && !done()) {
        XEvent event;
        XNextEvent(display, &event);
        handle(event);
      }
      if (done()) break;
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd fd{ConnectionNumber(display), POLLIN, 0};
      poll(&fd, 1, static_cast<int>(left));
    }
    return true;
  }
};

std::unique_ptr<KeyProbeWindow> KeyProbeWindow::open(const char* displayName) {
  auto impl = std::make_unique<Impl>();
  int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  impl->display = XkbOpenDisplay(const_cast<char*>(displayName), &impl->xkbEventBase, &error, &major, &minor, &opcode);
  if (!impl->display) return nullptr;
  Display* d = impl->display;
  unsigned mapEvents = XkbMapNotifyMask | XkbNewKeyboardNotifyMask;
  XkbSelectEvents(d, XkbUseCoreKbd, mapEvents, mapEvents);
  impl->reloadKeymap();
  int screen = DefaultScreen(d);
  impl->window = XCreateSimpleWindow(d, RootWindow(d, screen), 10, 10, 200, 100, 0, BlackPixel(d, screen),
                                     WhitePixel(d, screen));
  XSelectInput(d, impl->window, KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask);
  XStoreName(d, impl->window, "clavo key probe");
  XMapRaised(d, impl->window);
  // A window manager that is still starting up may miss a request: ask
  // again until the window is mapped and has the focus. The deadline only
  // ends a hang: a loaded machine may take long.
  auto deadline = Clock::now() + std::chrono::seconds(60);
  while (!impl->mapped || !impl->focused) {
    if (Clock::now() >= deadline) return nullptr;
    if (!impl->mapped)
      XMapRaised(d, impl->window);
    else
      XSetInputFocus(d, impl->window, RevertToParent, CurrentTime);
    impl->pump([&] { return impl->mapped && impl->focused; }, Clock::now() + std::chrono::milliseconds(200));
  }
  return std::unique_ptr<KeyProbeWindow>(new KeyProbeWindow(std::move(impl)));
}

KeyProbeWindow::KeyProbeWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
KeyProbeWindow::~KeyProbeWindow() = default;

bool KeyProbeWindow::waitForKeyEvents(size_t count, std::chrono::milliseconds timeout) {
  return impl_->pump([&] { return impl_->events.size() >= count; }, Clock::now() + timeout);
}

bool KeyProbeWindow::drain(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  // Sync first, so everything the server has queued for us is in.
  XSync(impl_->display, False);
  while (true) {
    const auto quietUntil = Clock::now() + quiet;
    if (quietUntil > deadline) return false;
    size_t before = impl_->events.size();
    impl_->pump([] { return false; }, quietUntil);
    if (impl_->events.size() == before) return true;
  }
}

const std::vector<ProbeKeyEvent>& KeyProbeWindow::events() const { return impl_->events; }
void KeyProbeWindow::clear() { impl_->events.clear(); }

std::vector<unsigned long> KeyProbeWindow::pressedKeysyms() const {
  std::vector<unsigned long> syms;
  for (const auto& e : impl_->events)
    if (e.press) syms.push_back(e.keysym);
  return syms;
}

}  // namespace clavo::x11
