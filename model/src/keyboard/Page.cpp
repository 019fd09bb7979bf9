/*
 * A page is a surface that a page control shows one at a time. Pages start hidden with a raised
 * bevel, and their Color is stored only when it is not taken from the parent. When a page is
 * destroyed it tells its parent page control to drop it: through forgetPage when the control
 * itself is being destroyed, and through pageDestroyed otherwise, which may switch to another
 * page. Activate asks the parent to show this page.
 */
#include "clavo/model/keyboard/Page.h"

#include "clavo/model/keyboard/PageControl.h"

namespace clavo::model {

const TypeInfo& typePageClass() {
  static const TypeInfo t = makeClassType("TqnKBPage", [] { return &TqnKBPage::staticClassInfo(); });
  return t;
}

const ClassInfo& TqnKBPage::staticClassInfo() {
  using P = TqnKBPage;
  static const ClassInfo info = ClassBuilder<P>("TqnKBPage", &TqnKBSurface::staticClassInfo())
                                    .creatable()
                                    .object("Bevel", typeBevelClass(), &P::Bevel, &P::SetBevel)
                                    .ordinal("Color", typeColor(), &P::GetColor, &P::SetColor)
                                    .defaultValue(colors::clWindow)
                                    .storedWhen([](const P& p) { return !p.ParentColor(); })
                                    .event("OnActivate", typeNotifyEvent(), &P::OnActivate)
                                    .event("OnButtonDown", typePosEvent(), &P::OnButtonDown)
                                    .event("OnButtonUp", typePosEvent(), &P::OnButtonUp)
                                    .event("OnDeactivate", typeNotifyEvent(), &P::OnDeactivate)
                                    .event("OnMouseEnter", typeNotifyEvent(), &P::OnMouseEnter)
                                    .event("OnMouseLeave", typeNotifyEvent(), &P::OnMouseLeave)
                                    .event("OnPointerMove", typePosEvent(), &P::OnPointerMove)
                                    .build();
  return info;
}

TqnKBPage::TqnKBPage(TComponent* owner) : TqnKBSurface(owner) {
  // Hidden until the page control makes it the active page.
  SetVisible(false);
  Bevel()->SetOuter(bvRaised);
}

TqnKBPage::~TqnKBPage() {
  // Only a parent that is a page control is told; a page parented elsewhere notifies no one here.
  if (auto* pageControl = dynamic_cast<TqnKBPageControl*>(Parent())) {
    // While the whole keyboard is torn down no page switching happens.
    if (pageControl->hasState(csDestroying))
      pageControl->forgetPage(this);
    else
      pageControl->pageDestroyed(this);
  }
}

void TqnKBPage::Activate() {
  // Outside a page control this does nothing. Inside one, the switch can still be vetoed by
  // OnPageChanging.
  if (auto* pageControl = dynamic_cast<TqnKBPageControl*>(Parent())) pageControl->SetActivePage(this);
}

}  // namespace clavo::model
