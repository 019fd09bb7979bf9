/*
 * Holds the settings of a three-part bevel (border, outer and inner cuts with their widths, a
 * spacing, and top and bottom colours) and draws it. Every published setter goes through change,
 * which acts only on a real difference and then calls Changed; Changed raises OnChange and
 * repaints the attached control. Draw paints the bands from the outside in (border, outer,
 * spacing, inner), scaling each width by scale_ and insetting the caller's rectangle as it goes.
 * The four width properties are held by the band rule, so a value outside the allowed band range
 * is refused rather than stored.
 */
#include "clavo/model/keyboard/Bevel.h"

#include "clavo/model/keyboard/GeometryRule.h"
#include "clavo/model/keyboard/Scaling.h"

namespace clavo::model {

const TypeInfo& typeBevelCut() {
  static const TypeInfo t = makeEnumType("TBevelCut", {"bvNone", "bvLowered", "bvRaised", "bvSpace"});
  return t;
}

const TypeInfo& typeBevelClass() {
  static const TypeInfo t = makeClassType("TqnKBBevel", [] { return &TqnKBBevel::staticClassInfo(); });
  return t;
}

const ClassInfo& TqnKBBevel::staticClassInfo() {
  using B = TqnKBBevel;
  // holdBand gives the value the rule allows, clamped to 0..kMaxStoredCoordinate; checkBand throws
  // EPropertyError when a value differs from its held form, so -3 (held as 0) is refused.
  constexpr auto holdBand = [](const B&, int64_t v) { return HeldBandWidth(v); };
  constexpr auto checkBand = [](const B&, int64_t v) { RefuseUnlessHeld(v, HeldBandWidth(v)); };
  static const ClassInfo info = ClassBuilder<B>("TqnKBBevel", &TqnKBNonVisual::staticClassInfo())
                                    .creatable()
                                    .ordinal("Border", typeBevelCut(), &B::Border, &B::SetBorder)
                                    .integer("BorderWidth", &B::BorderWidth, &B::SetBorderWidth)
                                    .ruledBy(holdBand, checkBand)
                                    .ordinal("BottomColor", typeColor(), &B::BottomColor, &B::SetBottomColor)
                                    .ordinal("Inner", typeBevelCut(), &B::Inner, &B::SetInner)
                                    .integer("InnerWidth", &B::InnerWidth, &B::SetInnerWidth)
                                    .ruledBy(holdBand, checkBand)
                                    .ordinal("Outer", typeBevelCut(), &B::Outer, &B::SetOuter)
                                    .integer("OuterWidth", &B::OuterWidth, &B::SetOuterWidth)
                                    .ruledBy(holdBand, checkBand)
                                    .integer("Spacing", &B::Spacing, &B::SetSpacing)
                                    .ruledBy(holdBand, checkBand)
                                    .ordinal("TopColor", typeColor(), &B::TopColor, &B::SetTopColor)
                                    .build();
  return info;
}

TqnKBBevel::TqnKBBevel() = default;

template <class T>
void TqnKBBevel::change(T& field, T value) {
  // Setting an equal value fires no OnChange and no repaint.
  if (field == value) return;
  field = value;
  Changed();
}

void TqnKBBevel::SetBorder(TBevelCut v) { change(border_, v); }
void TqnKBBevel::SetBorderWidth(int v) { change(borderWidth_, v); }
void TqnKBBevel::SetBottomColor(Color v) { change(bottomColor_, v); }
void TqnKBBevel::SetInner(TBevelCut v) { change(inner_, v); }
void TqnKBBevel::SetInnerWidth(int v) { change(innerWidth_, v); }
void TqnKBBevel::SetOuter(TBevelCut v) { change(outer_, v); }
void TqnKBBevel::SetOuterWidth(int v) { change(outerWidth_, v); }
void TqnKBBevel::SetSpacing(int v) { change(spacing_, v); }
void TqnKBBevel::SetTopColor(Color v) { change(topColor_, v); }

void TqnKBBevel::SetControl(TControl* control) {
  // As with the other setters, attaching the same control again fires nothing.
  if (control_.get() == control) return;
  control_ = control;
  Changed();
}

void TqnKBBevel::SetScale(int scale) {
  // An out-of-range or unchanged scale is ignored without error, and no Changed is raised, so the
  // attached control is not repainted.
  if (scale != scale_ && scale >= kMinScale && scale <= kMaxScale) scale_ = scale;
}

// Fields are written directly rather than through the setters, so no OnChange or Invalidate fires
// here.
void TqnKBBevel::SetDefaults() {
  outerWidth_ = 1;
  innerWidth_ = 1;
  spacing_ = 0;
  outer_ = bvNone;
  inner_ = bvNone;
  bottomColor_ = colors::clBtnShadow;
  topColor_ = colors::clBtnHighlight;
  borderWidth_ = 1;
  border_ = bvNone;
}

void TqnKBBevel::Changed() {
  OnChange(this);
  if (TControl* c = control_.get()) c->Invalidate();
}

int TqnKBBevel::GetTotalWidth() const {
  // A negative width counts as no band at all.
  auto band = [](TBevelCut cut, int width) { return cut == bvNone ? int64_t(0) : std::max<int64_t>(width, 0); };
  // Spacing and scale are not counted; for example, a raised border of 2, an outer bvNone of 5 and
  // a lowered inner of -1 give 2 + 0 + 0 = 2.
  return clampToInt(band(border_, borderWidth_) + band(outer_, outerWidth_) + band(inner_, innerWidth_));
}

namespace {

// Draws one band of width w (pixels) and insets r by it. The drawn frame is
// capped at what the rectangle can hold; the inset is computed in 64 bits.
void drawBand(Canvas& canvas, Rect& r, Color topLeft, Color bottomRight, int64_t w) {
  if (w <= 0) return;
  // Half the shorter side, rounded up: a 10x5 rectangle gives (5 + 1) / 2 = 3, so the frame is at
  // most 3 wide, while the inset below still uses the full w.
  const int64_t fits =
      (std::max<int64_t>(std::min<int64_t>(int64_t(r.Right) - r.Left, int64_t(r.Bottom) - r.Top), 0) + 1) / 2;
  Rect frame = r;
  canvas.frame3D(frame, topLeft, bottomRight, int(std::min(w, fits)));
  r = Rect{clampToInt(r.Left + w), clampToInt(r.Top + w), clampToInt(r.Right - w), clampToInt(r.Bottom - w)};
}

}  // namespace

void TqnKBBevel::Draw(Canvas& canvas, Rect& r) const {
  // The plain colour fills bvSpace bands and the spacing band.
  const Color plain = control_ ? control_->GetColor() : colors::clBtnFace;
  auto colorsOf = [&](TBevelCut cut) -> std::pair<Color, Color> {
    switch (cut) {
      // Lowered puts the bottom colour on the top-left edges; raised keeps the top colour there.
      case bvLowered:
        return {bottomColor_, topColor_};
      case bvRaised:
        return {topColor_, bottomColor_};
      default:
        return {plain, plain};
    }
  };
  // A negative width draws nothing; width 2 at scale 3 gives 6 pixels, computed in 64 bits.
  auto px = [this](int width) { return std::max<int64_t>(width, 0) * scale_; };
  if (border_ != bvNone) {
    auto [a, b] = colorsOf(border_);
    drawBand(canvas, r, a, b, px(borderWidth_));
  }
  if (outer_ != bvNone) {
    auto [a, b] = colorsOf(outer_);
    drawBand(canvas, r, a, b, px(outerWidth_));
  }
  // The spacing band is drawn whatever the cuts are, always in the plain colour.
  drawBand(canvas, r, plain, plain, px(spacing_));
  if (inner_ != bvNone) {
    auto [a, b] = colorsOf(inner_);
    drawBand(canvas, r, a, b, px(innerWidth_));
  }
}

void TqnKBBevel::Assign(const TPersistent& source) {
  if (&source == this) return;
  auto* b = dynamic_cast<const TqnKBBevel*>(&source);
  // A source that is not a bevel is handed to the base class.
  if (!b) return TqnKBNonVisual::Assign(source);
  // Copying through the setters raises Changed once for each field that differs; control_ and
  // scale_ are not copied.
  SetBorder(b->border_);
  SetBorderWidth(b->borderWidth_);
  SetBottomColor(b->bottomColor_);
  SetInner(b->inner_);
  SetInnerWidth(b->innerWidth_);
  SetOuter(b->outer_);
  SetOuterWidth(b->outerWidth_);
  SetSpacing(b->spacing_);
  SetTopColor(b->topColor_);
}

}  // namespace clavo::model
