/*
 * A clickable key that draws itself with released and pressed bevels, a background picture and a
 * list of captions, and that carries a tree of keystrokes. A mouse press and release on the key
 * drive its key state, and a release inside the key runs Execute, which plays the sound, sends the
 * keystrokes or toggles the latch of a shift-type key, and then goes back a page, selects a page,
 * closes or moves the keyboard. A repeating key instead sends its first keystroke as a held repeat
 * through the keyboard's Sender, from the press to the release. The setters keep the actions from
 * conflicting, and the captions and keystrokes are streamed as defined properties, resolved and
 * compiled in Loaded.
 */
#include "clavo/model/keyboard/Key.h"

#include <algorithm>

#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/Scaling.h"
#include "clavo/model/keyboard/StaticControl.h"
#include "clavo/model/stream/Filer.h"
#include "clavo/platform/Error.h"

namespace clavo::model {

namespace {
// File-local helpers that give the class info the type descriptors for the picture and keystroke
// properties.
const TypeInfo& typePictureClass() {
  static const TypeInfo t = makeClassType("TPicture", [] { return &TPicture::staticClassInfo(); });
  return t;
}
const TypeInfo& typeKeystrokesClass() {
  static const TypeInfo t = makeClassType("TqnKBKeystrokes", [] { return &TqnKBKeystrokes::staticClassInfo(); });
  return t;
}
}  // namespace

const TypeInfo& typeKeytype() {
  // Enum names in value order; the streams read and write these names.
  static const TypeInfo t = makeEnumType("TKeytype", {"ktNormal", "ktShift"});
  return t;
}

const TypeInfo& typeKeyState() {
  static const TypeInfo t = makeEnumType("TKeyState", {"ksReleased", "ksPressed"});
  return t;
}

const ClassInfo& TqnKBKey::staticClassInfo() {
  using K = TqnKBKey;
  static const ClassInfo info = ClassBuilder<K>("TqnKBKey", &TqnKBControl::staticClassInfo())
                                    .creatable()
                                    .object("Background", typePictureClass(), &K::Background, &K::SetBackground)
                                    .object("Caption", typeCaptionListClass(), &K::Caption, &K::SetCaption)
                                    .boolean("CloseKeyboard", &K::CloseKeyboard, &K::SetCloseKeyboard)
                                    .object("ClosePage", typePageControlClass(), &K::ClosePage, &K::SetClosePage)
                                    .ordinal("Color", typeColor(), &K::GetColor, &K::SetColor)
                                    .defaultValue(colors::clWindow)
                                    .storedWhen([](const K& k) { return !k.ParentColor(); })
                                    .ordinal("KeyState", typeKeyState(), &K::KeyState, &K::SetKeyState)
                                    .storedNever()
                                    .object("Keystrokes", typeKeystrokesClass(), &K::Keystrokes, &K::SetKeystrokes)
                                    .ordinal("KeyType", typeKeytype(), &K::KeyType, &K::SetKeyType)
                                    .boolean("MoveKeyboard", &K::MoveKeyboard, &K::SetMoveKeyboard)
                                    .object("PressedBevel", typeBevelClass(), &K::PressedBevel, &K::SetPressedBevel)
                                    .integer("PressedOffsetX", &K::PressedOffsetX, &K::SetPressedOffsetX)
                                    .integer("PressedOffsetY", &K::PressedOffsetY, &K::SetPressedOffsetY)
                                    .object("ReleasedBevel", typeBevelClass(), &K::ReleasedBevel, &K::SetReleasedBevel)
                                    .boolean("Repeating", &K::Repeating, &K::SetRepeating)
                                    .object("SelectPage", typePageClass(), &K::SelectPage, &K::SetSelectPage)
                                    .boolean("Transparent", &K::Transparent, &K::SetTransparent)
                                    .event("OnButtonDown", typePosEvent(), &K::OnButtonDown)
                                    .event("OnButtonUp", typePosEvent(), &K::OnButtonUp)
                                    .event("OnKeyPressed", typeNotifyEvent(), &K::OnKeyPressed)
                                    .event("OnKeyReleased", typeNotifyEvent(), &K::OnKeyReleased)
                                    .event("OnMouseEnter", typeNotifyEvent(), &K::OnMouseEnter)
                                    .event("OnMouseLeave", typeNotifyEvent(), &K::OnMouseLeave)
                                    .event("OnPointerMove", typePosEvent(), &K::OnPointerMove)
                                    .build();
  return info;
}

TqnKBKey::TqnKBKey(TComponent* owner)
    : TqnKBControl(owner),
      caption_(std::make_unique<TqnKBCaptionList>()),
      releasedBevel_(std::make_unique<TqnKBBevel>()),
      pressedBevel_(std::make_unique<TqnKBBevel>()),
      background_(std::make_unique<TPicture>()),
      keystrokes_(std::make_unique<TqnKBKeystrokes>()) {
  // The released bevel is raised and the pressed one lowered, both with an outer width of 2, so a
  // press looks sunk.
  releasedBevel_->SetOuter(bvRaised);
  releasedBevel_->SetOuterWidth(2);
  pressedBevel_->SetOuter(bvLowered);
  pressedBevel_->SetOuterWidth(2);
  for (TqnKBBevel* b : {releasedBevel_.get(), pressedBevel_.get()}) {
    b->SetControl(this);
    b->SetScale(Scale());
  }
  // A picture change drops the cached graphic so that the next paint decodes it again.
  background_->OnChange = [this] { BackgroundChanged(); };
}

TqnKBKey::~TqnKBKey() {
  // Whatever the keyboard holds down for this key is let go while the key's
  // records still exist.
  if (TqnKBKeyboard* keyboard = heldBy_.get()) keyboard->Sender().KeyDestroyed(*this);
  background_->OnChange = nullptr;
}

// ---- properties ----

void TqnKBKey::SetCaption(TqnKBCaptionList* list) {
  // Null or the key's own list is ignored; the clones are owned by this key.
  if (!list || list == caption_.get()) return;
  caption_->CopyFrom(*list, this);
  caption_->NameUnnamed(*this);
  Invalidate();
}

void TqnKBKey::SetReleasedBevel(TqnKBBevel* bevel) {
  if (bevel == releasedBevel_.get()) return;
  if (bevel)
    releasedBevel_->Assign(*bevel);
  else
    releasedBevel_->SetDefaults();
  Invalidate();
}

void TqnKBKey::SetPressedBevel(TqnKBBevel* bevel) {
  if (bevel == pressedBevel_.get()) return;
  if (bevel)
    pressedBevel_->Assign(*bevel);
  else
    pressedBevel_->SetDefaults();
  Invalidate();
}

void TqnKBKey::SetPressedOffsetX(int value) {
  if (value == pressedOffsetX_) return;
  pressedOffsetX_ = value;
  Invalidate();
}

void TqnKBKey::SetPressedOffsetY(int value) {
  if (value == pressedOffsetY_) return;
  pressedOffsetY_ = value;
  Invalidate();
}

void TqnKBKey::SetBackground(TPicture* picture) {
  if (picture == background_.get()) return;
  if (picture)
    background_->Assign(*picture);
  else
    background_->Clear();
  Invalidate();
}

void TqnKBKey::SetKeystrokes(TqnKBKeystrokes* keystrokes) {
  if (keystrokes == keystrokes_.get()) return;
  if (keystrokes)
    keystrokes_->Assign(*keystrokes);
  else
    keystrokes_->Clear();
  // A tree with more than one node cannot be held down, so repeating is turned off. Example:
  // NodeCount 2 clears repeating_.
  if (keystrokes_->NodeCount() > 1) repeating_ = false;
}

// The actions exclude one another: closing and moving stand alone, going
// back and selecting a page may combine, and only a key without another
// action repeats.
void TqnKBKey::SetCloseKeyboard(bool value) {
  if (value == closeKeyboard_) return;
  // Turning an action off clears nothing else; only turning it on clears the actions it excludes.
  closeKeyboard_ = value;
  if (!value) return;
  closePage_ = nullptr;
  moveKeyboard_ = false;
  selectPage_ = nullptr;
  repeating_ = false;
}

void TqnKBKey::SetMoveKeyboard(bool value) {
  if (value == moveKeyboard_) return;
  moveKeyboard_ = value;
  if (!value) return;
  closeKeyboard_ = false;
  closePage_ = nullptr;
  selectPage_ = nullptr;
  repeating_ = false;
}

void TqnKBKey::SetClosePage(TqnKBPageControl* pageControl) {
  if (pageControl == closePage_.get()) return;
  closePage_ = pageControl;
  if (!pageControl) return;
  closeKeyboard_ = false;
  moveKeyboard_ = false;
  repeating_ = false;
}

void TqnKBKey::SetSelectPage(TqnKBPage* page) {
  if (page == selectPage_.get()) return;
  selectPage_ = page;
  if (!page) return;
  closeKeyboard_ = false;
  moveKeyboard_ = false;
}

void TqnKBKey::SetRepeating(bool value) {
  if (value == repeating_) return;
  if (value) {
    // Only an empty tree or a single stroke can be held down and repeated.
    const TqnKBKeyNode* head = keystrokes_->Head();
    // A head with a child or a following node means more than one stroke, and the request is
    // ignored, leaving repeating off.
    if (head && (head->Child() || head->Next())) return;
  }
  repeating_ = value;
  if (!value) return;
  closeKeyboard_ = false;
  closePage_ = nullptr;
  moveKeyboard_ = false;
  selectPage_ = nullptr;
}

// ---- state and clicks ----

const InputRecord* TqnKBKey::firstRecord() const {
  const InputRecords& inputs = keystrokes_->Inputs();
  // Null when the keystrokes have no input records, which keeps the repeat paths from running.
  return inputs.empty() ? nullptr : &inputs.front();
}

void TqnKBKey::SetKeyState(TKeyState state) {
  if (state == keyState_) return;
  keyState_ = state;
  // Each real change repaints and then runs the press or release actions, which may call handlers.
  Invalidate();
  if (state == ksReleased)
    DoKeyReleased();
  else
    DoKeyPressed();
}

void TqnKBKey::DoKeyPressed() {
  WeakRef<TqnKBKey> self(this);
  // The repeat path needs the repeating flag, a first record and a keyboard; otherwise only
  // OnKeyPressed runs.
  if (repeating_ && firstRecord()) {
    if (TqnKBKeyboard* keyboard = GetKeyboard()) {
      // The record is copied, so later calls do not depend on the keystroke list still holding it.
      const InputRecord first = *firstRecord();
      heldBy_ = keyboard;
      WeakRef<TqnKBKeyboard> kb(keyboard);
      // A normal key presses the held keys before the repeat starts; a shift-type key does not.
      if (keyType_ == ktNormal) keyboard->Sender().PressHeldKeys(true);
      // kb becomes null if the earlier call destroyed the keyboard.
      if (kb) kb->Sender().StartRepeat(first);
    }
  }
  if (self) OnKeyPressed(this);
}

void TqnKBKey::DoKeyReleased() {
  WeakRef<TqnKBKey> self(this);
  if (repeating_ && firstRecord()) {
    if (TqnKBKeyboard* keyboard = GetKeyboard()) {
      const InputRecord first = *firstRecord();
      const bool normal = keyType_ == ktNormal;
      WeakRef<TqnKBKeyboard> kb(keyboard);
      // Release mirrors the press: key up for the first record, then, for a normal key only, the
      // held keys are lifted and released.
      keyboard->Sender().SendKeyUp(first);
      if (normal && kb) kb->Sender().PressHeldKeys(false);
      if (normal && kb) kb->Sender().ReleaseHeldKeys();
    }
  }
  if (self) OnKeyReleased(this);
}

void TqnKBKey::SetLatched(bool value) {
  if (value == latched_) return;
  latched_ = value;
  WeakRef<TqnKBKey> self(this);
  // The key state follows the latch, and its handlers may free the key, hence the check after it.
  SetKeyState(value ? ksPressed : ksReleased);
  if (!self) return;
  TqnKBKeyboard* keyboard = GetKeyboard();
  if (!keyboard) return;
  // The keyboard's sender keeps latched keys in its held list.
  if (value)
    keyboard->Sender().AddHeldKey(this);
  else
    keyboard->Sender().RemoveHeldKey(this);
}

// Clears the latch and the held keyboard with no handlers and no sender calls; only a repaint
// happens.
void TqnKBKey::ForgetLatch() {
  latched_ = false;
  heldBy_ = nullptr;
  if (keyState_ != ksReleased) {
    keyState_ = ksReleased;
    Invalidate();
  }
}

void TqnKBKey::Execute() {
  TqnKBKeyboard* keyboard = GetKeyboard();
  if (!keyboard) return;
  WeakRef<TqnKBKey> self(this);
  WeakRef<TqnKBKeyboard> kb(keyboard);
  // Every action except closing the keyboard plays the key sound.
  if (!closeKeyboard_) keyboard->Sender().PlayKeySound();
  // A shift-type key toggles its latch instead of sending keystrokes.
  if (keyType_ == ktShift)
    SetLatched(!latched_);
  else
    keyboard->Sender().SendKeystrokes(*keystrokes_);
  // Unlatching runs event handlers, which may free this key or the keyboard.
  if (!self) return;
  // Going back runs before the other actions, so it can combine with selecting a page.
  if (TqnKBPageControl* pageControl = closePage_.get()) pageControl->GoBack();
  if (!self) return;
  // Selecting a page takes precedence over closing or moving the keyboard.
  if (TqnKBPage* page = selectPage_.get()) {
    page->Activate();
  } else if (closeKeyboard_) {
    if (kb && kb->HasHost()) kb->Host().Close();
  } else if (moveKeyboard_) {
    if (kb && kb->HasHost()) kb->Host().SetPosition(kpAnywhere);
  }
}

// ---- mouse ----

void TqnKBKey::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // A click in the designer neither presses, latches, sends nor acts.
  if (Designing()) return TqnKBControl::MouseDown(button, shift, x, y);
  WeakRef<TqnKBKey> self(this);
  TqnKBControl::MouseDown(button, shift, x, y);
  if (!self || button != TMouseButton::mbLeft) return;
  // A latched key shows released while it is held down, previewing the unlatch that a release
  // would make.
  SetKeyState(latched_ ? ksReleased : ksPressed);
  if (!self) return;
  Invalidate();
  // Marks a press that began on this key, so a later move or release on it is handled.
  tracking_ = true;
}

void TqnKBKey::MouseMove(TShiftState shift, int x, int y) {
  // A click in the designer neither presses, latches, sends nor acts.
  if (Designing()) return TqnKBControl::MouseMove(shift, x, y);
  WeakRef<TqnKBKey> self(this);
  TqnKBControl::MouseMove(shift, x, y);
  // A repeating key keeps the look it got on the press while the mouse is dragged.
  if (!self || !tracking_ || repeating_) return;
  // Dragged off the key it shows what a release there would leave.
  const bool inside = ClientRect().contains({x, y});
  // Example: an unlatched key shows pressed inside and released outside; a latched key shows the
  // reverse.
  const TKeyState shown = (inside != latched_) ? ksPressed : ksReleased;
  if (shown == keyState_) return;
  keyState_ = shown;
  Invalidate();
}

void TqnKBKey::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // A click in the designer neither presses, latches, sends nor acts.
  if (Designing()) return TqnKBControl::MouseUp(button, shift, x, y);
  WeakRef<TqnKBKey> self(this);
  TqnKBControl::MouseUp(button, shift, x, y);
  if (!self || !tracking_) return;
  tracking_ = false;
  // A repeating shift key latches according to the state currently shown; any other key returns to
  // the state its latch implies.
  if (repeating_ && keyType_ == ktShift)
    SetLatched(keyState_ == ksPressed);
  else
    SetKeyState(latched_ ? ksPressed : ksReleased);
  if (!self) return;
  // A repeating key has already acted on the press and release, so only a non-repeating release
  // inside the key executes.
  if (ClientRect().contains({x, y}) && !repeating_) {
    Invalidate();
    Execute();
  }
}

// ---- painting and scale ----

void TqnKBKey::BackgroundChanged() {
  graphicCache_.reset();
  Invalidate();
}

const Graphic& TqnKBKey::backgroundGraphic() const {
  // The graphic is built once and kept until BackgroundChanged resets the cache; an empty or
  // unreadable picture leaves an empty graphic.
  if (!graphicCache_) {
    graphicCache_ = std::make_unique<Graphic>();
    // A graphic whose bytes cannot be read draws nothing.
    if (!background_->Empty())
      if (std::optional<Graphic> read = Graphic::tryFromPictureData(background_->DataBytes()))
        *graphicCache_ = std::move(*read);
  }
  return *graphicCache_;
}

void TqnKBKey::PaintTo(Canvas& canvas, const Rect& r) {
  const bool pressed = keyState_ == ksPressed;
  Rect inner = r;
  (pressed ? pressedBevel_ : releasedBevel_)->Draw(canvas, inner);
  // A pressed key is filled with a checker pattern of its colour and the highlight colour.
  canvas.setBrush(pressed ? Brush::checker(GetColor(), colors::clBtnHighlight) : Brush::solid(GetColor()));
  canvas.fillRect(inner);
  const int dx = pressed ? pressedOffsetX_ : 0;
  const int dy = pressed ? pressedOffsetY_ : 0;
  // Only the top-left corner moves, so the picture and captions shift by the pressed offset; the
  // sum is clamped so it cannot overflow an int.
  inner.Left = clampToInt(int64_t(inner.Left) + dx);
  inner.Top = clampToInt(int64_t(inner.Top) + dy);
  canvas.setCopyMode(Transparent() ? CopyMode::SrcAnd : CopyMode::SrcCopy);
  // The key's Transparent is the graphic's own transparency flag: the
  // picture's transparent colour is cut out.
  Graphic graphic = backgroundGraphic();
  graphic.setTransparent(Transparent());
  if (graphic.kind() != GraphicKind::None) canvas.stretchDraw(inner, graphic);
  // Captions are placed in client coordinates; r may lie elsewhere.
  const Rect client = ClientRect();
  for (TqnKBStaticControl* caption : caption_->items())
    caption->PaintTo(canvas, caption->BoundsRect().offsetBy(r.Left - client.Left + dx, r.Top - client.Top + dy));
}

void TqnKBKey::SetScale(int scale) {
  TqnKBControl::SetScale(scale);
  // Scale() is read after the base call, so the captions and bevels use the value the key kept.
  for (TqnKBStaticControl* c : caption_->items()) c->SetScale(Scale());
  releasedBevel_->SetScale(Scale());
  pressedBevel_->SetScale(Scale());
}

void TqnKBKey::ChangeScale(int multiplier, int divisor) {
  TqnKBControl::ChangeScale(multiplier, divisor);
  for (TqnKBStaticControl* c : caption_->items()) c->ChangeScale(multiplier, divisor);
}

// ---- copying ----

void TqnKBKey::Assign(const TPersistent& source) {
  if (&source == this) return;
  TqnKBControl::Assign(source);
  auto* src = dynamic_cast<const TqnKBKey*>(&source);
  if (!src) return;

  // Components owned here are destroyed and the caption list emptied before the source's captions
  // are cloned in.
  DestroyComponents();
  caption_->Clear();
  background_->Assign(*src->background_);
  caption_->CopyFrom(*src->caption_, this);
  // Each setter clears the actions it excludes. Example: a source with CloseKeyboard on clears
  // closePage_, and its null ClosePage then changes nothing.
  SetCloseKeyboard(src->closeKeyboard_);
  SetClosePage(src->ClosePage());
  // Going through SetKeyState runs the press or release actions and handlers for the copied state.
  SetKeyState(src->keyState_);
  keystrokes_->Assign(*src->keystrokes_);
  SetKeyType(src->keyType_);
  SetMoveKeyboard(src->moveKeyboard_);
  pressedBevel_->Assign(*src->pressedBevel_);
  SetPressedOffsetX(src->pressedOffsetX_);
  SetPressedOffsetY(src->pressedOffsetY_);
  releasedBevel_->Assign(*src->releasedBevel_);
  // Repeating comes after the keystrokes, so its single-stroke check sees the copied tree.
  SetRepeating(src->repeating_);

  // Without a keyboard, or when no page of that name is found deep in it, the select page stays as
  // the setters left it.
  TqnKBKeyboard* keyboard = GetKeyboard();
  // The page is looked up by name so that a key copied from another
  // keyboard selects this keyboard's page of that name.
  if (keyboard && src->SelectPage())
    if (auto* page = dynamic_cast<TqnKBPage*>(keyboard->FindComponentDeep(src->SelectPage()->Name())))
      SetSelectPage(page);
  SetTransparent(src->Transparent());
  // The clones, all unnamed, take names unique in the keyboard.
  caption_->NameUnnamed(*this);
}

// ---- streaming ----

void TqnKBKey::ReadCaptionList(TReader& reader) {
  // The names wait until Loaded, when the captions they refer to exist as components.
  if (!pendingCaptionNames_) pendingCaptionNames_ = std::make_unique<std::vector<std::string>>();
  reader.ReadListBegin();
  while (!reader.EndOfList()) pendingCaptionNames_->push_back(reader.ReadIdent());
  reader.ReadListEnd();
}

void TqnKBKey::WriteCaptionList(TWriter& writer) const {
  writer.WriteListBegin();
  // Only names are written; GetChildren writes the owned captions themselves.
  for (TqnKBStaticControl* c : caption_->items()) writer.WriteNameInList(c->Name());
  writer.WriteListEnd();
}

void TqnKBKey::ReadKeystrokeList(TReader& reader) { keystrokes_->ReadKeystrokeList(reader); }

void TqnKBKey::WriteKeystrokeList(TWriter& writer) const { keystrokes_->WriteKeystrokeList(writer); }

void TqnKBKey::DefineProperties(TFiler& filer) {
  TqnKBControl::DefineProperties(filer);
  filer.DefineProperty(
      "CaptionList", [this](TReader& r) { ReadCaptionList(r); }, [this](TWriter& w) { WriteCaptionList(w); }, true);
  filer.DefineProperty(
      "KeystrokeList", [this](TReader& r) { ReadKeystrokeList(r); }, [this](TWriter& w) { WriteKeystrokeList(w); },
      true);
}

void TqnKBKey::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  // Base children come first, then each owned caption once; captions owned elsewhere are left to
  // their owners.
  TqnKBControl::GetChildren(proc, root);
  // Only captions this key owns can be read back as its children.
  std::vector<TqnKBStaticControl*> written;
  for (TqnKBStaticControl* c : caption_->items()) {
    if (c->Owner() != this || std::find(written.begin(), written.end(), c) != written.end()) continue;
    written.push_back(c);
    proc(c);
  }
}

void TqnKBKey::Loaded() {
  if (pendingCaptionNames_) {
    // Moving the names out means they are resolved once per read.
    auto names = std::move(pendingCaptionNames_);
    // The list read replaces the one held (a key read in place keeps its
    // captions as components, not their old list).
    caption_->Clear();
    for (const std::string& name : *names)
      if (auto* caption = dynamic_cast<TqnKBStaticControl*>(FindComponent(name))) caption_->Add(caption);
  }
  // The keystrokes are compiled once the whole key has been read.
  keystrokes_->Compile();
  TqnKBControl::Loaded();
}

}  // namespace clavo::model
