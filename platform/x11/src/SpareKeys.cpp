#include "SpareKeys.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace clavo::x11 {

namespace {
// More than a burst of distinct foreign characters in one click needs.
constexpr size_t kMaxSpares = 16;
}  // namespace

SpareKeys::SpareKeys(Display* display, std::string displayName, std::vector<KeyCode> spares,
                     std::chrono::milliseconds hold)
    : display_(display), displayName_(std::move(displayName)), hold_(hold) {
  // The highest keycodes are the least likely to sit on a real key.
  std::sort(spares.rbegin(), spares.rend());
  if (spares.size() > kMaxSpares) spares.resize(kMaxSpares);
  for (KeyCode keycode : spares) {
    Slot slot;
    slot.keycode = keycode;
    int per = 0;
    KeySym* syms = XGetKeyboardMapping(display_, keycode, 1, &per);
    if (!syms || per <= 0) {
      if (syms) XFree(syms);
      continue;
    }
    slot.original.assign(syms, syms + per);
    XFree(syms);
    keycodes_.insert(keycode);
    slots_.push_back(std::move(slot));
  }
  if (!slots_.empty()) restorer_ = std::thread([this] { run(); });
}

SpareKeys::~SpareKeys() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (restorer_.joinable()) restorer_.join();
  for (Slot& slot : slots_)
    if (slot.keysym != NoSymbol) restore(display_, slot);
  XSync(display_, False);
}

void SpareKeys::map(Display* display, Slot& slot, KeySym keysym) {
  // The same keysym on both levels, so Shift (or Caps Lock) held by the
  // click does not change the character.
  KeySym syms[2] = {keysym, keysym};
  XChangeKeyboardMapping(display, slot.keycode, 2, syms, 1);
  slot.keysym = keysym;
}

void SpareKeys::restore(Display* display, Slot& slot) {
  XChangeKeyboardMapping(display, slot.keycode, static_cast<int>(slot.original.size()), slot.original.data(), 1);
  slot.keysym = NoSymbol;
}

KeyCode SpareKeys::lend(KeySym keysym) {
  if (slots_.empty()) return 0;
  std::lock_guard lock(mutex_);
  auto now = Clock::now();
  Slot* chosen = nullptr;
  for (Slot& slot : slots_) {
    if (slot.keysym == keysym) {
      slot.lastUse = now;
      return slot.keycode;
    }
  }
  for (Slot& slot : slots_) {
    if (slot.keysym == NoSymbol) {
      chosen = &slot;
      break;
    }
  }
  if (!chosen) {
    chosen = &*std::min_element(slots_.begin(), slots_.end(),
                                [](const Slot& a, const Slot& b) { return a.lastUse < b.lastUse; });
  }
  map(display_, *chosen, keysym);
  chosen->lastUse = now;
  wake_.notify_all();
  return chosen->keycode;
}

void SpareKeys::restoreExpired() {
  if (slots_.empty()) return;
  std::lock_guard lock(mutex_);
  restoreExpiredLocked(display_, Clock::now());
}

void SpareKeys::restoreExpiredLocked(Display* display, Clock::time_point now) {
  for (Slot& slot : slots_)
    if (slot.keysym != NoSymbol && slot.lastUse + hold_ <= now) restore(display, slot);
}

void SpareKeys::run() {
  // The thread talks to the server through xcb: Xlib is not safe to use
  // from a second thread unless the whole program asked for that first.
  // Without a connection of its own the thread has nothing to do: the
  // sender gives expired keys back on its next call and at the end.
  xcb_connection_t* own = xcb_connect(displayName_.c_str(), nullptr);
  if (xcb_connection_has_error(own)) {
    xcb_disconnect(own);
    return;
  }
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    auto next = Clock::time_point::max();
    for (const Slot& slot : slots_)
      if (slot.keysym != NoSymbol) next = std::min(next, slot.lastUse + hold_);
    if (next == Clock::time_point::max()) {
      wake_.wait(lock);
      continue;
    }
    if (wake_.wait_until(lock, next) != std::cv_status::timeout || stopping_) continue;
    auto now = Clock::now();
    bool restored = false;
    for (Slot& slot : slots_) {
      if (slot.keysym == NoSymbol || slot.lastUse + hold_ > now) continue;
      std::vector<xcb_keysym_t> original(slot.original.begin(), slot.original.end());
      xcb_change_keyboard_mapping(own, 1, slot.keycode, static_cast<uint8_t>(original.size()), original.data());
      slot.keysym = NoSymbol;
      restored = true;
    }
    if (restored) {
      // Done before the lock goes, so a later lend cannot overtake it.
      free(xcb_get_input_focus_reply(own, xcb_get_input_focus(own), nullptr));
    }
  }
  lock.unlock();
  xcb_disconnect(own);
}

}  // namespace clavo::x11
