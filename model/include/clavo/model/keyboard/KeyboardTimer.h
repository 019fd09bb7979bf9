#pragma once
// The runtime window's keyboard timer, as the keyboard's timer settings
// reach it: through one program-wide reference that the runtime program
// sets, not through the keyboard's host (a keyboard without a window still
// drives the one timer of the program).
namespace clavo::model {

class KeyboardTimer {
 public:
  virtual ~KeyboardTimer() = default;
  virtual void SetEnabled(bool enabled) = 0;
  virtual void SetInterval(int milliseconds) = 0;
};

// None by default: the settings are only stored.
void SetRuntimeKeyboardTimer(KeyboardTimer* timer);

}  // namespace clavo::model
