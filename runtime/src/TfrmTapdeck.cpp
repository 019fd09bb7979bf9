#include "clavo/runtime/TfrmTapdeck.h"


#include "clavo/model/keyboard/KeyboardControl.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/model/keyboard/Panel.h"
#include "clavo/model/keyboard/Scaling.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"
#include "clavo/runtime/Placement.h"
#include "clavo/runtime/ScriptEventBindings.h"
#include "clavo/scripting/EventFakerList.h"
#include "clavo/runtime/UserSettings.h"
#include "clavo/scripting/DispatchWrapper.h"
#include "clavo/scripting/VariantArgs.h"

namespace clavo::runtime {

using model::TControl;
using model::TObject;

namespace {

TfrmTapdeck* theWindow = nullptr;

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

bool isClass(const TObject* o, std::string_view name) { return o && o->classInfo().inheritsFrom(name); }

// Region controls cut holes into the window: those on the container, on its
// panels and on the active pages of its page controls, in keyboard
// coordinates. `x` and `y` place the container's client origin there.
void addRegionHoles(const model::TWinControl& container, int64_t x, int64_t y, Region& holes) {
  for (TControl* child : container.controls()) {
    const int64_t left = x + child->Left(), top = y + child->Top();
    if (isClass(child, "TqnKBRegion")) {
      holes = holes.united(Region(Rect{model::clampToInt(left), model::clampToInt(top),
                                       model::clampToInt(left + child->Width()),
                                       model::clampToInt(top + child->Height())}));
    } else if (auto* panel = dynamic_cast<model::TqnKBPanel*>(child)) {
      addRegionHoles(*panel, left, top, holes);
    } else if (auto* pc = dynamic_cast<model::TqnKBPageControl*>(child)) {
      if (model::TqnKBPage* page = pc->ActivePage())
        addRegionHoles(*page, left + page->Left(), top + page->Top(), holes);
    }
  }
}

std::string trimControls(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return std::string(s);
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

template <class T>
void publish(model::ClassBuilder<TfrmTapdeck>& builder, const char* name, const model::TypeInfo* type,
             T (SettingsTarget::*get)() const, void (SettingsTarget::*set)(SettingArg<T>)) {
  if (!type) return;
  if constexpr (std::is_arithmetic_v<T>)
    builder.ordinal(name, *type, get, [set](TfrmTapdeck& w, int64_t v) { (w.*set)(static_cast<T>(v)); });
  else
    builder.string(name, get, set, *type);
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

TfrmTapdeck* frmTapdeck() { return theWindow; }
void SetFrmTapdeck(TfrmTapdeck* window) { theWindow = window; }

TfrmTapdeck::TfrmTapdeck(TapdeckServices services) : model::TComponent(nullptr), s_(std::move(services)) {
  hsScript_ = new scripting::THsScript(this);
  // Without an engine for the default language the script stays without
  // one: the keyboard's own language is set after each load, and reported
  // there when it is missing.
  hsScript_->TrySetLanguage(u"VBScript");
  hsScript_->OnError = model::TNotifyEvent(this, [this](TObject* sender) { HsScriptError(sender); });
  hsScript_->OnScriptFunctionNotFound = scripting::TOnScriptFunctionNotFound(
      this, [this](TObject* sender, const std::string& name) { HsScriptScriptFunctionNotFound(sender, name); });
  fakers_ = new scripting::TEventFakerList(this);
  fakers_->SetScript(hsScript_);
  scriptBindings_ = std::make_unique<ScriptEventBindings>(*fakers_);
}

TfrmTapdeck::~TfrmTapdeck() {
  if (theWindow == this) theWindow = nullptr;
  // The keyboard must not call back into a window that is half gone.
  if (keyboard_) {
    keyboard_->SetHost(static_cast<model::KeyboardHost*>(nullptr));
    keyboard_->model::TWinControl::SetHost(nullptr);
  }
  DestroyComponents();
}

model::EventBindingHost* TfrmTapdeck::EventBindings() { return fakers_; }

EventNameBindings& TfrmTapdeck::Bindings() { return s_.bindings ? *s_.bindings : *scriptBindings_; }

bool TfrmTapdeck::FormCreate(const std::vector<std::string>& args, bool comStart) {
  const bool program = s_.variant == TapdeckVariant::Program;
  initialized_ = true;
  keyboard_ = new model::TqnKBKeyboard(this);
  if (program) keyboard_->SetHost(static_cast<model::KeyboardHost*>(this));
  keyboard_->model::TWinControl::SetHost(static_cast<model::ControlHost*>(this));
  keyboard_->Sender().SetInputSink(s_.inputSink);
  keyboard_->Sender().SetKeyboardState(s_.keyboardState);
  keyboard_->SetBounds(0, 0, bounds().width(), bounds().height());
  if (s_.keyboardState) {
    Typematic typematic =
        Typematic::fromIndices(s_.keyboardState->keyboardDelay(), s_.keyboardState->keyboardSpeed());
    typematic.repeats = s_.keyboardState->keysRepeat();
    repeat_ = KeyRepeatSchedule(typematic);
  }
  ApplySettingDefaults(*this);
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
    LoadStartKeyboard(*chosen);
  } else if (!file.empty()) {
    LoadStartKeyboard(file);
  }

  settingsLoaded_ = program;
  if (settingsLoaded_ && s_.registry) {
    saver_.emplace(*s_.registry, s_.printError);
    runtime::LoadSettings(*s_.registry, *this);
  }
  const CmdLinePlacement place = ApplyCommandLine(ParseCommandLine(args), *this);
  if (place.given) {
    position_ = kpAnywhere;
    MoveTo(place.left, place.top);
  }
  if (saver_) saver_->Start(*this);
  setTimer(TapdeckTimer::Poll, true);
  if (comStart)
    HideKeyboard();
  else
    ShowKeyboard();
  return true;
}

void TfrmTapdeck::LoadStartKeyboard(const std::string& fileName) {
  try {
    LoadKeyboardFile(fileName);
  } catch (const std::exception& e) {
    // The start goes on with an empty keyboard and the user's settings;
    // the reason shows in the error box and on standard error.
    if (s_.printError) s_.printError(e.what());
    ReportScriptProblem(e.what());
  }
}

void TfrmTapdeck::FormDestroy() {
  if (s_.variant == TapdeckVariant::Logon) return;
  SaveSettingsNow();
  s_.ports.tray->removeTrayIcon();
}

void TfrmTapdeck::SaveSettingsNow() {
  // A start that failed before the settings were read has only defaults,
  // which must not replace what the user stored.
  if (saver_) saver_->Save(*this);
}

// --- settings ---

int TfrmTapdeck::Blend() const { return alpha_; }

void TfrmTapdeck::SetBlend(int value) {
  alpha_ = value > 255 ? 255 : uint8_t(value & 0xFF);
  s_.ports.surface->setOpacity(alpha_);
  Repaint();
}

bool TfrmTapdeck::AllowExecute() const { return storedAllowExecute_; }

void TfrmTapdeck::SetAllowExecute(bool value) { allowExecute_ = storedAllowExecute_ = value; }

uint32_t TfrmTapdeck::Wait() const { return wait_; }

void TfrmTapdeck::SetWait(uint32_t value) { wait_ = std::min(value, kMaxWait); }

uint8_t TfrmTapdeck::Position() const { return position_; }

void TfrmTapdeck::SetPosition(uint8_t value) {
  const uint8_t old = position_;
  position_ = value;
  PlaceAtPosition();
  if (position_ != kpAnywhere) return;
  if (fields_.MoveMode == mmClick) {
    runOverlay();
    if (old == kpMoveable) position_ = kpMoveable;
  } else {
    dragArmed_ = true;
  }
}

int TfrmTapdeck::Left() const { return bounds().Left; }
int TfrmTapdeck::Top() const { return bounds().Top; }

void TfrmTapdeck::SetLeft(int value) {
  Rect b = bounds();
  s_.ports.surface->setBounds(b.offsetBy(value - b.Left, 0));
}

void TfrmTapdeck::SetTop(int value) {
  Rect b = bounds();
  s_.ports.surface->setBounds(b.offsetBy(0, value - b.Top));
}

int TfrmTapdeck::PageIndex() const { return keyboard_ ? keyboard_->GetActivePageIndex() : -1; }
void TfrmTapdeck::SetPageIndex(int value) {
  if (keyboard_) keyboard_->SetActivePageIndex(value);
}
std::string TfrmTapdeck::PageName() const { return keyboard_ ? keyboard_->GetActivePageName() : std::string(); }
void TfrmTapdeck::SetPageName(const std::string& value) {
  if (keyboard_) keyboard_->SetActivePageName(value);
}

// --- host services ---

void TfrmTapdeck::Repaint() {
  const Rect b = bounds();
  s_.ports.surface->invalidate({0, 0, b.width(), b.height()});
}

void TfrmTapdeck::invalidate(const Rect& rootRect) { s_.ports.surface->invalidate(rootRect); }

void TfrmTapdeck::UpdateWindowRegion() {
  const Rect b = bounds();
  std::optional<Rect> workArea;
  if (s_.screens) workArea = s_.screens->workAreaNearest(GetVisibleRect().offsetBy(b.Left, b.Top));
  Region holes;
  if (keyboard_) addRegionHoles(*keyboard_, 0, 0, holes);
  if (holes.isEmpty()) {
    shape_.reset();
    s_.ports.surface->setShape(nullptr);
  } else {
    // Holes reaching outside the window add nothing: the shape keeps to the
    // window, so the visible rectangle never grows past it.
    shape_ = Region(Rect{0, 0, b.width(), b.height()}).subtracted(holes);
    s_.ports.surface->setShape(&*shape_);
  }
  Repaint();
  PlaceAtPosition(workArea);
}

void TfrmTapdeck::StartKeyRepeat() {
  repeat_.start(s_.clock ? s_.clock->now() : std::chrono::milliseconds{0});
  // With repeating turned off in the system the key's first press is all.
  setTimer(TapdeckTimer::KeyRepeat, repeat_.repeats());
}

void TfrmTapdeck::StopKeyRepeat() { setTimer(TapdeckTimer::KeyRepeat, false); }

void TfrmTapdeck::KeyboardLoaded() {
  if (!keyboard_) return;
  const std::u16string code = ansiToUtf16(AnsiView(keyboard_->KeyboardScript()->Text()));
  std::optional<std::string> problem = hsScript_->LoadScript(code, ansiToUtf16(AnsiView(keyboard_->ScriptLanguage())));
  // A missing engine does not keep the keyboard from showing; it is worth
  // a word only when there is script to run. A client that loads is told
  // in its answer.
  if (problem && !code.empty()) {
    if (clientLoadProblem_)
      *clientLoadProblem_ = std::move(problem);
    else
      ReportScriptProblem(*problem);
  }
  const Rect b = bounds();
  keyboard_->SetBounds(0, 0, keyboard_->sWidth(), keyboard_->sHeight());
  s_.ports.surface->setBounds({b.Left, b.Top, b.Left + keyboard_->sWidth(), b.Top + keyboard_->sHeight()});
  UpdateWindowRegion();
  BuildPageMenu();
  UpdateKeyboardTimer();
}

void TfrmTapdeck::Close() { s_.ports.surface->closeWindow(); }

// --- keyboards ---

void TfrmTapdeck::SetKeyboardFile(const std::string& name) {
  if (name == keyboardFile_ || !initialized_) return;
  keyboardFile_ = name;
  LoadKeyboardFile(keyboardFile_);
}

void TfrmTapdeck::LoadKeyboardFile(const std::string& fileName) {
  if (s_.files && keyboard_) s_.files->LoadKeyboardFile(*keyboard_, fileName);
}

std::string TfrmTapdeck::GetKeyboardAsBinary() {
  return s_.files && keyboard_ ? s_.files->SaveToBinaryString(*keyboard_) : std::string();
}
std::string TfrmTapdeck::GetKeyboardAsText() {
  return s_.files && keyboard_ ? s_.files->SaveToTextString(*keyboard_) : std::string();
}
void TfrmTapdeck::SetKeyboardAsBinary(const std::string& bytes) {
  if (initialized_ && s_.files && keyboard_) s_.files->LoadFromBinaryString(*keyboard_, bytes);
}
void TfrmTapdeck::SetKeyboardAsText(const std::string& text) {
  if (initialized_ && s_.files && keyboard_) s_.files->LoadFromTextString(*keyboard_, text);
}

void TfrmTapdeck::LoadForClient(const std::function<void()>& load) {
  std::optional<std::string> problem;
  struct Scope {
    std::optional<std::string>*& slot;
    ~Scope() { slot = nullptr; }
  } scope{clientLoadProblem_ = &problem};
  load();
  if (problem) throw Exception(*problem);
}

// --- window ---

void TfrmTapdeck::ShowKeyboard() {
  s_.ports.surface->showWithoutActivating();
  s_.ports.tray->setShowHideItems(false, true);
  Repaint();
  if (keyboard_) keyboard_->OnShow(keyboard_);
  UpdateKeyboardTimer();
}

void TfrmTapdeck::HideKeyboard() {
  setTimer(TapdeckTimer::Keyboard, false);
  if (keyboard_) keyboard_->OnHide(keyboard_);
  s_.ports.surface->hide();
  s_.ports.tray->setShowHideItems(true, false);
}

void TfrmTapdeck::SetToTop() { s_.ports.surface->raiseToTop(); }

Rect TfrmTapdeck::bounds() const { return s_.ports.surface->bounds(); }

Rect TfrmTapdeck::GetVisibleRect() const {
  const Rect b = bounds();
  return VisibleRect(shape_, b.width(), b.height());
}

void TfrmTapdeck::PlaceAtPosition(const std::optional<Rect>& workArea) {
  if (!s_.screens) return;
  const Rect b = bounds();
  const Rect area = workArea ? *workArea : s_.screens->workAreaNearest(b);
  s_.ports.surface->setBounds(runtime::PlaceAtPosition(position_, b, GetVisibleRect(), area, s_.screens->virtualDesktop()));
}

Rect TfrmTapdeck::ClampToDesktop(int x, int y) const {
  const Rect b = bounds();
  if (!s_.screens) return b.offsetBy(x - b.Left, y - b.Top);
  return runtime::ClampToDesktop(x, y, b, GetVisibleRect(), s_.screens->virtualDesktop());
}

void TfrmTapdeck::MoveTo(int x, int y) { s_.ports.surface->setBounds(ClampToDesktop(x, y)); }

void TfrmTapdeck::BuildPageMenu() {
  std::vector<std::string> names;
  if (keyboard_)
    if (model::TqnKBPageControl* pc = keyboard_->GlobalPageControl())
      for (model::TqnKBPage* page : pc->Pages()) names.push_back(page->Name());
  s_.ports.tray->setPageMenu(names);
}

void TfrmTapdeck::setTimer(TapdeckTimer t, bool enabled) {
  timerEnabled_[size_t(t)] = enabled;
  // While the overlay is up the timers wait; they take their state when it
  // closes.
  if (!overlayUp_) s_.ports.surface->setTimer(t, enabled, timerInterval_[size_t(t)]);
}

void TfrmTapdeck::runOverlay() {
  if (overlayUp_) return;
  // Polling, repeating and the keyboard's timer wait while the user picks
  // a place. Nobody waits for the pick: a client that asked for it has its
  // answer at once.
  overlayUp_ = true;
  for (TapdeckTimer t : {TapdeckTimer::Poll, TapdeckTimer::KeyRepeat, TapdeckTimer::Keyboard})
    s_.ports.surface->setTimer(t, false, timerInterval_[size_t(t)]);
  s_.ports.desktop->startPlacementOverlay([this](std::optional<Point> p) { PlacementChosen(p); });
}

void TfrmTapdeck::PlacementChosen(std::optional<Point> p) {
  if (!overlayUp_) return;
  overlayUp_ = false;
  if (p) {
    MoveTo(p->X, p->Y);
    SetToTop();
  }
  for (TapdeckTimer t : {TapdeckTimer::Poll, TapdeckTimer::KeyRepeat, TapdeckTimer::Keyboard})
    setTimer(t, timerEnabled_[size_t(t)]);
  // The overlay took the activation; the window typed into gets it back.
  if (lastTargetWindow_ != 0) s_.ports.desktop->activateWindow(lastTargetWindow_);
}

// --- timers ---

void TfrmTapdeck::TimerTimer() {
  if (saver_ && s_.clock) saver_->Poll(*this, s_.clock->now());
  const uintptr_t active = s_.ports.desktop->foregroundWindow();
  if (active != 0 && active != s_.ports.surface->handle()) lastTargetWindow_ = active;
  if (!keyboard_ || !s_.keyboardState) return;
  const bool caps = s_.keyboardState->isToggled(LockKey::CapsLock);
  const bool num = s_.keyboardState->isToggled(LockKey::NumLock);
  const bool scroll = s_.keyboardState->isToggled(LockKey::ScrollLock);
  model::TqnKBIndStateList* states = keyboard_->IndStates();
  // A state's handler may change the list: walk a copy.
  std::vector<WeakRef<model::TqnKBIndState>> list;
  for (int i = 0; i < states->Count(); ++i) list.emplace_back(states->Items(i));
  for (auto& ref : list) {
    model::TqnKBIndState* st = ref.get();
    if (!st) continue;
    if (st->IndNo() == -1) st->SetState(caps);
    else if (st->IndNo() == -2) st->SetState(num);
    else if (st->IndNo() == -3) st->SetState(scroll);
  }
}

void TfrmTapdeck::KeyTimerTimer() {
  const int count = repeat_.tick(s_.clock ? s_.clock->now() : std::chrono::milliseconds{0});
  if (count > 0 && keyboard_ && s_.sendRepeat) s_.sendRepeat(*keyboard_, count);
}

void TfrmTapdeck::KeyboardTimerTimer() {
  // A procedure that failed or ran into its budget is not called again
  // while its error is shown: a broken timer must not take the window over.
  if (!keyboard_ || timerProcedureHeld_) return;
  // A tick runs on the window's thread and must leave it free to paint: its
  // procedure gets a short budget of its own.
  struct TickScope {
    TfrmTapdeck& w;
    std::chrono::milliseconds saved;
    explicit TickScope(TfrmTapdeck& window) : w(window), saved(window.hsScript_->RunBudget()) {
      w.hsScript_->SetRunBudget(w.s_.timerRunBudget);
      w.inTimerTick_ = true;
    }
    ~TickScope() {
      w.inTimerTick_ = false;
      w.hsScript_->SetRunBudget(saved);
    }
  } scope(*this);
  keyboard_->OnTimer(keyboard_);
}

void TfrmTapdeck::UpdateKeyboardTimer() {
  if (!keyboard_) return;
  timerInterval_[size_t(TapdeckTimer::Keyboard)] = keyboard_->TimerInterval();
  // An interval of 0 never fires. The timer runs whether the window shows
  // or not: a script may use it to show the keyboard again. A procedure
  // held after a failure waits for its error box to close.
  setTimer(TapdeckTimer::Keyboard,
           keyboard_->TimerEnabled() && keyboard_->TimerInterval() > 0 && !timerProcedureHeld_);
}

// --- pointer ---

void TfrmTapdeck::FormMouseDown(TControl* sender, Point p) {
  // The window's background, the keyboard, its pages, panels and static
  // controls move the window; keys and regions never do.
  const bool hooked = !sender || sender == keyboard_ || isClass(sender, "TqnKBStaticControl") ||
                      isClass(sender, "TqnKBPanel") || isClass(sender, "TqnKBPage");
  if (!hooked) return;
  if ((dragArmed_ && fields_.MoveMode == mmDrag) || position_ == kpMoveable) {
    dragArmed_ = false;
    dragging_ = true;
    dragOrigin_ = p;
  }
}

void TfrmTapdeck::FormMouseMove(TControl*, Point p) {
  if (!dragging_) return;
  MoveTo(Left() + p.X - dragOrigin_.X, Top() + p.Y - dragOrigin_.Y);
}

void TfrmTapdeck::FormMouseUp(TControl*, Point) { dragging_ = false; }

// --- tray ---

void TfrmTapdeck::WMTrayIcon(TrayClick click) {
  switch (click) {
    case TrayClick::Left: RunTrayFunc(fields_.SysTrayLClick); break;
    case TrayClick::Double: RunTrayFunc(fields_.SysTrayDblClick); break;
    case TrayClick::Right: RunTrayFunc(fields_.SysTrayRClick); break;
  }
}

void TfrmTapdeck::RunTrayFunc(uint8_t func) {
  switch (func) {
    case stfMenu:
      if (fields_.MenuOn) s_.ports.tray->popupTrayMenu();
      break;
    case stfShow:
      if (s_.ports.surface->isVisible())
        HideKeyboard();
      else
        ShowKeyboard();
      break;
    case stfAnywhere: SetPosition(kpAnywhere); break;
    case stfMoveable: SetPosition(kpMoveable); break;
    case stfClose: Close(); break;
    default: break;
  }
}

void TfrmTapdeck::SelectPageClick(const std::string& pageName) {
  if (keyboard_) keyboard_->SetActivePageName(pageName);
}

// --- page members ---

void TfrmTapdeck::ClosePage() {
  if (keyboard_)
    if (model::TqnKBPageControl* pc = keyboard_->GlobalPageControl()) pc->GoBack();
}

TControl* TfrmTapdeck::GetControl(const std::string& name) const {
  return keyboard_ ? keyboard_->FindControl(name) : nullptr;
}

namespace {
model::TqnKBPageControl* asPageControl(TControl* c) { return dynamic_cast<model::TqnKBPageControl*>(c); }
}  // namespace

void TfrmTapdeck::PageControlClose(const std::string& name) {
  if (auto* pc = asPageControl(GetControl(name))) pc->GoBack();
}
int TfrmTapdeck::PageControlPageCount(const std::string& name) const {
  auto* pc = asPageControl(GetControl(name));
  return pc ? pc->PageCount() : -1;
}
int TfrmTapdeck::GetPageControlPageIndex(const std::string& name) const {
  auto* pc = asPageControl(GetControl(name));
  return pc ? pc->GetActivePageIndex() : -1;
}
void TfrmTapdeck::SetPageControlPageIndex(const std::string& name, int index) {
  if (auto* pc = asPageControl(GetControl(name))) pc->SetActivePageIndex(index);
}
std::string TfrmTapdeck::GetPageControlPageName(const std::string& name) const {
  auto* pc = asPageControl(GetControl(name));
  return pc ? pc->GetActivePageName() : std::string();
}
void TfrmTapdeck::SetPageControlPageName(const std::string& name, const std::string& pageName) {
  if (auto* pc = asPageControl(GetControl(name))) pc->SetActivePageName(pageName);
}

void TfrmTapdeck::ShellExecute(const std::string& operation, const std::string& fileName,
                               const std::string& parameters, const std::string& directory) {
  if (!allowExecute_ || fileName.empty()) return;
  // Scripts give code-page text; names and arguments leave for the system
  // in UTF-8.
  std::vector<std::string> arguments = SplitCommandLine(parameters);
  for (std::string& a : arguments) a = ansiToUtf8(AnsiView(a));
  switch (s_.ports.desktop->startProgram(operation, ansiToUtf8(AnsiView(fileName)), arguments,
                                         ansiToUtf8(AnsiView(directory)))) {
    case DesktopPort::StartResult::Started: return;
    case DesktopPort::StartResult::NotFound:
      throw Exception(formatMessage("File not found: %s", {ansiToUtf8(AnsiView(fileName))}));
    case DesktopPort::StartResult::Failed:
      throw Exception(formatMessage("Cannot start %s", {ansiToUtf8(AnsiView(fileName))}));
  }
}

// --- script errors ---

void TfrmTapdeck::HsScriptError(TObject*) {
  const scripting::THsScriptError* error = hsScript_->LastError();
  if (!error) return;
  ReportScriptProblem(ScriptErrorText(*error, hsScript_->GetCodeLine(error->Line)));
}

void TfrmTapdeck::HsScriptScriptFunctionNotFound(TObject*, const std::string& functionName) {
  ReportScriptProblem("Script function not found: " + ansiToUtf8(AnsiView(functionName)));
}

void TfrmTapdeck::ReportScriptProblem(const std::string& text) {
  if (inTimerTick_ && !timerProcedureHeld_) {
    timerProcedureHeld_ = true;
    setTimer(TapdeckTimer::Keyboard, false);
  }
  // One box at a time: further problems go into the open one.
  if (errorBox_.add(text))
    s_.ports.desktop->openMessageBox(errorBox_.text());
  else
    s_.ports.desktop->setMessageBoxText(errorBox_.text());
}

void TfrmTapdeck::MessageBoxClosed() {
  errorBox_.clear();
  if (!timerProcedureHeld_) return;
  timerProcedureHeld_ = false;
  UpdateKeyboardTimer();
}

std::string ScriptErrorText(const scripting::THsScriptError& error, const std::string& sourceLine) {
  return "Error " + std::to_string(error.Code) + ":" + utf16ToUtf8(error.Description) + "\r\n" +
         formatMessage("(Line %d, Column %d)", {std::to_string(error.Line), std::to_string(error.Column)}) + "\r\n(" +
         ansiToUtf8(AnsiView(trimControls(sourceLine))) + ")";
}

}  // namespace clavo::runtime
