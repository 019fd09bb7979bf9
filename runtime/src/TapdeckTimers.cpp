#include "clavo/runtime/TapdeckTimers.h"

#include <vector>

#include "clavo/model/keyboard/IndState.h"
#include "clavo/model/keyboard/IndStateList.h"
#include "clavo/runtime/TfrmTapdeck.h"

namespace clavo::runtime {

namespace {

constexpr TapdeckTimer kAllTimers[] = {TapdeckTimer::Poll, TapdeckTimer::KeyRepeat, TapdeckTimer::Keyboard};

}  // namespace

TapdeckTimers::TapdeckTimers(TfrmTapdeck& window, const TapdeckServices& services)
    : window_(window), s_(services), interval_{TfrmTapdeck::kPollInterval, TfrmTapdeck::kKeyRepeatInterval, 0} {}

void TapdeckTimers::Set(TapdeckTimer t, bool enabled) {
  enabled_[size_t(t)] = enabled;
  // While the overlay is up the timers wait; they take their state when it
  // closes.
  if (!paused_) s_.ports.surface->setTimer(t, enabled, interval_[size_t(t)]);
}

void TapdeckTimers::Pause() {
  paused_ = true;
  for (TapdeckTimer t : kAllTimers) s_.ports.surface->setTimer(t, false, interval_[size_t(t)]);
}

void TapdeckTimers::Resume() {
  paused_ = false;
  for (TapdeckTimer t : kAllTimers) Set(t, enabled_[size_t(t)]);
  // The lamps may have changed while the overlay was up. The active window
  // is the overlay's still: it is followed again once it changes.
  FollowLockKeys();
}

void TapdeckTimers::StartKeyRepeat() {
  repeat_.start(s_.clock ? s_.clock->now() : std::chrono::milliseconds{0});
  // With repeating turned off in the system the key's first press is all.
  Set(TapdeckTimer::KeyRepeat, repeat_.repeats());
}

void TapdeckTimers::UpdateKeyboardTimer() {
  model::TqnKBKeyboard* keyboard = window_.Keyboard();
  if (!keyboard) return;
  interval_[size_t(TapdeckTimer::Keyboard)] = keyboard->TimerInterval();
  // An interval of 0 never fires. The timer runs whether the window shows
  // or not: a script may use it to show the keyboard again. A procedure
  // held after a failure waits for its error box to close.
  Set(TapdeckTimer::Keyboard, keyboard->TimerEnabled() && keyboard->TimerInterval() > 0 && !procedureHeld_);
}

void TapdeckTimers::PollTimer() {
  if (SettingsSaver* saver = window_.Saver(); saver && s_.clock) saver->Poll(window_.Settings(), s_.clock->now());
}

void TapdeckTimers::DesktopChanged() {
  if (!paused_) TimerTimer();
}

void TapdeckTimers::TimerTimer() {
  const uintptr_t active = s_.ports.desktop->foregroundWindow();
  if (active != 0 && active != s_.ports.surface->handle()) lastTargetWindow_ = active;
  FollowLockKeys();
}

void TapdeckTimers::FollowLockKeys() {
  model::TqnKBKeyboard* keyboard = window_.Keyboard();
  if (!keyboard || !s_.keyboardState) return;
  const bool caps = s_.keyboardState->isToggled(LockKey::CapsLock);
  const bool num = s_.keyboardState->isToggled(LockKey::NumLock);
  const bool scroll = s_.keyboardState->isToggled(LockKey::ScrollLock);
  model::TqnKBIndStateList* states = keyboard->IndStates();
  // A state's handler may change the list: walk a copy.
  std::vector<WeakRef<model::TqnKBIndState>> list;
  for (int i = 0; i < states->Count(); ++i) list.emplace_back(states->Items(i));
  for (auto& ref : list) {
    model::TqnKBIndState* st = ref.get();
    if (!st) continue;
    if (st->IndNo() == -1)
      st->SetState(caps);
    else if (st->IndNo() == -2)
      st->SetState(num);
    else if (st->IndNo() == -3)
      st->SetState(scroll);
  }
}

void TapdeckTimers::KeyTimerTimer() {
  const int count = repeat_.tick(s_.clock ? s_.clock->now() : std::chrono::milliseconds{0});
  model::TqnKBKeyboard* keyboard = window_.Keyboard();
  if (count > 0 && keyboard && s_.sendRepeat) s_.sendRepeat(*keyboard, count);
}

void TapdeckTimers::KeyboardTimerTimer() {
  // A procedure that failed or ran into its budget is not called again
  // while its error is shown: a broken timer must not take the window over.
  model::TqnKBKeyboard* keyboard = window_.Keyboard();
  if (!keyboard || procedureHeld_) return;
  // A tick runs on the window's thread and must leave it free to paint: its
  // procedure gets a short budget of its own.
  struct TickScope {
    TapdeckTimers& timers;
    scripting::THsScript& script;
    std::chrono::milliseconds saved;
    TickScope(TapdeckTimers& t, scripting::THsScript& s) : timers(t), script(s), saved(s.RunBudget()) {
      script.SetRunBudget(timers.s_.timerRunBudget);
      timers.inTick_ = true;
    }
    ~TickScope() {
      timers.inTick_ = false;
      script.SetRunBudget(saved);
    }
  } scope(*this, *window_.HsScript());
  keyboard->OnTimer(keyboard);
}

void TapdeckTimers::HoldProcedureIfTicking() {
  if (!inTick_ || procedureHeld_) return;
  procedureHeld_ = true;
  Set(TapdeckTimer::Keyboard, false);
}

void TapdeckTimers::ReleaseProcedure() {
  if (!procedureHeld_) return;
  procedureHeld_ = false;
  UpdateKeyboardTimer();
}

}  // namespace clavo::runtime
