#pragma once
// The runtime window's keyboard timer, as the keyboard's timer settings
// reach it: through the program's host (ProgramHost::timer), which the
// runtime window lends its keyboard.
namespace clavo::model {

class KeyboardTimer {
 public:
  virtual ~KeyboardTimer() = default;
  virtual void SetEnabled(bool enabled) = 0;
  virtual void SetInterval(int milliseconds) = 0;
};

}  // namespace clavo::model
