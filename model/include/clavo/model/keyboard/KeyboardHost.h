#pragma once
// The window that shows a keyboard at run time, as the keyboard model sees
// it. A keyboard without such a host (designer, logon screen, tests) gets
// the null host, whose calls do nothing.
#include <cstdint>

namespace clavo::model {

class EventBindingHost;

// Where the host places its window.
enum TClavoPos { kpAnywhere, kpUpperLeft, kpUpperRight, kpCenter, kpLowerLeft, kpLowerRight, kpMoveable };

class KeyboardHost {
 public:
  virtual ~KeyboardHost() = default;

  // Repaints the whole keyboard window.
  virtual void Repaint() = 0;
  // Recomputes the window's shape: the visible region controls changed.
  virtual void UpdateWindowRegion() = 0;
  // Starts and stops the timer that repeats a held key.
  virtual void StartKeyRepeat() = 0;
  virtual void StopKeyRepeat() = 0;
  // A new keyboard was read into the hosted keyboard.
  virtual void KeyboardLoaded() = 0;
  // Closes the keyboard window.
  virtual void Close() = 0;
  virtual void SetPosition(TClavoPos position) = 0;
  // Milliseconds to wait before each send.
  virtual uint32_t Wait() const = 0;
  // Whether numeric-pad keys are sent as navigation keys while Num Lock is off.
  virtual bool TranslateNumPad() const = 0;
  // The host window's bindings of events to script procedures; a host
  // without them cannot read or write bound events.
  virtual EventBindingHost* EventBindings() { return nullptr; }
};

// The host of a keyboard that has none: every call does nothing. A host
// that serves one part only derives from it.
class NullKeyboardHost : public KeyboardHost {
 public:
  static NullKeyboardHost& instance();

  void Repaint() override {}
  void UpdateWindowRegion() override {}
  void StartKeyRepeat() override {}
  void StopKeyRepeat() override {}
  void KeyboardLoaded() override {}
  void Close() override {}
  void SetPosition(TClavoPos) override {}
  uint32_t Wait() const override { return 0; }
  bool TranslateNumPad() const override { return false; }
};

}  // namespace clavo::model
