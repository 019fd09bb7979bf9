/*
 * Base class for non-container keyboard controls, with a color, pointer events and an owned bevel.
 * The bevel's scale follows the control's scale. SetBevel copies values into the owned bevel, and
 * a null bevel restores its defaults.
 */
#include "clavo/model/keyboard/StaticControl.h"

namespace clavo::model {

const ClassInfo& TqnKBStaticControl::staticClassInfo() {
  using S = TqnKBStaticControl;
  static const ClassInfo info = ClassBuilder<S>("TqnKBStaticControl", &TqnKBControl::staticClassInfo())
                                    .creatable()
                                    .ordinal("Color", typeColor(), &S::GetColor, &S::SetColor)
                                    .defaultValue(colors::clWindow)
                                    .storedWhen([](const S& s) { return !s.ParentColor(); })
                                    .event("OnButtonDown", typePosEvent(), &S::OnButtonDown)
                                    .event("OnButtonUp", typePosEvent(), &S::OnButtonUp)
                                    .event("OnMouseEnter", typeNotifyEvent(), &S::OnMouseEnter)
                                    .event("OnMouseLeave", typeNotifyEvent(), &S::OnMouseLeave)
                                    .event("OnPointerMove", typePosEvent(), &S::OnPointerMove)
                                    .build();
  return info;
}

TqnKBStaticControl::TqnKBStaticControl(TComponent* owner)
    : TqnKBControl(owner), bevel_(std::make_unique<TqnKBBevel>()) {
  bevel_->SetControl(this);
  // The bevel starts at the scale the control has when constructed.
  bevel_->SetScale(Scale());
}

TqnKBStaticControl::~TqnKBStaticControl() = default;

void TqnKBStaticControl::SetBevel(TqnKBBevel* bevel) {
  // The control's own bevel, or null, is handled without reassigning the pointer; the owned bevel
  // is never replaced.
  if (bevel == bevel_.get()) return;
  if (bevel)
    bevel_->Assign(*bevel);
  else
    bevel_->SetDefaults();
  Invalidate();
}

void TqnKBStaticControl::SetScale(int scale) {
  TqnKBControl::SetScale(scale);
  // Reads back Scale() after the base call, so the bevel gets whatever scale the control ended up
  // with.
  bevel_->SetScale(Scale());
}

}  // namespace clavo::model
