#pragma once
// What the user settings and the command-line options act on: the runtime
// window's settings with the setters that have side effects (placement,
// opacity). The window implements it; tests use a recording fake.
#include <cstdint>
#include <string>

namespace clavo::runtime {

class SettingsTarget {
 public:
  virtual ~SettingsTarget() = default;

  virtual int GetBlend() const = 0;
  virtual void SetBlend(int value) = 0;
  virtual bool AllowExecute() const = 0;
  // fromCommandLine: the value holds for this run only and is never stored.
  virtual void SetAllowExecute(bool value, bool fromCommandLine) = 0;
  // The value to store: the one read from the settings, never a
  // command-line override.
  virtual bool StoredAllowExecute() const = 0;
  virtual bool MenuOn() const = 0;
  virtual void SetMenuOn(bool value) = 0;
  virtual uint8_t Position() const = 0;
  // Places the window (and may arm a drag or run the click-to-place overlay).
  virtual void SetPosition(uint8_t value) = 0;
  virtual uint8_t MoveMode() const = 0;
  virtual void SetMoveMode(uint8_t value) = 0;
  virtual int Left() const = 0;
  virtual int Top() const = 0;
  virtual void SetLeft(int value) = 0;
  virtual void SetTop(int value) = 0;
  virtual void SetDragArmed(bool value) = 0;
  virtual bool SoundOn() const = 0;
  virtual void SetSoundOn(bool value) = 0;
  virtual bool TranslateNumPad() const = 0;
  virtual void SetTranslateNumPad(bool value) = 0;
  virtual uint32_t Wait() const = 0;
  virtual void SetWait(uint32_t value) = 0;
  virtual uint8_t SysTrayLClick() const = 0;
  virtual uint8_t SysTrayDblClick() const = 0;
  virtual uint8_t SysTrayRClick() const = 0;
  virtual void SetSysTrayLClick(uint8_t value) = 0;
  virtual void SetSysTrayDblClick(uint8_t value) = 0;
  virtual void SetSysTrayRClick(uint8_t value) = 0;
  virtual void SetPageIndex(int value) = 0;
  virtual void SetPageName(const std::string& value) = 0;
};

}  // namespace clavo::runtime
