#pragma once
// Small helpers shared by a design window and its parts (selection,
// clipboard, mouse tools, commands).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "clavo/model/controls/Control.h"
#include "clavo/model/keyboard/GeometryRule.h"
#include "clavo/model/keyboard/Surface.h"

namespace clavo::designer::detail {

inline bool isSurface(const model::TComponent* c) { return dynamic_cast<const model::TqnKBSurface*>(c) != nullptr; }

template <class T>
bool is(const model::TComponent* c) {
  return dynamic_cast<const T*>(c) != nullptr;
}

// Walks the controls inside a container, depth first in child order.
inline void collectNested(const model::TWinControl& container, std::vector<model::TControl*>& out) {
  for (model::TControl* c : container.controls()) {
    out.push_back(c);
    if (auto* w = dynamic_cast<model::TWinControl*>(c)) collectNested(*w, out);
  }
}

// Moves, resizes and alignments stop where stored geometry would leave its
// rule: every edge within the limit (the rule's limit at the window's zoom).
inline int64_t edgeLimit(int zoom) { return int64_t(model::kMaxStoredCoordinate) * zoom; }
inline int heldEdge(int64_t wanted, int64_t limit) { return int(std::clamp(wanted, -limit, limit)); }
// A left or top edge that keeps the far edge of an object of that extent
// within the limit too.
inline int heldStart(int64_t wanted, int extent, int64_t limit) {
  return int(std::clamp(wanted, -limit, std::max(-limit, limit - extent)));
}
// Moves an object, held within the limit.
inline void moveHeld(model::TControl& c, int64_t dx, int64_t dy, int64_t limit) {
  c.SetBounds(heldStart(c.Left() + dx, c.Width(), limit), heldStart(c.Top() + dy, c.Height(), limit), c.Width(),
              c.Height());
}

// Moves an object dragged by the mouse: it goes no further past its parent's
// edges than it already was, so it stays where it can be reached again.
inline void moveWithinParent(model::TControl& c, int64_t dx, int64_t dy, int64_t limit) {
  const model::TWinControl* parent = c.Parent();
  if (!parent) return moveHeld(c, dx, dy, limit);
  auto within = [](int64_t start, int64_t delta, int extent, int room) {
    const int64_t farthest = int64_t(room) - extent;
    return std::clamp(start + delta, std::min<int64_t>(start, 0), std::max<int64_t>(start, farthest)) - start;
  };
  moveHeld(c, within(c.Left(), dx, c.Width(), parent->ClientWidth()),
           within(c.Top(), dy, c.Height(), parent->ClientHeight()), limit);
}

}  // namespace clavo::designer::detail
