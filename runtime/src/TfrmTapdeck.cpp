#include "clavo/runtime/TfrmTapdeck.h"

#include "clavo/platform/CodePage.h"
#include "clavo/runtime/ScriptEventBindings.h"
#include "clavo/runtime/UserSettings.h"
#include "clavo/scripting/DispatchWrapper.h"
#include "clavo/scripting/EventFakerList.h"

namespace clavo::runtime {

using model::TObject;

namespace {

const model::TypeInfo& typeClavoPos() {
  static const model::TypeInfo t = model::makeEnumType(
      "TClavoPos", {"kpAnywhere", "kpUpperLeft", "kpUpperRight", "kpCenter", "kpLowerLeft", "kpLowerRight", "kpMoveable"});
  return t;
}
const model::TypeInfo& typeMoveMode() {
  static const model::TypeInfo t = model::makeEnumType("TMoveMode", {"mmDrag", "mmClick"});
  return t;
}
const model::TypeInfo& typeSysTrayFunc() {
  static const model::TypeInfo t = model::makeEnumType(
      "TSysTrayFunc", {"stfNone", "stfMenu", "stfShow", "stfAnywhere", "stfMoveable", "stfClose"});
  return t;
}
const model::TypeInfo& typeKeyboardClass() {
  static const model::TypeInfo t =
      model::makeClassType("TqnKBKeyboard", [] { return &model::TqnKBKeyboard::staticClassInfo(); });
  return t;
}

// The property types scripts see, by the settings table's Published column.
const model::TypeInfo* publishedInteger() { return &model::typeInteger(); }
const model::TypeInfo* publishedBoolean() { return &model::typeBoolean(); }
const model::TypeInfo* publishedCardinal() { return &model::typeCardinal(); }
const model::TypeInfo* publishedAnsiString() { return &model::typeAnsiString(); }
const model::TypeInfo* publishedClavoPos() { return &typeClavoPos(); }
const model::TypeInfo* publishedMoveMode() { return &typeMoveMode(); }
const model::TypeInfo* publishedSysTrayFunc() { return &typeSysTrayFunc(); }
const model::TypeInfo* publishedUnpublished() { return nullptr; }

// Scripts see the settings as the window's own properties.
template <class T>
void publish(model::ClassBuilder<TfrmTapdeck>& builder, const char* name, const model::TypeInfo* type,
             T (SettingsTarget::*get)() const, void (SettingsTarget::*set)(SettingArg<T>)) {
  if (!type) return;
  auto getter = [get](const TfrmTapdeck& w) { return (w.Settings().*get)(); };
  if constexpr (std::is_arithmetic_v<T>)
    builder.ordinal(name, *type, getter, [set](TfrmTapdeck& w, int64_t v) { (w.Settings().*set)(static_cast<T>(v)); });
  else
    // The text settings are page names: ASCII identifiers, the same bytes
    // in the code page.
    builder.string(
        name, [get](const TfrmTapdeck& w) { return AnsiString((w.Settings().*get)()); },
        [set](TfrmTapdeck& w, const AnsiString& v) { (w.Settings().*set)(v.bytes()); }, *type);
}

}  // namespace

const model::ClassInfo& TfrmTapdeck::staticClassInfo() {
  static const model::ClassInfo info = [] {
    model::ClassBuilder<TfrmTapdeck> builder("TfrmTapdeck", &model::TComponent::staticClassInfo());
    builder.object("Keyboard", typeKeyboardClass(), &TfrmTapdeck::Keyboard, nullptr);
#define CLAVO_PUBLISH_SETTING(Name, Type, Default, Access, Published, ...) \
  publish<Type>(builder, #Name, published##Published(), &SettingsTarget::Name, &SettingsTarget::Set##Name);
    CLAVO_TAPDECK_SETTINGS(CLAVO_PUBLISH_SETTING)
#undef CLAVO_PUBLISH_SETTING
    return builder.build();
  }();
  return info;
}

TfrmTapdeck::TfrmTapdeck(TapdeckServices services) : model::TComponent(nullptr), s_(std::move(services)) {
  s_.host.timer = this;
  hsScript_ = new scripting::THsScript(this);
  // Without an engine for the default language the script stays without
  // one: the keyboard's own language is set after each load, and reported
  // there when it is missing.
  hsScript_->TrySetLanguage(u"VBScript");
  hsScript_->OnError = model::TNotifyEvent(this, [this](TObject* sender) { scriptErrors_.HsScriptError(sender); });
  hsScript_->OnScriptFunctionNotFound = scripting::TOnScriptFunctionNotFound(
      this,
      [this](TObject* sender, const std::string& name) { scriptErrors_.HsScriptScriptFunctionNotFound(sender, name); });
  fakers_ = new scripting::TEventFakerList(this);
  fakers_->SetScript(hsScript_);
  scriptMembers_.SetOwnBindings(std::make_unique<ScriptEventBindings>(*fakers_));
}

TfrmTapdeck::~TfrmTapdeck() {
  // The keyboard must not call back into a window that is half gone.
  if (keyboard_) {
    keyboard_->SetHost(nullptr);
    keyboard_->SetWindowHost(nullptr);
  }
  DestroyComponents();
}

model::EventBindingHost* TfrmTapdeck::EventBindings() { return fakers_; }

bool TfrmTapdeck::FormCreate(const std::vector<std::string>& args, bool comStart) {
  const bool program = s_.variant == TapdeckVariant::Program;
  keyboard_ = new model::TqnKBKeyboard(this);
  if (program) keyboard_->SetHost(this);
  keyboard_->SetWindowHost(this);
  keyboard_->SetServices(&s_.host);
  keyboard_->Sender().SetInputSink(s_.inputSink);
  keyboard_->Sender().SetKeyboardState(s_.keyboardState);
  keyboard_->SetBounds(0, 0, bounds().width(), bounds().height());
  if (s_.keyboardState) {
    Typematic typematic =
        Typematic::fromIndices(s_.keyboardState->keyboardDelay(), s_.keyboardState->keyboardSpeed());
    typematic.repeats = s_.keyboardState->keysRepeat();
    timers_.SetTypematic(typematic);
  }
  ApplySettingDefaults(settings_);
  if (program) {
    s_.ports.tray->addTrayIcon();
    s_.ports.tray->setShowHideItems(false, true);
  }
  hsScript_->AddDispatch(u"Clavo", scripting::ObjectToDispatch(this).get(), true);

  const std::string file =
      GetCmdLineKeyboardFile(args, s_.fileExists ? s_.fileExists : [](const std::string&) { return false; });
  if (lowerCase(file) == "-o") {
    std::optional<std::string> chosen = s_.ports.desktop->askKeyboardFile();
    if (!chosen) {
      s_.ports.surface->closeWindow();
      return false;
    }
    keyboards_.LoadStartKeyboard(*chosen);
  } else if (!file.empty()) {
    keyboards_.LoadStartKeyboard(file);
  }

  settingsLoaded_ = program;
  const bool stored = settingsLoaded_ && s_.registry;
  // The stored position is taken on the monitor where the keyboard was left
  // (a first start: the primary one), not on the one the start's window
  // happens to overlap.
  placement_.PlaceOnStartMonitor(stored ? StoredWindowOrigin(*s_.registry) : std::nullopt);
  if (stored) {
    saver_.emplace(*s_.registry, s_.printError);
    runtime::LoadSettings(*s_.registry, settings_);
  }
  const CmdLinePlacement place = ApplyCommandLine(ParseCommandLine(args), settings_);
  if (place.given) {
    settings_.SetPositionValue(kpAnywhere);
    placement_.MoveTo(place.left, place.top);
  }
  if (saver_) saver_->Start(settings_);
  timers_.Set(TapdeckTimer::Poll, saver_.has_value());
  if (comStart)
    HideKeyboard();
  else
    ShowKeyboard();
  return true;
}

void TfrmTapdeck::FormDestroy() {
  if (s_.variant == TapdeckVariant::Logon) return;
  SaveSettingsNow();
  s_.ports.tray->removeTrayIcon();
}

void TfrmTapdeck::SaveSettingsNow() {
  // A start that failed before the settings were read has only defaults,
  // which must not replace what the user stored.
  if (saver_) saver_->Save(settings_);
}

// --- host services ---

void TfrmTapdeck::Repaint() {
  const Rect b = bounds();
  s_.ports.surface->invalidate({0, 0, b.width(), b.height()});
}

void TfrmTapdeck::invalidate(const Rect& rootRect) { s_.ports.surface->invalidate(rootRect); }

void TfrmTapdeck::KeyboardLoaded() {
  if (!keyboard_) return;
  const std::u16string code = ansiToUtf16(keyboard_->KeyboardScript()->Text());
  std::optional<std::string> problem = hsScript_->LoadScript(code, ansiToUtf16(keyboard_->ScriptLanguage()));
  // A missing engine does not keep the keyboard from showing; it is worth
  // a word only when there is script to run. A client that loads is told
  // in its answer.
  if (problem && !code.empty() && !keyboards_.KeepForClient(problem)) scriptErrors_.ReportScriptProblem(*problem);
  // The monitor is taken before the window takes the keyboard's size: grown
  // from a corner, it may overlap a neighbouring monitor more.
  const std::optional<Rect> workArea = placement_.WorkAreaNow();
  const Rect b = bounds();
  keyboard_->SetBounds(0, 0, keyboard_->sWidth(), keyboard_->sHeight());
  s_.ports.surface->setBounds({b.Left, b.Top, b.Left + keyboard_->sWidth(), b.Top + keyboard_->sHeight()});
  placement_.UpdateWindowRegion(workArea);
  tray_.BuildPageMenu();
  timers_.UpdateKeyboardTimer();
}

void TfrmTapdeck::Close() { s_.ports.surface->closeWindow(); }

// --- window ---

void TfrmTapdeck::ShowKeyboard() {
  s_.ports.surface->showWithoutActivating();
  s_.ports.tray->setShowHideItems(false, true);
  Repaint();
  if (keyboard_) keyboard_->OnShow(keyboard_);
  timers_.UpdateKeyboardTimer();
}

void TfrmTapdeck::HideKeyboard() {
  timers_.Set(TapdeckTimer::Keyboard, false);
  if (keyboard_) keyboard_->OnHide(keyboard_);
  s_.ports.surface->hide();
  s_.ports.tray->setShowHideItems(true, false);
}

void TfrmTapdeck::SetToTop() { s_.ports.surface->raiseToTop(); }

Rect TfrmTapdeck::bounds() const { return s_.ports.surface->bounds(); }

}  // namespace clavo::runtime
