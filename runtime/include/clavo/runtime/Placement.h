#pragma once
// Where the runtime window goes. Only the visible part of the window (the
// bounding box of its shape) is placed: a window whose left part is cut
// away puts its first visible column on the work area's edge.
#include <cstdint>
#include <optional>

#include "clavo/platform/Geometry.h"
#include "clavo/platform/BandedRegion.h"

namespace clavo::runtime {

// The visible rectangle in window coordinates: the shape's bounding box,
// or the whole window when there is no shape or it is empty.
Rect VisibleRect(const std::optional<Region>& shape, int width, int height);

// Bounds (screen coordinates, size kept) that put the visible rectangle at
// (x + visible.Left, y + visible.Top) as near as possible while it stays
// inside the desktop. When the visible part is wider than the desktop, the
// left edge wins for requests left of the desktop, the right edge otherwise;
// the same vertically.
Rect ClampToDesktop(int x, int y, const Rect& bounds, const Rect& visible, const Rect& desktop);

// Bounds for one of the seven positions in a work area. The five fixed
// positions put the visible rectangle flush with the work area's edges (the
// centre truncates, so an odd spare pixel goes right and down); any other
// value keeps the window where it is, inside the desktop.
Rect PlaceAtPosition(uint8_t position, const Rect& bounds, const Rect& visible, const Rect& workArea,
                     const Rect& desktop);

}  // namespace clavo::runtime
