#include "clavo/model/keyboard/Keyboard.h"

#include "clavo/model/keyboard/EventBindingHost.h"
#include "clavo/model/keyboard/GeometryRule.h"
#include "clavo/model/keyboard/KeyboardTimer.h"
#include "clavo/model/stream/Filer.h"
#include "clavo/model/stream/TextForm.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"

namespace clavo::model {

namespace {
const TypeInfo& typeStringsClass() {
  static const TypeInfo t = makeClassType("TStrings", [] { return &TStrings::staticClassInfo(); });
  return t;
}

// Copies one published property as reading it would set it: owned parts
// are copied into, component references and plain values stored.
void copyProperty(const PropInfo& p, const TObject& from, TObject& to) {
  switch (p.kind()) {
    case PropKind::Integer:
    case PropKind::Char:
    case PropKind::Enumeration:
    case PropKind::Set:
    case PropKind::Int64:
      p.setOrd(to, p.getOrd(from));
      break;
    case PropKind::Float:
      p.setFloat(to, p.getFloat(from));
      break;
    case PropKind::String:
      p.setStr(to, p.getStr(from));
      break;
    case PropKind::WString:
      p.setWStr(to, p.getWStr(from));
      break;
    case PropKind::Class: {
      TObject* value = p.getObj(from);
      if (!value || dynamic_cast<TComponent*>(value) || dynamic_cast<TPersistent*>(value)) p.setObj(to, value);
      break;
    }
    default:
      break;
  }
}

// The root's own properties as another keyboard holds them; the name and
// event handlers stay (bindings travel in the host's binding list).
void copyRootProperties(const TqnKBKeyboard& from, TqnKBKeyboard& to) {
  for (const PropInfo& p : from.classInfo().props) {
    if (p.stored == StoredRule::Never || p.kind() == PropKind::Method || !p.readable() || !p.writable()) continue;
    if (p.name == "Name") continue;
    copyProperty(p, from, to);
  }
}
}  // namespace

const ClassInfo& TqnKBKeyboard::staticClassInfo() {
  using K = TqnKBKeyboard;
  constexpr auto holdGrid = [](const K&, int64_t v) { return HeldGridStep(v); };
  constexpr auto checkGrid = [](const K&, int64_t v) { CheckGridStep(v); };
  static const ClassInfo info =
      ClassBuilder<K>("TqnKBKeyboard", &TqnKBSizeableSurface::staticClassInfo())
          .creatable()
          .object("Bevel", typeBevelClass(), &K::Bevel, &K::SetBevel)
          .ordinal("Color", typeColor(), &K::GetColor, &K::SetColor)
          .defaultValue(colors::clWindow)
          .storedWhen([](const K& k) { return !k.ParentColor(); })
          .object("GlobalPageControl", typePageControlClass(), &K::GlobalPageControl, &K::SetGlobalPageControl)
          .integer("GridHeight", &K::GridHeight, &K::SetGridHeight)
          .ruledBy(holdGrid, checkGrid)
          .integer("GridWidth", &K::GridWidth, &K::SetGridWidth)
          .ruledBy(holdGrid, checkGrid)
          .object("IndStates", typeIndStateListClass(), &K::IndStates, &K::SetIndStates)
          .object("KeyboardScript", typeStringsClass(), &K::KeyboardScript, &K::SetKeyboardScript)
          .object("KeySound", typeSoundClass(), &K::KeySound, &K::SetKeySound)
          .string("ScriptLanguage", &K::ScriptLanguage, &K::SetScriptLanguage)
          .boolean("TimerEnabled", &K::TimerEnabled, &K::SetTimerEnabled)
          .integer("TimerInterval", &K::TimerInterval, &K::SetTimerInterval)
          .event("OnButtonDown", typePosEvent(), &K::OnButtonDown)
          .event("OnButtonUp", typePosEvent(), &K::OnButtonUp)
          .event("OnHide", typeNotifyEvent(), &K::OnHide)
          .event("OnLoad", typeNotifyEvent(), &K::OnLoad)
          .event("OnMouseEnter", typeNotifyEvent(), &K::OnMouseEnter)
          .event("OnMouseLeave", typeNotifyEvent(), &K::OnMouseLeave)
          .event("OnPointerMove", typePosEvent(), &K::OnPointerMove)
          .event("OnShow", typeNotifyEvent(), &K::OnShow)
          .event("OnTimer", typeNotifyEvent(), &K::OnTimer)
          .build();
  return info;
}

TqnKBKeyboard::TqnKBKeyboard(TComponent* owner)
    : TqnKBSizeableSurface(owner),
      indStates_(std::make_unique<TqnKBIndStateList>(this)),
      keySound_(std::make_unique<TqnKBSound>()),
      keyboardScript_(std::make_unique<TStrings>()) {
  SetColor(colors::clBtnFace);
  keySound_->SetKeyboard(this);
}

TqnKBKeyboard::~TqnKBKeyboard() {
  // The keys, destroyed later, no longer reach this keyboard; its sender
  // lets go of what is down when it goes, before them.
  expireWeakReferences();
  keyboardScript_.reset();
  keySound_.reset();
  // Freeing the states unbinds the indicators, which are still whole here.
  indStates_->Clear();
}

void TqnKBKeyboard::SetIndStates(TqnKBIndStateList* list) {
  if (list == indStates_.get()) return;
  indStates_->Clear();
  if (!list) return;
  for (int i = 0; i < list->Count(); ++i) {
    auto state = std::make_unique<TqnKBIndState>();
    state->Assign(*list->Items(i));
    indStates_->Add(state.release());
  }
}

TqnKBIndState* TqnKBKeyboard::FindIndStateByNo(int indNo) const {
  for (int i = 0; i < indStates_->Count(); ++i)
    if (indStates_->Items(i)->IndNo() == indNo) return indStates_->Items(i);
  return nullptr;
}

TqnKBIndState* TqnKBKeyboard::FindIndStateByName(AnsiView name) const {
  for (int i = 0; i < indStates_->Count(); ++i)
    if (sameText(indStates_->Items(i)->Name().bytes(), name.bytes())) return indStates_->Items(i);
  return nullptr;
}

void TqnKBKeyboard::SetKeySound(TqnKBSound* sound) {
  if (sound == keySound_.get()) return;
  if (sound)
    keySound_->Assign(*sound);
  else
    keySound_->Clear();
}

void TqnKBKeyboard::SetGlobalPageControl(TqnKBPageControl* pageControl) { globalPageControl_ = pageControl; }

void TqnKBKeyboard::SetKeyboardScript(TStrings* lines) {
  if (!lines || lines == keyboardScript_.get()) return;
  keyboardScript_->Assign(*lines);
}

void TqnKBKeyboard::SetScriptLanguage(const AnsiString& language) {
  if (language == scriptLanguage_) return;
  scriptLanguage_ = language;
  if (languageObserver_) languageObserver_(*this);
}

// Only the keyboard that drives the program's timer tells it: a spare one
// read or built for another (which shares its host) never does, nor does
// one in a design window.
KeyboardTimer* TqnKBKeyboard::drivenTimer() const {
  return drivesTimer_ && !Designing() ? Services().timer : nullptr;
}

void TqnKBKeyboard::SetTimerEnabled(bool value) {
  timerEnabled_ = value;
  if (KeyboardTimer* timer = drivenTimer()) timer->SetEnabled(value);
}

void TqnKBKeyboard::SetTimerInterval(int value) {
  if (value >= 0) timerInterval_ = value;
  if (KeyboardTimer* timer = drivenTimer()) timer->SetInterval(timerInterval_);
}

void TqnKBKeyboard::SaveToBinaryStream(Stream& out) {
  TWriter writer(out);
  writer.WriteDescendent(this);
}

std::string TqnKBKeyboard::SaveToBinaryString() {
  MemoryStream out;
  SaveToBinaryStream(out);
  return std::move(out.bytes());
}

std::string TqnKBKeyboard::SaveToTextString() {
  MemoryStream binary(SaveToBinaryString());
  MemoryStream text;
  ObjectBinaryToText(binary, text);
  return std::move(text.bytes());
}

std::unique_ptr<TqnKBKeyboard> TqnKBKeyboard::ReadBlock(std::string_view bytes) const {
  auto loaded = std::make_unique<TqnKBKeyboard>(nullptr);
  // A property the stream leaves out holds its declared default (the
  // constructor's colour is not the streamed default).
  ResetToDeclaredDefaults(*loaded);
  // A stream holds the key sound only when there is one: a keyboard read
  // without it keeps the sound it had, as the importers' keyboards do.
  loaded->keySound_->Assign(*keySound_);
  // Until it has loaded, the program's timer is none of its business.
  loaded->drivesTimer_ = false;
  loaded->takeReadingContext(*this);
  MemoryViewStream in(bytes);
  TReader reader(in);
  reader.ReadRootComponent(loaded.get());
  return loaded;
}

std::unique_ptr<TqnKBKeyboard> TqnKBKeyboard::EmptyCopy() const {
  auto copy = std::make_unique<TqnKBKeyboard>(nullptr);
  copy->drivesTimer_ = false;
  copy->takeReadingContext(*this);
  copy->SetName(Name());
  copyRootProperties(*this, *copy);
  copy->SetGlobalPageControl(nullptr);
  copy->SetIndStates(indStates_.get());
  return copy;
}

void TqnKBKeyboard::takeReadingContext(const TqnKBKeyboard& target) {
  // Bound events bind in the target's host; what is read or built here
  // behaves as the target's own objects do (design state, set before any
  // object exists, and the program's services: labels measure their text),
  // and the target's observer hears of the script language.
  loadingBindings_ = EventBindingHostOf(&target);
  services_ = target.services_;
  SetDesigning(target.Designing());
  languageObserver_ = target.languageObserver_;
}

void TqnKBKeyboard::ReplaceContent(TqnKBKeyboard& loaded) {
  if (&loaded == this) return;
  SetName(loaded.Name());  // may fail: nothing has changed yet

  {
    // The old content goes as a whole, like the components of an owner
    // being destroyed: telling each survivor of each removal would cost
    // time quadratic in the number of keys, and there are no survivors.
    TComponent old(nullptr);
    old.AdoptComponents(*this);
  }
  indStates_->Clear();
  // A new keyboard starts with no latched keys and nothing repeating.
  sender_.ClearHeldKeys();

  // The root's own properties as the stream gave them, or their defaults.
  copyRootProperties(loaded, *this);
  indStates_->TakeAllFrom(*loaded.indStates_);
  if (EventBindingHost* bindings = EventBindingHostOf(this)) bindings->TransferBindings(loaded, *this);
  loaded.loadingBindings_ = nullptr;
  AdoptComponents(loaded);
  // The spare gives up its children last first (each removal then costs
  // nothing); they come here in their order.
  const std::vector<TControl*> children = loaded.controls();
  for (auto it = children.rbegin(); it != children.rend(); ++it) loaded.RemoveControl(*it);
  for (TControl* child : children) child->SetParent(this);
  Invalidate();

  WeakRef<TqnKBKeyboard> self(this);
  if (host_) host_->KeyboardLoaded();
  if (self) OnLoad(this);
}

void TqnKBKeyboard::LoadFromBinaryString(std::string_view bytes) {
  std::unique_ptr<TqnKBKeyboard> loaded = ReadBlock(bytes);
  ReplaceContent(*loaded);
}

void TqnKBKeyboard::LoadFromTextString(std::string_view text) { LoadFromBinaryString(ObjectTextToBinaryString(text)); }

TControl* TqnKBKeyboard::FindControl(std::string_view name) const {
  return dynamic_cast<TControl*>(FindComponentDeep(name));
}

int TqnKBKeyboard::PageCount() const {
  TqnKBPageControl* pc = GlobalPageControl();
  return pc ? pc->PageCount() : 0;
}

int TqnKBKeyboard::GetActivePageIndex() const {
  TqnKBPageControl* pc = GlobalPageControl();
  return pc ? pc->GetActivePageIndex() : -1;
}

std::string TqnKBKeyboard::GetActivePageName() const {
  TqnKBPageControl* pc = GlobalPageControl();
  return pc ? pc->GetActivePageName() : std::string();
}

void TqnKBKeyboard::SetActivePageIndex(int index) {
  if (TqnKBPageControl* pc = GlobalPageControl()) pc->SetActivePageIndex(index);
}

void TqnKBKeyboard::SetActivePageName(const std::string& name) {
  if (TqnKBPageControl* pc = GlobalPageControl()) pc->SetActivePageName(name);
}

void TqnKBKeyboard::DefineProperties(TFiler& filer) {
  TqnKBSizeableSurface::DefineProperties(filer);
  filer.DefineProperty(
      "IndStatesList", [this](TReader& r) { indStates_->ReadCollection(r); },
      [this](TWriter& w) { indStates_->WriteCollection(w); }, true);
}

void TqnKBKeyboard::Assign(const TPersistent& source) {
  if (&source == this) return;
  TqnKBSizeableSurface::Assign(source);
  auto* k = dynamic_cast<const TqnKBKeyboard*>(&source);
  if (!k) return;
  SetIndStates(k->indStates_.get());
}

}  // namespace clavo::model
