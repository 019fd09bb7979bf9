#pragma once
// The runtime window's logic: one keyboard with its script, placed on the
// desktop, shown without ever taking the focus, driven by the tray icon,
// the timers, the pointer, the command line and the user settings. The
// desktop window itself sits behind the window ports, so everything here runs
// without a display. Scripts reach this object as the named item "Clavo".
#include <array>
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
#include "clavo/runtime/KeyRepeatSchedule.h"
#include "clavo/runtime/KeyboardFilesPort.h"
#include "clavo/runtime/RuntimeTypes.h"
#include "clavo/runtime/ScriptErrorBox.h"
#include "clavo/runtime/Screens.h"
#include "clavo/runtime/SettingsTarget.h"
#include "clavo/runtime/UserSettings.h"
#include "clavo/runtime/WindowPorts.h"
#include "clavo/scripting/ScriptHost.h"

namespace clavo::runtime {

class ScriptEventBindings;
}  // namespace clavo::runtime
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
                    public model::ControlHost,
                    public SettingsTarget {
  CLAVO_CLASS()
 public:
  static constexpr const char* kCaption = "Tapdeck 3.0";
  static constexpr const char* kApplicationTitle = "Quillon Tapdeck 3.0";
  static constexpr const char* kTrayTip = "Quillon Keyboard 3.0";
  static constexpr int kPollInterval = 50;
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

  bool Initialized() const { return initialized_; }
  bool SettingsLoaded() const { return settingsLoaded_; }
  model::TqnKBKeyboard* Keyboard() const { return keyboard_; }
  scripting::THsScript* HsScript() const { return hsScript_; }
  EventNameBindings& Bindings();

  // --- settings (SettingsTarget, made from the settings table). Blend:
  // above 255 is opaque, other values count modulo 256. Position: places
  // the window, and may arm a drag or run the click-to-place overlay. Wait:
  // kept to 0..5000 ms, as a longer pause would freeze the window.
  // AllowExecute: the value to store; ExecuteAllowed: the one in force ---
#define CLAVO_TAPDECK_ACCESSORS(Name, Type, Default, Access, ...) CLAVO_TAPDECK_##Access##_ACCESSORS(Name, Type)
#define CLAVO_TAPDECK_Field_ACCESSORS(Name, Type)            \
  Type Name() const override { return fields_.Name; }        \
  void Set##Name(SettingArg<Type> value) override { fields_.Name = value; }
#define CLAVO_TAPDECK_Own_ACCESSORS(Name, Type) \
  Type Name() const override;                   \
  void Set##Name(SettingArg<Type> value) override;
  CLAVO_TAPDECK_SETTINGS(CLAVO_TAPDECK_ACCESSORS)
#undef CLAVO_TAPDECK_ACCESSORS
#undef CLAVO_TAPDECK_Field_ACCESSORS
#undef CLAVO_TAPDECK_Own_ACCESSORS
  void SetPosition(model::TClavoPos position) override { SetPosition(uint8_t(position)); }
  void SetAllowExecuteForThisRun(bool value) override { allowExecute_ = value; }
  bool ExecuteAllowed() const { return allowExecute_; }
  bool DragArmed() const { return dragArmed_; }
  void SetDragArmed(bool value) override { dragArmed_ = value; }
  bool Dragging() const { return dragging_; }
  const std::string& KeyboardFile() const { return keyboardFile_; }

  // --- keyboard host services (KeyboardHost, ControlHost) ---
  void Repaint() override;
  void UpdateWindowRegion() override;
  void StartKeyRepeat() override;
  void StopKeyRepeat() override;
  void KeyboardLoaded() override;
  void Close() override;
  model::EventBindingHost* EventBindings() override;
  void invalidate(const Rect& rootRect) override;

  // --- keyboards ---
  void SetKeyboardFile(const std::string& name);
  void LoadKeyboardFile(const std::string& fileName);
  std::string GetKeyboardAsBinary();
  std::string GetKeyboardAsText();
  void SetKeyboardAsBinary(const std::string& bytes);
  void SetKeyboardAsText(const std::string& text);
  // Runs `load` (one of the loads above) for an automation client: a
  // script language without an engine is then the load's error, raised
  // once the keyboard is in place, instead of the user's error box.
  void LoadForClient(const std::function<void()>& load);

  // --- window ---
  void ShowKeyboard();
  void HideKeyboard();
  void SetToTop();
  bool IsVisible() const { return s_.ports.surface->isVisible(); }
  // The desktop window's own handle.
  uintptr_t WindowHandle() const { return s_.ports.surface->handle(); }
  Rect bounds() const;
  Rect GetVisibleRect() const;
  void PlaceAtPosition(const std::optional<Rect>& workArea = std::nullopt);
  Rect ClampToDesktop(int x, int y) const;
  void MoveTo(int x, int y);
  // The click-to-place overlay closed: at the released point, or nothing
  // (Esc). The timers go on.
  void PlacementChosen(std::optional<Point> p);
  bool OverlayUp() const { return overlayUp_; }
  void BuildPageMenu();

  // --- timers (the window calls these on each tick) ---
  void TimerTimer();
  void KeyTimerTimer();
  void KeyboardTimerTimer();
  // The keyboard's timer settings changed.
  void UpdateKeyboardTimer();
  // model::KeyboardTimer: the keyboard has stored the new setting.
  void SetEnabled(bool) override { UpdateKeyboardTimer(); }
  void SetInterval(int) override { UpdateKeyboardTimer(); }
  // The last active window that was not this one: where keys go.
  uintptr_t LastTargetWindow() const { return lastTargetWindow_; }

  // --- pointer: Sender is the control under the pointer (captured while a
  // button is down), points in window coordinates ---
  void FormMouseDown(model::TControl* sender, Point windowPoint);
  void FormMouseMove(model::TControl* sender, Point windowPoint);
  void FormMouseUp(model::TControl* sender, Point windowPoint);

  // --- tray ---
  enum class TrayClick { Left, Double, Right };
  void WMTrayIcon(TrayClick click);
  void RunTrayFunc(uint8_t func);
  void SelectPageClick(const std::string& pageName);

  // --- page members for scripts and automation ---
  void ClosePage();
  model::TControl* GetControl(const std::string& name) const;
  void PageControlClose(const std::string& name);
  int PageControlPageCount(const std::string& name) const;
  int GetPageControlPageIndex(const std::string& name) const;
  void SetPageControlPageIndex(const std::string& name, int index);
  std::string GetPageControlPageName(const std::string& name) const;
  void SetPageControlPageName(const std::string& name, const std::string& pageName);

  // Starts a program for a script when AllowExecute is on. Parameters are
  // split like a command line into separate arguments; nothing goes
  // through a shell. Not allowed does nothing; a program or document that
  // cannot be started raises an Exception, which the script sees as an
  // error.
  void ShellExecute(const std::string& operation, const std::string& fileName, const std::string& parameters,
                    const std::string& directory);

  // --- script errors: one box at a time (ScriptErrorBox). An error of the
  // keyboard timer's procedure holds the timer until the box is closed ---
  void HsScriptError(model::TObject* sender);
  void HsScriptScriptFunctionNotFound(model::TObject* sender, const std::string& functionName);
  void ReportScriptProblem(const std::string& text);
  void MessageBoxClosed();
  bool TimerProcedureHeld() const { return timerProcedureHeld_; }

 private:
  void setTimer(TapdeckTimer t, bool enabled);
  void runOverlay();
  void LoadStartKeyboard(const std::string& fileName);

  TapdeckServices s_;
  bool initialized_ = false;
  bool settingsLoaded_ = false;
  // Writes the settings as they change; there once they were read.
  std::optional<SettingsSaver> saver_;
  model::TqnKBKeyboard* keyboard_ = nullptr;  // owned as a component
  scripting::THsScript* hsScript_ = nullptr;  // owned as a component
  scripting::TEventFakerList* fakers_ = nullptr;  // owned as a component
  std::unique_ptr<ScriptEventBindings> scriptBindings_;
  // The settings the window only stores; zero until the start gives them
  // their defaults.
  struct StoredFields {
#define CLAVO_TAPDECK_FIELD(Name, Type, Default, Access, ...) CLAVO_TAPDECK_##Access##_FIELD(Name, Type)
#define CLAVO_TAPDECK_Field_FIELD(Name, Type) Type Name{};
#define CLAVO_TAPDECK_Own_FIELD(Name, Type)
    CLAVO_TAPDECK_SETTINGS(CLAVO_TAPDECK_FIELD)
#undef CLAVO_TAPDECK_FIELD
#undef CLAVO_TAPDECK_Field_FIELD
#undef CLAVO_TAPDECK_Own_FIELD
  } fields_;
  uint8_t position_ = kpAnywhere;
  uint32_t wait_ = 0;
  std::string keyboardFile_;
  bool dragArmed_ = false;
  bool allowExecute_ = false;
  bool storedAllowExecute_ = false;
  Point dragOrigin_;
  bool dragging_ = false;
  uint8_t alpha_ = 255;
  // The shape set by the last region update (window coordinates).
  std::optional<Region> shape_;
  KeyRepeatSchedule repeat_;
  std::array<bool, 3> timerEnabled_{};
  bool overlayUp_ = false;
  std::array<int, 3> timerInterval_{kPollInterval, kKeyRepeatInterval, 0};
  ScriptErrorBox errorBox_;
  bool inTimerTick_ = false;
  // While a client's load runs: the script problem it is to be told.
  std::optional<std::string>* clientLoadProblem_ = nullptr;
  bool timerProcedureHeld_ = false;
  uintptr_t lastTargetWindow_ = 0;
};

// The program's one runtime window (null before it exists); scripts' event
// names and the automation object reach the window through it.
TfrmTapdeck* frmTapdeck();
void SetFrmTapdeck(TfrmTapdeck* window);

// The text of the script error box: "Error <code>:<description>", the line
// and column, and the trimmed script line in parentheses.
std::string ScriptErrorText(const scripting::THsScriptError& error, const std::string& sourceLine);

}  // namespace clavo::runtime
