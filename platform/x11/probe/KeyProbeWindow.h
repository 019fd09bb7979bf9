#pragma once
// A small X client window that takes the focus and records the key events it
// receives, as a target for typing in tests and benchmarks.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace clavo::x11 {

struct ProbeKeyEvent {
  bool press = false;
  unsigned keycode = 0;
  unsigned state = 0;          // modifier and group state of the event
  unsigned long keysym = 0;    // as the key and its modifiers give it
  std::string text;            // text of the key (Latin-1 and control characters only)
  unsigned long time = 0;      // the server's time of the event, in milliseconds
};

class KeyProbeWindow {
 public:
  // Opens its own connection (null: $DISPLAY), maps a window, gives it the
  // input focus and waits until it has it. Null on failure.
  static std::unique_ptr<KeyProbeWindow> open(const char* displayName = nullptr);
  ~KeyProbeWindow();

  // Reads events until `count` key events were recorded or `timeout` passed.
  bool waitForKeyEvents(size_t count, std::chrono::milliseconds timeout);
  // Reads events until none has come for `quiet`, or at most for `limit`
  // (a key the server repeats never goes quiet). False when `limit` ended
  // it.
  bool drain(std::chrono::milliseconds quiet, std::chrono::milliseconds limit = std::chrono::seconds(5));

  const std::vector<ProbeKeyEvent>& events() const;
  void clear();
  std::vector<unsigned long> pressedKeysyms() const;

 private:
  struct Impl;
  explicit KeyProbeWindow(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace clavo::x11
