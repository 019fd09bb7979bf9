#pragma once
// The runtime window's three timers: the poll (settings changed), the
// repeat of a held key and the keyboard's own timer, whose script procedure
// runs on a budget and is held while its error is shown; and what follows
// the desktop's changes as they are told (lock-key indicators, the window
// typed into). All wait while the click-to-place overlay is up.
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
  void PollTimer();
  void KeyTimerTimer();
  void KeyboardTimerTimer();

  // A lock key's lamp or the desktop's active window changed (or may
  // have): both are read again, unless the overlay is up.
  void DesktopChanged();
  // Takes the active window, unless it is this one, as the window keys go
  // to, and puts the lock keys' states into the keyboard's indicator
  // states (whose handlers fire on a change only).
  void TimerTimer();

  // The last active window that was not this one: where keys go.
  uintptr_t LastTargetWindow() const { return lastTargetWindow_; }
  // A problem reported while the keyboard timer's procedure runs holds the
  // procedure until its error box is closed (ReleaseProcedure).
  void HoldProcedureIfTicking();
  void ReleaseProcedure();
  bool TimerProcedureHeld() const { return procedureHeld_; }

 private:
  void FollowLockKeys();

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
