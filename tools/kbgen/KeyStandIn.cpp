/*
 * Provides a key class registered under the name TqnKBKey, so that streams naming that class build
 * a TStandInKey with the same published properties and events. Each key owns its caption list, its
 * released and pressed bevels, its background picture and its keystrokes. While reading,
 * CaptionList collects caption names, because the named components may not exist yet. Loaded then
 * resolves those names, compiles the keystrokes and hands on to TqnKBControl. RegisterKeyStandIn
 * has to run before a stream naming the class is read.
 */
#include "KeyStandIn.h"

#include "clavo/model/core/ClassRegistry.h"
#include "clavo/model/keyboard/Image.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/model/keyboard/StaticControl.h"
#include "clavo/model/stream/Filer.h"

namespace clavo::kbgen {

namespace {
// The names map to ordinals 0 and 1, which the KeyType accessors cast to and from TKeytype.
const TypeInfo& typeKeytype() {
  static const TypeInfo t = makeEnumType("TKeytype", {"ktNormal", "ktShift"});
  return t;
}
// The class information is looked up only when the type is first used.
const TypeInfo& typePicture() {
  static const TypeInfo t = makeClassType("TPicture", [] { return &TPicture::staticClassInfo(); });
  return t;
}
}  // namespace

const ClassInfo& TStandInKey::staticClassInfo() {
  using K = TStandInKey;
  // Built once on first call. Color defaults to clWindow and is written only while ParentColor is
  // off. The boolean setters take any non-zero value as true.
  static const ClassInfo info =
      ClassBuilder<K>("TqnKBKey", &TqnKBControl::staticClassInfo())
          .creatable()
          .object("Background", typePicture(), &K::Background, &K::SetBackground)
          .boolean(
              "CloseKeyboard", [](const K& k) { return k.CloseKeyboard; },
              [](K& k, int64_t v) { k.CloseKeyboard = v != 0; })
          .object("ClosePage", typePageControlClass(), &K::ClosePage, &K::SetClosePage)
          .ordinal("Color", typeColor(), &K::GetColor, &K::SetColor)
          .defaultValue(colors::clWindow)
          .storedWhen([](const K& k) { return !k.ParentColor(); })
          .ordinal(
              "KeyType", typeKeytype(), [](const K& k) { return int(k.KeyType); },
              [](K& k, int64_t v) { k.KeyType = TKeytype(v); })
          .boolean(
              "MoveKeyboard", [](const K& k) { return k.MoveKeyboard; },
              [](K& k, int64_t v) { k.MoveKeyboard = v != 0; })
          .object("PressedBevel", typeBevelClass(), &K::PressedBevel, &K::SetPressedBevel)
          .integer(
              "PressedOffsetX", [](const K& k) { return k.PressedOffsetX; },
              [](K& k, int64_t v) { k.PressedOffsetX = int(v); })
          .integer(
              "PressedOffsetY", [](const K& k) { return k.PressedOffsetY; },
              [](K& k, int64_t v) { k.PressedOffsetY = int(v); })
          .object("ReleasedBevel", typeBevelClass(), &K::ReleasedBevel, &K::SetReleasedBevel)
          .boolean(
              "Repeating", [](const K& k) { return k.Repeating; }, [](K& k, int64_t v) { k.Repeating = v != 0; })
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

// The bevels start raised and lowered, both 2 wide. Each is tied to this key and given its scale
// at construction.
TStandInKey::TStandInKey(TComponent* owner)
    : TqnKBControl(owner),
      caption_(std::make_unique<TqnKBCaptionList>()),
      releasedBevel_(std::make_unique<TqnKBBevel>()),
      pressedBevel_(std::make_unique<TqnKBBevel>()),
      background_(std::make_unique<TPicture>()),
      keystrokes_(std::make_unique<TqnKBKeystrokes>()) {
  releasedBevel_->SetOuter(bvRaised);
  releasedBevel_->SetOuterWidth(2);
  pressedBevel_->SetOuter(bvLowered);
  pressedBevel_->SetOuterWidth(2);
  for (TqnKBBevel* b : {releasedBevel_.get(), pressedBevel_.get()}) {
    b->SetControl(this);
    b->SetScale(Scale());
  }
}

TStandInKey::~TStandInKey() = default;

// The key keeps its own picture and never takes p's; null clears it, and passing the key's own
// picture does nothing.
void TStandInKey::SetBackground(TPicture* p) {
  if (p == background_.get()) return;
  if (p)
    background_->Assign(*p);
  else
    background_->Clear();
}

// Unlike SetBackground, a null bevel is ignored and leaves the current one as it is.
void TStandInKey::SetPressedBevel(TqnKBBevel* b) {
  if (b && b != pressedBevel_.get()) pressedBevel_->Assign(*b);
}

void TStandInKey::SetReleasedBevel(TqnKBBevel* b) {
  if (b && b != releasedBevel_.get()) releasedBevel_->Assign(*b);
}

// CaptionList is written as the names of the caption controls and read back as names. The
// components they name are looked up only in Loaded.
void TStandInKey::DefineProperties(TFiler& filer) {
  TqnKBControl::DefineProperties(filer);
  filer.DefineProperty(
      "CaptionList",
      [this](TReader& r) {
        if (!pendingCaptions_) pendingCaptions_ = std::make_unique<std::vector<std::string>>();
        r.ReadListBegin();
        while (!r.EndOfList()) pendingCaptions_->push_back(r.ReadIdent());
        r.ReadListEnd();
      },
      [this](TWriter& w) {
        w.WriteListBegin();
        for (TqnKBStaticControl* c : caption_->items()) w.WriteIdent(c->Name());
        w.WriteListEnd();
      },
      true);
  filer.DefineProperty(
      "KeystrokeList", [this](TReader& r) { keystrokes_->ReadKeystrokeList(r); },
      [this](TWriter& w) { keystrokes_->WriteKeystrokeList(w); }, true);
}

// Only captions owned by this key are reported; captions owned elsewhere in the list are left out.
void TStandInKey::GetChildren(const std::function<void(TComponent*)>& proc, TComponent*) {
  for (TqnKBStaticControl* c : caption_->items())
    if (c->Owner() == this) proc(c);
}

// The pending names are moved out, so a second Loaded adds nothing again. Names that find no
// component, or one that is not a static control, are skipped. Captions and keystrokes are settled
// before TqnKBControl::Loaded runs.
void TStandInKey::Loaded() {
  if (pendingCaptions_) {
    auto names = std::move(pendingCaptions_);
    for (const std::string& name : *names)
      if (auto* c = dynamic_cast<TqnKBStaticControl*>(FindComponent(name))) caption_->Add(c);
  }
  keystrokes_->Compile();
  TqnKBControl::Loaded();
}

void TStandInKey::Assign(const TPersistent& source) {
  if (&source == this) return;
  TqnKBControl::Assign(source);
  auto* src = dynamic_cast<const TStandInKey*>(&source);
  if (!src) return;
  DestroyComponents();
  caption_->Clear();
  background_->Assign(*src->background_);
  caption_->CopyFrom(*src->caption_, this);
  CloseKeyboard = src->CloseKeyboard;
  SetClosePage(src->ClosePage());
  keystrokes_->Assign(*src->keystrokes_);
  KeyType = src->KeyType;
  MoveKeyboard = src->MoveKeyboard;
  pressedBevel_->Assign(*src->pressedBevel_);
  PressedOffsetX = src->PressedOffsetX;
  PressedOffsetY = src->PressedOffsetY;
  releasedBevel_->Assign(*src->releasedBevel_);
  Repeating = src->Repeating;
  SetTransparent(src->Transparent());
}

void RegisterKeyStandIn() { RegisterClass(TStandInKey::staticClassInfo()); }

}  // namespace clavo::kbgen
