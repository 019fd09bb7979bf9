/*
 * A movable surface with a raised bevel, registered with Bevel and pointer events. Its Color is
 * stored only when not taken from the parent. On loading it runs Resized before the base class's
 * Loaded, so its size-dependent layout follows the loaded geometry.
 */
#include "clavo/model/keyboard/Panel.h"

namespace clavo::model {

const ClassInfo& TqnKBPanel::staticClassInfo() {
  using P = TqnKBPanel;
  static const ClassInfo info = ClassBuilder<P>("TqnKBPanel", &TqnKBMoveableSurface::staticClassInfo())
                                    .creatable()
                                    .object("Bevel", typeBevelClass(), &P::Bevel, &P::SetBevel)
                                    .ordinal("Color", typeColor(), &P::GetColor, &P::SetColor)
                                    .defaultValue(colors::clWindow)
                                    .storedWhen([](const P& p) { return !p.ParentColor(); })
                                    .event("OnButtonDown", typePosEvent(), &P::OnButtonDown)
                                    .event("OnButtonUp", typePosEvent(), &P::OnButtonUp)
                                    .event("OnMouseEnter", typeNotifyEvent(), &P::OnMouseEnter)
                                    .event("OnMouseLeave", typeNotifyEvent(), &P::OnMouseLeave)
                                    .event("OnPointerMove", typePosEvent(), &P::OnPointerMove)
                                    .build();
  return info;
}

TqnKBPanel::TqnKBPanel(TComponent* owner) : TqnKBMoveableSurface(owner) { Bevel()->SetOuter(bvRaised); }

void TqnKBPanel::Loaded() {
  Resized();
  TqnKBMoveableSurface::Loaded();
}

}  // namespace clavo::model
