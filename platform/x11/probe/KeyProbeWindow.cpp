#include "KeyProbeWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

namespace clavo::x11 {

using Clock = std::chrono::steady_clock;

struct KeyProbeWindow::Impl {
  Display* display = nullptr;
  Window window = 0;
  bool focused = false;
  bool mapped = false;
  std::vector<ProbeKeyEvent> events;

  ~Impl() {
    if (!display) return;
    if (window) XDestroyWindow(display, window);
    XCloseDisplay(display);
  }

  void handle(XEvent& event) {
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
        char buffer[32];
        KeySym sym = NoSymbol;
        int n = XLookupString(&event.xkey, buffer, sizeof buffer, &sym, nullptr);
        key.keysym = sym;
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
  impl->display = XOpenDisplay(displayName);
  if (!impl->display) return nullptr;
  Display* d = impl->display;
  int screen = DefaultScreen(d);
  impl->window = XCreateSimpleWindow(d, RootWindow(d, screen), 10, 10, 200, 100, 0, BlackPixel(d, screen),
                                     WhitePixel(d, screen));
  XSelectInput(d, impl->window, KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask);
  XStoreName(d, impl->window, "clavo key probe");
  XMapRaised(d, impl->window);
  // A window manager that is still starting up may miss a request: ask
  // again until the window is mapped and has the focus.
  auto deadline = Clock::now() + std::chrono::seconds(10);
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

void KeyProbeWindow::drain(std::chrono::milliseconds quiet) {
  // Sync first, so everything the server has queued for us is in.
  XSync(impl_->display, False);
  while (true) {
    size_t before = impl_->events.size();
    impl_->pump([] { return false; }, Clock::now() + quiet);
    if (impl_->events.size() == before) break;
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
