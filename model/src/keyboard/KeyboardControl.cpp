/*
 * Gives keyboard elements a base graphic control: its published properties, starting state,
 * scaling, painting and copying, plus a helper that maps a point from a control to one of its
 * ancestors. The inherited Left, Top, Width, Height and Cursor are republished but never stored,
 * so a stream carries a control's place and size only through pLeft, pTop, sHeight and sWidth.
 * Each of those four is held and checked by the matching geometry rule. Paint draws the body
 * through PaintTo, then grab handles, which appear only while designing. GetKeyboard finds the
 * keyboard an element belongs to by walking its owners.
 */
#include "clavo/model/keyboard/KeyboardControl.h"

#include "clavo/model/keyboard/EventBindingHost.h"
#include "clavo/model/keyboard/GeometryRule.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/Scaling.h"
#include "clavo/model/keyboard/UniqueNames.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"

namespace clavo::model {

const ClassInfo& TqnKBControl::staticClassInfo() {
  using C = TqnKBControl;
  static const ClassInfo info = ClassBuilder<C>("TqnKBControl", &TGraphicControl::staticClassInfo())
                                    .creatable()
                                    .republish("Left")
                                    .storedNever()
                                    .republish("Top")
                                    .storedNever()
                                    .republish("Width")
                                    .storedNever()
                                    .republish("Height")
                                    .storedNever()
                                    .republish("Cursor")
                                    .storedNever()
                                    .integer("pLeft", &C::pLeft, &C::SetpLeft)
                                    .ruledBy(holdLeft<C>, checkBy<holdLeft<C>, C>)
                                    .integer("pTop", &C::pTop, &C::SetpTop)
                                    .ruledBy(holdTop<C>, checkBy<holdTop<C>, C>)
                                    .integer("sHeight", &C::sHeight, &C::SetsHeight)
                                    .ruledBy(holdHeight<C>, checkBy<holdHeight<C>, C>)
                                    .integer("sWidth", &C::sWidth, &C::SetsWidth)
                                    .ruledBy(holdWidth<C>, checkBy<holdWidth<C>, C>)
                                    .build();
  return info;
}

// Starts with its own colour, clWindow, rather than the parent's, in a 40 by 40 box at the origin.
TqnKBControl::TqnKBControl(TComponent* owner) : PointerEvents<ScaledGeometry<TGraphicControl>>(owner) {
  parentColor_ = false;
  SetColor(colors::clWindow);
  SetBounds(0, 0, 40, 40);
}

void TqnKBControl::SetScale(int scale) {
  // A scale equal to the current one, below kMinScale or above kMaxScale is ignored, with no
  // rescale or repaint.
  if (scale == scale_ || scale < kMinScale || scale > kMaxScale) return;
  rescaleBounds(scale);
  Invalidate();
}

void TqnKBControl::SetTransparent(bool value) {
  if (value == transparent_) return;
  transparent_ = value;
  Invalidate();
}

TqnKBKeyboard* TqnKBControl::GetKeyboard() const {
  // Walks owners, not parents. The first keyboard found wins, and nullptr comes back when the
  // chain ends without one.
  for (TComponent* c = Owner(); c; c = c->Owner()) {
    if (auto* keyboard = dynamic_cast<TqnKBKeyboard*>(c)) return keyboard;
    // Captions under edit sit on a caption surface of a caption editor; they
    // belong to the keyboard of the key or indicator being edited.
    if (auto* caption = dynamic_cast<TqnKBCaption*>(c); caption && caption->Designing())
      if (auto* host = dynamic_cast<DesignHost*>(caption->WindowHost()))
        if (auto* edited = dynamic_cast<TqnKBControl*>(host->CaptionEditedObject())) return edited->GetKeyboard();
  }
  return nullptr;
}

TComponent* TqnKBControl::FindComponentDeep(std::string_view name) const {
  return clavo::model::FindComponentDeep(*this, name);
}

void TqnKBControl::PaintTo(Canvas&, const Rect&) {}

void TqnKBControl::ChangeScale(int multiplier, int divisor) {
  // Equal factors would change nothing, and a zero divisor cannot divide, so both return before
  // the bounds are touched.
  if (multiplier == divisor || divisor == 0) return;
  const auto [left, top, width, height] = mulDivBounds(Left(), Top(), Width(), Height(), multiplier, divisor);
  SetBounds(left, top, width, height);
}

void TqnKBControl::Paint(Canvas& canvas) {
  PaintTo(canvas, ClientRect());
  // Handles are painted after the body so they sit on top of it; outside design mode GrabHandles
  // is empty and nothing extra is drawn.
  PaintGrabHandles(canvas, *this, GrabHandles());
}

GrabHandleRects TqnKBControl::GrabHandles() const {
  return Designing() ? LayoutGrabHandles(Width(), Height()) : GrabHandleRects{};
}

void TqnKBControl::Assign(const TPersistent& source) {
  if (&source == this) return;
  auto* c = dynamic_cast<const TqnKBControl*>(&source);
  // A source that is no TqnKBControl goes to the inherited Assign. A control source passes only
  // its four ruled geometry values and its colour, each through this control's setter.
  if (!c) return TGraphicControl::Assign(source);
  SetpLeft(c->pLeft());
  SetpTop(c->pTop());
  SetsHeight(c->sHeight());
  SetsWidth(c->sWidth());
  SetColor(c->GetColor());
}

// Under a host that keeps script bindings, bound events are written as
// identifiers and read back through the host's binding list.

Point ClientToParent(const TControl* control, Point point, const TWinControl* ancestor) {
  // A null control maps to the origin. With no ancestor given, the direct parent is used, and a
  // control without one throws.
  if (!control) return {0, 0};
  if (!ancestor) {
    ancestor = control->Parent();
    if (!ancestor)
      throw EInvalidOperation(
          formatMessage("Control '%s' has no parent window", {ansiToUtf8(AnsiView(control->Name()))}));
  }
  // Offsets are summed in 64 bits and clamped only at the end, so long chains of large offsets
  // cannot overflow. Example: point (5,5) on a control at (10,20), in a panel at (100,0) whose
  // parent is the ancestor, gives (115,25).
  int64_t x = int64_t(point.X) + control->Left();
  int64_t y = int64_t(point.Y) + control->Top();
  const TWinControl* p = control->Parent();
  for (; p && p != ancestor; p = p->Parent()) {
    x += p->Left();
    y += p->Top();
  }
  // Running off the top of the parent chain without meeting the ancestor means the ancestor given
  // is not one.
  if (!p)
    throw EInvalidOperation(
        formatMessage("Parent given is not a parent of '%s'", {ansiToUtf8(AnsiView(control->Name()))}));
  return {clampToInt(x), clampToInt(y)};
}

}  // namespace clavo::model
