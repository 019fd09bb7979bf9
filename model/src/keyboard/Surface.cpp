/*
 * Surfaces are the containers of a keyboard. The base surface owns a bevel, holds grid settings
 * and grab handles, and passes scale changes down to its children. The sizeable subclass adds the
 * ruled sWidth and sHeight properties, and the movable one adds pLeft and pTop, starting at 100 by
 * 100. Left, Top, Width, Height and Cursor are republished but never stored, so geometry persists
 * through the scaled properties. Grid display and snapping are read from the outermost surface,
 * while grid steps propagate down to child surfaces.
 */
#include "clavo/model/keyboard/Surface.h"

#include "clavo/model/keyboard/KeyboardControl.h"
#include "clavo/model/keyboard/EventBindingHost.h"
#include "clavo/model/keyboard/GeometryRule.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/Scaling.h"

namespace clavo::model {

const ClassInfo& TqnKBSurface::staticClassInfo() {
  static const ClassInfo info = ClassBuilder<TqnKBSurface>("TqnKBSurface", &TCustomControl::staticClassInfo())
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
                                    .build();
  return info;
}

const ClassInfo& TqnKBSizeableSurface::staticClassInfo() {
  using S = TqnKBSizeableSurface;
  static const ClassInfo info = ClassBuilder<S>("TqnKBSizeableSurface", &TqnKBSurface::staticClassInfo())
                                    .creatable()
                                    .integer("sHeight", &S::sHeight, &S::SetsHeight)
                                    .ruledBy(holdHeight<S>, checkBy<holdHeight<S>, S>)
                                    .integer("sWidth", &S::sWidth, &S::SetsWidth)
                                    .ruledBy(holdWidth<S>, checkBy<holdWidth<S>, S>)
                                    .build();
  return info;
}

const ClassInfo& TqnKBMoveableSurface::staticClassInfo() {
  using S = TqnKBMoveableSurface;
  static const ClassInfo info = ClassBuilder<S>("TqnKBMoveableSurface", &TqnKBSizeableSurface::staticClassInfo())
                                    .creatable()
                                    .integer("pLeft", &S::pLeft, &S::SetpLeft)
                                    .ruledBy(holdLeft<S>, checkBy<holdLeft<S>, S>)
                                    .integer("pTop", &S::pTop, &S::SetpTop)
                                    .ruledBy(holdTop<S>, checkBy<holdTop<S>, S>)
                                    .build();
  return info;
}

const ClassInfo& TqnKBCaption::staticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TqnKBCaption>("TqnKBCaption", &TqnKBSurface::staticClassInfo()).creatable().build();
  return info;
}

TqnKBSurface::TqnKBSurface(TComponent* owner) : PointerEvents<ScaledGeometry<TCustomControl>>(owner), bevel_(std::make_unique<TqnKBBevel>()) {
  // A surface uses its own color rather than its parent's.
  parentColor_ = false;
  SetColor(colors::clWindow);
  bevel_->SetControl(this);
  // The bevel starts at scale 1.
  bevel_->SetScale(1);
}

TqnKBSurface::~TqnKBSurface() = default;

TqnKBMoveableSurface::TqnKBMoveableSurface(TComponent* owner) : TqnKBSizeableSurface(owner) {
  // A new movable surface is 100 by 100 in these units.
  SetsWidth(100);
  SetsHeight(100);
}

void TqnKBSurface::SetBevel(TqnKBBevel* bevel) {
  if (bevel == bevel_.get()) return;
  if (!bevel)
    bevel_->SetDefaults();
  else
    bevel_->Assign(*bevel);
  Invalidate();
}

const TqnKBSurface& TqnKBSurface::rootSurface() const {
  const TqnKBSurface* s = this;
  while (auto* p = dynamic_cast<const TqnKBSurface*>(s->Parent())) s = p;
  return *s;
}

// The outermost surface's flags govern. A nested surface's own flags are stored but not read
// through these getters.
bool TqnKBSurface::GetShowGrid() const { return rootSurface().showGrid_; }
bool TqnKBSurface::GetSnapToGrid() const { return rootSurface().snapToGrid_; }

void TqnKBSurface::SetShowGrid(bool value) {
  if (value == showGrid_) return;
  showGrid_ = value;
  Invalidate();
}

void TqnKBSurface::SetSnapToGrid(bool value) {
  if (value == snapToGrid_) return;
  snapToGrid_ = value;
  Invalidate();
}

void TqnKBSurface::SetGridWidth(int value) {
  if (value == gridWidth_) return;
  gridWidth_ = value;
  // Child surfaces get the same value, which recurses down the tree.
  for (TControl* c : controls())
    if (auto* s = dynamic_cast<TqnKBSurface*>(c)) s->SetGridWidth(gridWidth_);
  Invalidate();
}

void TqnKBSurface::SetGridHeight(int value) {
  if (value == gridHeight_) return;
  gridHeight_ = value;
  for (TControl* c : controls())
    if (auto* s = dynamic_cast<TqnKBSurface*>(c)) s->SetGridHeight(gridHeight_);
  Invalidate();
}

TqnKBKeyboard* TqnKBSurface::GetKeyboard() const {
  // Walks the parent chain, not the owner chain.
  for (const TControl* c = this; c; c = c->Parent())
    if (auto* keyboard = dynamic_cast<const TqnKBKeyboard*>(c)) return const_cast<TqnKBKeyboard*>(keyboard);
  return nullptr;
}

TComponent* TqnKBSurface::FindComponentDeep(std::string_view name) const {
  return clavo::model::FindComponentDeep(*this, name);
}

std::string TqnKBSurface::MakeUniqueName(const ClassInfo& cls, const TComponent* component,
                                         const std::string& baseName) const {
  // Candidate names are checked against components found anywhere beneath this surface.
  return GenerateUniqueName(cls, component, baseName, ComponentCount() == 0,
                            [this](const std::string& name) { return FindComponentDeep(name); });
}

void TqnKBSurface::Paint(Canvas& canvas) {
  paintSurface(canvas, Brush::solid(GetColor()));
  PaintGrabHandles(canvas, *this, grabHandles_);
}

void TqnKBSurface::paintSurface(Canvas& canvas, Brush fill) {
  Rect r = ClientRect();
  bevel_->Draw(canvas, r);
  canvas.setBrush(fill);
  canvas.fillRect(r);
  if (!GetShowGrid()) return;
  // A step of 0 or less draws no grid.
  const int64_t stepX = int64_t(gridWidth_) * scale_;
  const int64_t stepY = int64_t(gridHeight_) * scale_;
  if (stepX <= 0 || stepY <= 0) return;
  // The dots differ from the fill in the top bit of each byte.
  const Color dot = Color(colorToRgb(GetColor()) ^ 0x808080);
  const int64_t nx = ClientWidth() / stepX, ny = ClientHeight() / stepY;
  // Counting starts at 1, so no dots fall on the left or top edge.
  for (int64_t i = 1; i <= nx; ++i)
    for (int64_t j = 1; j <= ny; ++j) canvas.setPixel({int(i * stepX), int(j * stepY)}, dot);
}

void TqnKBSurface::Assign(const TPersistent& source) {
  if (&source == this) return;
  auto* s = dynamic_cast<const TqnKBSurface*>(&source);
  if (!s) return TCustomControl::Assign(source);
  bevel_->Assign(*s->bevel_);
  SetpLeft(s->pLeft());
  SetpTop(s->pTop());
  SetsHeight(s->sHeight());
  SetsWidth(s->sWidth());
  // The source's effective grid flags are copied straight into the fields, without the setters'
  // repaint.
  showGrid_ = s->GetShowGrid();
  snapToGrid_ = s->GetSnapToGrid();
  SetGridHeight(s->gridHeight_);
  SetGridWidth(s->gridWidth_);
  SetColor(s->GetColor());
}

void TqnKBSurface::SetScale(int n) {
  // The same scale, or one outside kMinScale to kMaxScale, is ignored.
  if (n == scale_ || n < kMinScale || n > kMaxScale) return;
  bevel_->SetScale(n);
  rescaleBounds(n);
  for (TControl* c : controls()) {
    // Child surfaces and keyboard controls are rescaled; other child controls are not.
    if (auto* s = dynamic_cast<TqnKBSurface*>(c))
      s->SetScale(n);
    else if (auto* k = dynamic_cast<TqnKBControl*>(c))
      k->SetScale(n);
  }
  // A child aligned to this surface was put in place by the resize above
  // and then scaled once more as a child: its place follows again.
  alignChildren();
  Invalidate();
}

void TqnKBSurface::LayOutGrabHandles() {
  if (!Designing()) return;
  const DesignHost* host = DesignHostOf(*this);
  // Handles are laid out only in design mode in the keyboard window; otherwise the previous layout
  // stays.
  if (host && host->IsKeyboardWindow()) grabHandles_ = LayoutGrabHandles(ClientWidth(), ClientHeight());
}

void TqnKBSurface::Resized() {
  PointerEvents<ScaledGeometry<TCustomControl>>::Resized();
  LayOutGrabHandles();
  if (!Designing()) return;
  // The design host is told after the handles have been laid out again.
  if (DesignHost* host = DesignHostOf(*this); host && host->IsKeyboardWindow()) host->SurfaceResized(this);
}


}  // namespace clavo::model
