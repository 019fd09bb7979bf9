#pragma once
// The runtime window's logic: one keyboard with its script, placed on the
// desktop, shown without ever taking the focus, driven by the tray icon,
// the timers, the pointer, the command line and the user settings. The
// desktop window itself sits behind the window ports, so everything here runs
// without a display. Scripts reach this object as the named item "Clavo".
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clavo/model/controls/Control.h"
#include "clavo/model/core/Component.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/KeyboardTimer.h"
#include "clavo/platform/InputSink.h"
#include "clavo/platform/KeyboardState.h"
#include "clavo/platform/Registry.h"
#include "clavo/runtime/CommandLine.h"
#include "clavo/runtime/EventNameBindings.h"
#include "clavo/runtime/KeyboardFilesPort.h"
#include "clavo/runtime/RuntimeTypes.h"
#include "clavo/runtime/Screens.h"
#include "clavo/runtime/SettingsTarget.h"
#include "clavo/runtime/TapdeckKeyboards.h"
#include "clavo/runtime/TapdeckPlacement.h"
#include "clavo/runtime/TapdeckScriptErrors.h"
#include "clavo/runtime/TapdeckScriptMembers.h"
#include "clavo/runtime/TapdeckSettings.h"
#include "clavo/runtime/TapdeckTimers.h"
#include "clavo/runtime/TapdeckTray.h"
#include "clavo/runtime/UserSettings.h"
#include "clavo/runtime/WindowPorts.h"
#include "clavo/scripting/ScriptHost.h"

namespace clavo::scripting {
class TEventFakerList;
}
namespace clavo::runtime {

// Which build of the window: the runtime program's, or the logon library's,
// which attaches its keyboard by window handle only (the keyboard reaches no
// host: no key repeat, numeric-pad translation, pause, close or move action,
// event bindings or reload notice) and has no tray icon and no user settings.
enum class TapdeckVariant { Program, Logon };

// What the window is built with; the program passes the real services,
// tests fakes. None is owned.
struct TapdeckServices {
  TapdeckVariant variant = TapdeckVariant::Program;
  WindowPorts ports;
  Screens* screens = nullptr;
  KeyboardState* keyboardState = nullptr;
  // Where the keyboard's keystrokes go; none sends nothing.
  InputSink* inputSink = nullptr;
  Registry* registry = nullptr;
  const MonotonicClock* clock = nullptr;
  KeyboardFiles* files = nullptr;
  // Null: the window keeps its own bindings (ScriptEventBindings).
  EventNameBindings* bindings = nullptr;
  std::function<bool(const std::string&)> fileExists;
  // Sends `count` repeats of the held repeating key: the keyboard's
  // SendRepeat.
  std::function<void(model::TqnKBKeyboard&, int count)> sendRepeat;
  // The program's services the keyboard uses (text measurer, sound player,
  // beeper); the window puts itself in as the keyboard's timer.
  model::ProgramHost host;
  // Writes a message for the user to standard error; none writes nothing.
  std::function<void(const std::string&)> printError;
  // Longest run of one keyboard timer tick's procedure: the window must
  // stay able to repaint within a tenth of a second. 0: no limit.
  std::chrono::milliseconds timerRunBudget{50};
};

class TfrmTapdeck : public model::TComponent,
                    public model::KeyboardHost,
                    public model::KeyboardTimer,
                    public model::ControlHost {
  CLAVO_CLASS()
 public:
  static constexpr const char* kCaption = "Tapdeck 3.0";
  static constexpr const char* kApplicationTitle = "Quillon Tapdeck 3.0";
  static constexpr const char* kTrayTip = "Quillon Keyboard 3.0";
  // How often changed settings are looked for; they are written once they
  // have kept still for a while (SettingsSaver).
  static constexpr int kPollInterval = 500;
  static constexpr int kKeyRepeatInterval = 10;
  static constexpr uint32_t kMaxWait = 5000;

  explicit TfrmTapdeck(TapdeckServices services);
  ~TfrmTapdeck() override;

  // The creation step: keyboard, defaults, tray icon, named item, the
  // keyboard file of the command line (or the open dialog for "-o"), the
  // user settings, the options, then shown (hidden under an automation
  // start). False when the program is to end (the dialog was cancelled).
  // A keyboard file that cannot be read is reported (error box and
  // printError) and the start goes on. Any other failure escapes with what
  // was done so far kept; the settings are then neither applied nor written
  // back.
  bool FormCreate(const std::vector<std::string>& args, bool comStart);
  // The destruction step: settings written back (when they were read), the
  // tray icon removed.
  void FormDestroy();
  // Writes the settings now (when they were read), as the destruction step
  // does; for an end that skips it. A failure goes to printError.
  void SaveSettingsNow();
  bool SettingsLoaded() const { return settingsLoaded_; }
  // Writes the settings as they change; null until they were read.
  SettingsSaver* Saver() { return saver_ ? &*saver_ : nullptr; }

  // The keyboard, made by the creation step (null before).
  model::TqnKBKeyboard* Keyboard() const { return keyboard_; }
  scripting::THsScript* HsScript() const { return hsScript_; }

  // The window's parts, one concern each; they act on the window through
  // its members here.
  TapdeckSettings& Settings() { return settings_; }
  const TapdeckSettings& Settings() const { return settings_; }
  TapdeckPlacement& Placement() { return placement_; }
  TapdeckTimers& Timers() { return timers_; }
  TapdeckKeyboards& Keyboards() { return keyboards_; }
  TapdeckScriptMembers& ScriptMembers() { return scriptMembers_; }
  TapdeckTray& Tray() { return tray_; }
  TapdeckScriptErrors& ScriptErrors() { return scriptErrors_; }

  // --- keyboard host services (KeyboardHost, ControlHost) ---
  void Repaint() override;
  void UpdateWindowRegion() override { placement_.UpdateWindowRegion(); }
  void StartKeyRepeat() override { timers_.StartKeyRepeat(); }
  void StopKeyRepeat() override { timers_.StopKeyRepeat(); }
  void KeyboardLoaded() override;
  void Close() override;
  model::EventBindingHost* EventBindings() override;
  void invalidate(const Rect& rootRect) override;
  void SetPosition(model::TClavoPos position) override { settings_.SetPosition(uint8_t(position)); }
  uint32_t Wait() const override { return settings_.Wait(); }
  bool TranslateNumPad() const override { return settings_.TranslateNumPad(); }

  // model::KeyboardTimer: the keyboard has stored the new setting.
  void SetEnabled(bool) override { timers_.UpdateKeyboardTimer(); }
  void SetInterval(int) override { timers_.UpdateKeyboardTimer(); }

  // --- window ---
  void ShowKeyboard();
  void HideKeyboard();
  void SetToTop();
  bool IsVisible() const { return s_.ports.surface->isVisible(); }
  // The desktop window's own handle.
  uintptr_t WindowHandle() const { return s_.ports.surface->handle(); }
  Rect bounds() const;

 private:
  TapdeckServices s_;
  bool settingsLoaded_ = false;
  std::optional<SettingsSaver> saver_;
  model::TqnKBKeyboard* keyboard_ = nullptr;  // owned as a component
  scripting::THsScript* hsScript_ = nullptr;  // owned as a component
  scripting::TEventFakerList* fakers_ = nullptr;  // owned as a component
  TapdeckSettings settings_{*this, s_};
  TapdeckPlacement placement_{*this, s_};
  TapdeckTimers timers_{*this, s_};
  TapdeckKeyboards keyboards_{*this, s_};
  TapdeckScriptMembers scriptMembers_{*this, s_};
  TapdeckTray tray_{*this, s_};
  TapdeckScriptErrors scriptErrors_{*this, s_};
};

}  // namespace clavo::runtime
