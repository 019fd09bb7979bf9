/*
 * Draws design-time grab handles: eight squares of kGrabHandleSize laid out around a w by h box,
 * painted only while designing and only when the design host of the control's top window has the
 * control selected.
 */
#include "clavo/model/keyboard/DesignHost.h"

#include "clavo/model/controls/Control.h"
#include "clavo/platform/Canvas.h"

namespace clavo::model {

GrabHandleRects LayoutGrabHandles(int w, int h) {
  constexpr int s = kGrabHandleSize;
  // Division by 2 rounds toward zero, as C++ does.
  const int midX = (w - s) / 2, midX2 = (w + s) / 2;
  const int midY = (h - s) / 2, midY2 = (h + s) / 2;
  // Order: top row left to right, then the left and right middles, then the bottom row.
  return {Rect{0, 0, s, s},           Rect{midX, 0, midX2, s},         Rect{w - s, 0, w, s},
          Rect{0, midY, s, midY2},    Rect{w - s, midY, w, midY2},     Rect{0, h - s, s, h},
          Rect{midX, h - s, midX2, h}, Rect{w - s, h - s, w, h}};
}

DesignHost* DesignHostOf(const TControl& control) {
  const TControl* c = &control;
  while (c->Parent()) c = c->Parent();
  auto* root = dynamic_cast<const TWinControl*>(c);
  return root ? dynamic_cast<DesignHost*>(root->WindowHost()) : nullptr;
}

void PaintGrabHandles(Canvas& canvas, const TControl& object, const GrabHandleRects& handles) {
  if (!object.Designing()) return;
  const DesignHost* host = DesignHostOf(object);
  if (!host || !host->IsDesignSelected(&object)) return;
  // One selected object gets the text colour; in a multiple selection every handle is drawn in the
  // shadow colour.
  const Color color = host->DesignSelectionCount() == 1 ? colors::clBtnText : colors::clBtnShadow;
  canvas.setBrush(Brush::solid(color));
  Pen pen;
  pen.color = color;
  canvas.setPen(pen);
  for (const Rect& r : handles) canvas.fillRect(r);
}

}  // namespace clavo::model
