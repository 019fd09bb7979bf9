#pragma once
// Keycodes without symbols, lent out to characters that no key of the
// current layout produces. A lent key keeps its character until the target
// window can have looked the key event up (clients look keysyms up when they
// handle the event, not when it is sent), then gets its old mapping back.
#include <X11/Xlib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace clavo::x11 {

class SpareKeys {
 public:
  using Clock = std::chrono::steady_clock;

  // `display` is the sender's connection; a thread of our own restores lent
  // keys through an xcb connection to `displayName` once `hold` has passed
  // since their last use.
  SpareKeys(Display* display, std::string displayName, std::vector<KeyCode> spares,
            std::chrono::milliseconds hold);
  ~SpareKeys();  // gives every lent key back at once
  SpareKeys(const SpareKeys&) = delete;
  SpareKeys& operator=(const SpareKeys&) = delete;

  const std::set<KeyCode>& keycodes() const { return keycodes_; }

  // Lends a key to `keysym` (or finds the one already lent to it) and maps
  // it through the sender's connection, so that the change reaches the
  // server before the sender's key events. 0 when there is no spare key.
  // When every spare is in use, the least recently used one is taken over.
  KeyCode lend(KeySym keysym);

  // Gives back the keys whose hold has passed, through the sender's
  // connection (called by the sender, which owns that connection).
  void restoreExpired();

 private:
  struct Slot {
    KeyCode keycode = 0;
    KeySym keysym = NoSymbol;  // NoSymbol: not lent
    Clock::time_point lastUse{};
    std::vector<KeySym> original;
  };

  void map(Display* display, Slot& slot, KeySym keysym);
  void restore(Display* display, Slot& slot);
  void restoreExpiredLocked(Display* display, Clock::time_point now);
  void run();

  Display* display_;
  std::string displayName_;
  std::chrono::milliseconds hold_;
  std::set<KeyCode> keycodes_;
  std::vector<Slot> slots_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread restorer_;
};

}  // namespace clavo::x11
