#pragma once
// Where keystrokes go: the platform's input queue, delivering to whatever
// window has the focus.
#include <span>

#include "clavo/platform/InputRecord.h"

namespace clavo {

class InputSink {
 public:
  virtual ~InputSink() = default;

  // Delivers the records of one click (or one batch of held-key halves or
  // repeats) in order and in one go, so that they reach the system together.
  // Records that cannot be delivered are dropped silently; nothing is
  // reported back, as the keyboard model never looks at a result.
  // `time` and `dwExtraInfo` are carried for compatibility and not used.
  virtual void send(std::span<const InputRecord> records) = 0;
};

}  // namespace clavo
