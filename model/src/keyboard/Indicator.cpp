/*
 * Shows one of two caption lists, each with its own bevel, according to an on/off state. The state
 * is either set directly or taken from a bound TqnKBIndState, which the indicator registers with
 * through SetIndState and which then pushes its changes here. Caption membership is streamed as
 * lists of names, collected while reading and resolved against owned components in Loaded. Assign
 * clones the captions and bevels of another indicator, names the clones, and binds to a state with
 * the same name, or failing that the same number, found through the keyboard, a key or a prototype
 * holder.
 */
#include "clavo/model/keyboard/Indicator.h"

#include <algorithm>

#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/stream/Filer.h"
#include "clavo/platform/Error.h"

namespace clavo::model {

const ClassInfo& TqnKBIndicator::staticClassInfo() {
  using I = TqnKBIndicator;
  // State is never stored, because it is taken back from the bound indicator state.
  static const ClassInfo info = ClassBuilder<I>("TqnKBIndicator", &TqnKBStaticControl::staticClassInfo())
                                    .creatable()
                                    .string("MonitorIndicator", &I::GetMonitorIndicator, &I::SetMonitorIndicator)
                                    .object("OffBevel", typeBevelClass(), &I::OffBevel, &I::SetOffBevel)
                                    .object("OffCaption", typeCaptionListClass(), &I::OffCaption, &I::SetOffCaption)
                                    .object("OnBevel", typeBevelClass(), &I::OnBevel, &I::SetOnBevel)
                                    .object("OnCaption", typeCaptionListClass(), &I::OnCaption, &I::SetOnCaption)
                                    .boolean("State", &I::State, &I::SetState)
                                    .storedNever()
                                    .boolean("Transparent", &I::Transparent, &I::SetTransparent)
                                    .event("OnStateChanged", typeNotifyEvent(), &I::OnStateChanged)
                                    .event("OnStateChanging", typeChangeEvent(), &I::OnStateChanging)
                                    .build();
  return info;
}

TqnKBIndicator::TqnKBIndicator(TComponent* owner)
    : TqnKBStaticControl(owner),
      onCaption_(std::make_unique<TqnKBCaptionList>()),
      offCaption_(std::make_unique<TqnKBCaptionList>()),
      offBevel_(std::make_unique<TqnKBBevel>()),
      onBevel_(std::make_unique<TqnKBBevel>()) {
  // Both bevels are told their control and the current scale, so they draw at the indicator's
  // size.
  for (TqnKBBevel* b : {offBevel_.get(), onBevel_.get()}) {
    b->SetControl(this);
    b->SetScale(Scale());
  }
}

// Unbinding here takes this indicator out of the state's list before it is destroyed.
TqnKBIndicator::~TqnKBIndicator() { SetIndState(nullptr); }

void TqnKBIndicator::SetState(bool value) {
  if (value == state_) return;
  bool allow = true;
  WeakRef<TqnKBIndicator> self(this);
  OnStateChanging(this, allow);
  // Stops if a handler vetoed the change or destroyed the indicator.
  if (!self || !allow) return;
  state_ = value;
  repaintShown();
  OnStateChanged(this);
}

// A caption has no parent window: the control that paints it (the first one
// up the owner chain with a parent) repaints.
void TqnKBIndicator::repaintShown() {
  // The walk starts with the indicator itself, so a parented indicator simply repaints itself.
  TComponent* c = this;
  while (auto* control = dynamic_cast<TControl*>(c)) {
    if (control->Parent()) {
      control->Invalidate();
      return;
    }
    c = control->Owner();
  }
}

void TqnKBIndicator::SetIndState(TqnKBIndState* state) {
  if (state == indState_) return;
  // The old state drops this indicator before the new one adds it, so it is never in two lists.
  if (indState_) indState_->RemoveIndicator(this);
  indState_ = state;
  if (state) {
    state->AddIndicator(this);
    // Adopting the state's value goes through SetState, so OnStateChanging may veto it and leave
    // the two out of step.
    SetState(state->State());
  }
  Invalidate();
}

AnsiString TqnKBIndicator::GetMonitorIndicator() const {
  // An unbound indicator reports kNoState as its name.
  return indState_ ? indState_->Name() : AnsiString(kNoState);
}

void TqnKBIndicator::SetMonitorIndicator(const AnsiString& name) {
  TqnKBKeyboard* keyboard = GetKeyboard();
  // Without a keyboard the name cannot be resolved, and the current binding is kept.
  if (!keyboard) return;
  SetIndState(keyboard->FindIndStateByName(name));
}

void TqnKBIndicator::SetOffBevel(TqnKBBevel* bevel) {
  if (bevel == offBevel_.get()) return;
  // Null restores the bevel's defaults; any other bevel is copied in, never adopted.
  if (bevel)
    offBevel_->Assign(*bevel);
  else
    offBevel_->SetDefaults();
  Invalidate();
}

void TqnKBIndicator::SetOnBevel(TqnKBBevel* bevel) {
  if (bevel == onBevel_.get()) return;
  if (bevel)
    onBevel_->Assign(*bevel);
  else
    onBevel_->SetDefaults();
  Invalidate();
}

void TqnKBIndicator::setCaptions(TqnKBCaptionList& own, TqnKBCaptionList* list) {
  // Unlike the bevels, null is ignored here and does not clear the list.
  if (!list || list == &own) return;
  // Clones are owned by this indicator, and any left without a name get one.
  own.CopyFrom(*list, this);
  own.NameUnnamed(*this);
  Invalidate();
}

void TqnKBIndicator::SetOffCaption(TqnKBCaptionList* list) { setCaptions(*offCaption_, list); }
void TqnKBIndicator::SetOnCaption(TqnKBCaptionList* list) { setCaptions(*onCaption_, list); }

void TqnKBIndicator::PaintTo(Canvas& canvas, const Rect& r) {
  // A caption list that leads back to this indicator must not recurse.
  if (painting_) return;
  struct Guard {
    bool& flag;
    explicit Guard(bool& f) : flag(f) { flag = true; }
    ~Guard() { flag = false; }
  } guard(painting_);
  const Rect r0 = r;
  Rect inner = r;
  (state_ ? onBevel_ : offBevel_)->Draw(canvas, inner);
  const std::vector<TqnKBStaticControl*> captions = (state_ ? onCaption_ : offCaption_)->items();
  Brush brush = Transparent() ? Brush::clear() : Brush::solid(GetColor());
  // The colour is set on the brush even when it is clear.
  brush.color = GetColor();
  canvas.setBrush(brush);
  if (captions.empty() && Designing()) {
    // The designer frames an indicator that has nothing to show.
    Pen pen;
    pen.color = colors::clWindowFrame;
    canvas.setPen(pen);
    canvas.rectangle(inner);
  }
  if (!captions.empty()) {
    // The background is filled only when there are captions to draw over it.
    canvas.fillRect(inner);
    const Rect client = ClientRect();
    // Caption bounds are in client coordinates and r may lie elsewhere. Example: r at (100,50) and
    // a client origin of (0,0) move a caption at (4,4) to (104,54), which is then clipped to r.
    const int dx = r0.Left - client.Left, dy = r0.Top - client.Top;
    for (TqnKBStaticControl* caption : captions)
      caption->PaintTo(canvas, caption->BoundsRect().offsetBy(dx, dy).intersected(r0));
  }
}

void TqnKBIndicator::SetScale(int scale) {
  TqnKBStaticControl::SetScale(scale);
  // Scale() is read after the base call, so the captions and bevels get the value the control
  // actually kept.
  for (TqnKBStaticControl* c : offCaption_->items()) c->SetScale(Scale());
  for (TqnKBStaticControl* c : onCaption_->items()) c->SetScale(Scale());
  offBevel_->SetScale(Scale());
  onBevel_->SetScale(Scale());
}

void TqnKBIndicator::ChangeScale(int multiplier, int divisor) {
  TqnKBStaticControl::ChangeScale(multiplier, divisor);
  // Captions are rescaled with the indicator so that their bounds follow its size.
  for (TqnKBStaticControl* c : offCaption_->items()) c->ChangeScale(multiplier, divisor);
  for (TqnKBStaticControl* c : onCaption_->items()) c->ChangeScale(multiplier, divisor);
}

void TqnKBIndicator::bindLike(TqnKBKeyboard& keyboard, const AnsiString& name, int indNo) {
  // The name is tried first; the number is tried only if no state was bound by name.
  SetIndState(keyboard.FindIndStateByName(name));
  if (!indState_) SetIndState(keyboard.FindIndStateByNo(indNo));
}

void TqnKBIndicator::Assign(const TPersistent& source) {
  if (&source == this) return;
  TqnKBStaticControl::Assign(source);
  auto* src = dynamic_cast<const TqnKBIndicator*>(&source);
  if (!src) return;

  // Components owned here and both lists are emptied, and the old binding is dropped, before the
  // source is cloned.
  DestroyComponents();
  offCaption_->Clear();
  onCaption_->Clear();
  SetIndState(nullptr);

  const AnsiString stateName = src->indState_ ? src->indState_->Name() : AnsiString();
  // The source's binding is recorded before anything else changes; -99 marks an unbound source.
  const int stateNo = src->indState_ ? src->indState_->IndNo() : -99;

  offBevel_->Assign(*src->offBevel_);
  offCaption_->CopyFrom(*src->offCaption_, this);
  onBevel_->Assign(*src->onBevel_);
  onCaption_->CopyFrom(*src->onCaption_, this);
  // Starts off, and the binding made below may then set the state to match.
  SetState(false);
  SetTransparent(src->Transparent());

  TqnKBKeyboard* keyboard = nullptr;
  // The keyboard is the first ancestor up the parent chain that is a TqnKBKeyboard.
  for (TWinControl* p = Parent(); p && !keyboard; p = p->Parent()) keyboard = dynamic_cast<TqnKBKeyboard*>(p);

  auto nameCaptions = [this](const UniqueNamer& namer) {
    std::vector<TqnKBStaticControl*> all = offCaption_->items();
    for (TqnKBStaticControl* c : onCaption_->items()) all.push_back(c);
    // A caption that cannot take the name keeps the one it has.
    for (TqnKBStaticControl* c : all) c->TrySetName(namer.MakeUniqueName(c->classInfo(), c, ""));
  };

  if (keyboard) {
    nameCaptions(*keyboard);
    bindLike(*keyboard, stateName, stateNo);
  } else {
    // Without a parent keyboard the owner chain decides how the captions are named and the state
    // is bound.
    bindOrNameAsCaption(nameCaptions, stateName, stateNo);
  }
  // Clones left unnamed (those of a key's caption or of a caption of a
  // caption) are named too: the streams find captions by name.
  offCaption_->NameUnnamed(*this);
  onCaption_->NameUnnamed(*this);
}

void TqnKBIndicator::bindOrNameAsCaption(const std::function<void(const UniqueNamer&)>& nameCaptions,
                                         const AnsiString& stateName, int stateNo) {
  // The first owner that is a prototype holder or a key decides; if there is neither, nothing is
  // named or bound.
  for (TComponent* o = Owner(); o; o = o->Owner()) {
    if (o->classInfo().inheritsFrom("TqnKBDefaults")) {
      // A prototype: its captions are named among the prototypes; no state.
      if (auto* namer = dynamic_cast<const UniqueNamer*>(o)) nameCaptions(*namer);
      return;
    }
    if (o->classInfo().inheritsFrom("TqnKBKey")) {
      // A caption of a key binds through the key's keyboard.
      if (auto* key = dynamic_cast<TqnKBControl*>(o))
        if (TqnKBKeyboard* kb = key->GetKeyboard()) bindLike(*kb, stateName, stateNo);
      return;
    }
  }
}

void TqnKBIndicator::readNames(TReader& reader, std::unique_ptr<std::vector<std::string>>& pending) {
  // The vector is created on first use, so reading the property twice appends the names.
  if (!pending) pending = std::make_unique<std::vector<std::string>>();
  reader.ReadListBegin();
  while (!reader.EndOfList()) pending->push_back(reader.ReadIdent());
  reader.ReadListEnd();
}

void TqnKBIndicator::DefineProperties(TFiler& filer) {
  TqnKBStaticControl::DefineProperties(filer);
  auto writer = [](TqnKBCaptionList& list) {
    return [&list](TWriter& w) {
      w.WriteListBegin();
      // Only names are written; the captions themselves go out as children through GetChildren.
      for (TqnKBStaticControl* c : list.items()) w.WriteNameInList(c->Name());
      w.WriteListEnd();
    };
  };
  filer.DefineProperty(
      "OffCaptionList", [this](TReader& r) { readNames(r, pendingOff_); }, writer(*offCaption_), true);
  filer.DefineProperty(
      "OnCaptionList", [this](TReader& r) { readNames(r, pendingOn_); }, writer(*onCaption_), true);
}

void TqnKBIndicator::GetChildren(const std::function<void(TComponent*)>& proc, TComponent*) {
  // Each caption this indicator owns is written once, even when both lists
  // hold it (the name lists restore both memberships); anything else in a
  // list, this indicator included, is no child of it.
  std::vector<TqnKBStaticControl*> written;
  // A caption in both lists is passed to proc once, on its first appearance.
  for (TqnKBCaptionList* list : {offCaption_.get(), onCaption_.get()})
    for (TqnKBStaticControl* c : list->items()) {
      if (c->Owner() != this || std::find(written.begin(), written.end(), c) != written.end()) continue;
      written.push_back(c);
      proc(c);
    }
}

void TqnKBIndicator::attachNamed(TqnKBIndicator& self, std::unique_ptr<std::vector<std::string>>& pending,
                                 TqnKBCaptionList& list) {
  if (!pending) return;
  // Moving the names out leaves pending null, so the names are attached once per read.
  auto names = std::move(pending);
  // The list read replaces the one held (an indicator read in place).
  list.Clear();
  for (const std::string& name : *names)
    if (auto* caption = dynamic_cast<TqnKBStaticControl*>(self.FindComponent(name))) list.Add(caption);
}

void TqnKBIndicator::Loaded() {
  attachNamed(*this, pendingOff_, *offCaption_);
  attachNamed(*this, pendingOn_, *onCaption_);
  // The lists are rebuilt before the base Loaded runs.
  TqnKBStaticControl::Loaded();
}

}  // namespace clavo::model
