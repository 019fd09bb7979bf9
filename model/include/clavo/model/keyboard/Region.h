#pragma once
// A region: an invisible rectangle that the runtime window cuts out of its
// window shape so the desktop shows through.
#include <vector>

#include "clavo/model/keyboard/KeyboardControl.h"

namespace clavo::model {

class TqnKBRegion : public TqnKBControl {
  CLAVO_CLASS()
 public:
  explicit TqnKBRegion(TComponent* owner);
  // Paints nothing at run time.
  void PaintTo(Canvas& canvas, const Rect& r) override;
};

// The rectangles, in the root's client coordinates, of the regions that
// show: on the root, in its panels and on the active page of each page
// control (hidden pages hide their regions).
std::vector<Rect> VisibleRegionRects(const TWinControl& root);

}  // namespace clavo::model
