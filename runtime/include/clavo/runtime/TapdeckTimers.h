#pragma once
// The runtime window's three timers: the poll (lock-key indicators, the
// window typed into, settings changed), the repeat of a held key and the
// keyboard's own timer, whose script procedure runs on a budget and is held
// while its error is shown. All wait while the click-to-place overlay is up.
#include <array>
#include <cstdint>

#include "clavo/runtime/KeyRepeatSchedule.h"
#include "clavo/runtime/WindowPorts.h"

namespace clavo::runtime {

class TfrmTapdeck;
struct TapdeckServices;

class TapdeckTimers {
 public:
  TapdeckTimers(TfrmTapdeck& window, const TapdeckServices& services);

  void SetTypematic(const Typematic& typematic) { repeat_ = KeyRepeatSchedule(typematic); }
  void Set(TapdeckTimer t, bool enabled);
  // The overlay is up: every timer waits, keeping the state it is to take
  // when the overlay closes (Resume).
  void Pause();
  void Resume();

  void StartKeyRepeat();
  void StopKeyRepeat() { Set(TapdeckTimer::KeyRepeat, false); }
  // The keyboard's timer settings changed.
  void UpdateKeyboardTimer();

  // The window calls these on each tick.
  void TimerTimer();
  void KeyTimerTimer();
  void KeyboardTimerTimer();

  // The last active window that was not this one: where keys go.
  uintptr_t LastTargetWindow() const { return lastTargetWindow_; }
  // A problem reported while the keyboard timer's procedure runs holds the
  // procedure until its error box is closed (ReleaseProcedure).
  void HoldProcedureIfTicking();
  void ReleaseProcedure();
  bool TimerProcedureHeld() const { return procedureHeld_; }

 private:
  TfrmTapdeck& window_;
  const TapdeckServices& s_;
  KeyRepeatSchedule repeat_;
  std::array<bool, 3> enabled_{};
  std::array<int, 3> interval_;
  bool paused_ = false;
  bool inTick_ = false;
  bool procedureHeld_ = false;
  uintptr_t lastTargetWindow_ = 0;
};

}  // namespace clavo::runtime
