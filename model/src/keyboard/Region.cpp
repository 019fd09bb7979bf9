/*
 * Region controls mark rectangles within a keyboard. At run time they paint nothing; in the
 * designer they are filled with their color. VisibleRegionRects gathers the bounds of every
 * visible region in a control tree, translated into the root's coordinates.
 */
#include "clavo/model/keyboard/Region.h"


namespace clavo::model {

namespace {
constexpr Color clBackground = Color(0x80000001);

void collect(const TWinControl& container, const Point origin, std::vector<Rect>& out, int depth) {
  // Nesting deeper than 256 levels is not searched.
  if (depth > 256) return;
  for (TControl* c : container.controls()) {
    // A hidden control hides its whole subtree from the search.
    if (!c->Visible()) continue;
    if (dynamic_cast<const TqnKBRegion*>(c)) {
      // The bounds are relative to the container, so they are offset by its origin: a region at
      // 5,5 in a container at 10,20 gives 15,25.
      out.push_back(c->BoundsRect().offsetBy(origin.X, origin.Y));
    } else if (auto* w = dynamic_cast<const TWinControl*>(c)) {
      // A region's own children are not searched.
      collect(*w, Point{origin.X + w->Left(), origin.Y + w->Top()}, out, depth + 1);
    }
  }
}
}  // namespace

const ClassInfo& TqnKBRegion::staticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TqnKBRegion>("TqnKBRegion", &TqnKBControl::staticClassInfo()).creatable().build();
  return info;
}

TqnKBRegion::TqnKBRegion(TComponent* owner) : TqnKBControl(owner) { SetColor(clBackground); }

void TqnKBRegion::PaintTo(Canvas& canvas, const Rect& r) {
  // Regions are invisible at run time; the designer shows them.
  if (!Designing()) return;
  canvas.setBrush(Brush::solid(GetColor()));
  canvas.fillRect(r);
}

std::vector<Rect> VisibleRegionRects(const TWinControl& root) {
  std::vector<Rect> rects;
  collect(root, Point{0, 0}, rects, 0);
  return rects;
}

}  // namespace clavo::model
