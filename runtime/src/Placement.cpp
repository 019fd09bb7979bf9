/*
 * Computes window placement in desktop coordinates from the part of the window that shows: a
 * window shape's bounds, else the whole window. That visible rectangle is either set flush with a
 * corner or the centre of a work area, or pushed back inside the desktop. Monitor lists give the
 * desktop as the union of their geometries, and the work area of the monitor that best matches a
 * rectangle.
 */
#include "clavo/runtime/Placement.h"

#include <climits>
#include <cstdlib>

#include "clavo/runtime/RuntimeTypes.h"
#include "clavo/runtime/Screens.h"

namespace clavo::runtime {

Rect VisibleRect(const std::optional<Region>& shape, int width, int height) {
  if (shape && !shape->isEmpty()) return shape->bounds();
  return {0, 0, width, height};
}

Rect ClampToDesktop(int x, int y, const Rect& bounds, const Rect& visible, const Rect& desktop) {
  // Works on the visible rectangle's screen position. For example, x -50 with visible.Left 10
  // gives vx -40, which is pushed to desktop.Left 0, so the window's left becomes -10.
  int vx = x + visible.Left;
  if (vx < desktop.Left)
    vx = desktop.Left;
  else if (vx > desktop.Right - visible.width())
    vx = desktop.Right - visible.width();
  int vy = y + visible.Top;
  if (vy < desktop.Top)
    vy = desktop.Top;
  else if (vy > desktop.Bottom - visible.height())
    vy = desktop.Bottom - visible.height();
  const int left = vx - visible.Left, top = vy - visible.Top;
  return {left, top, left + bounds.width(), top + bounds.height()};
}

Rect PlaceAtPosition(uint8_t position, const Rect& bounds, const Rect& visible, const Rect& a,
                     const Rect& desktop) {
  const int w = bounds.width(), h = bounds.height();
  // Window edges that put the visible rectangle flush with the work area.
  const int l = a.Left - visible.Left;
  const int t = a.Top - visible.Top;
  // With visible.Right local to the window, this right edge puts the visible right on a.Right.
  const int r = w + a.Right - visible.Right;
  const int b = h + a.Bottom - visible.Bottom;
  auto at = [&](int x, int y) { return Rect{x, y, x + w, y + h}; };
  switch (position) {
    case kpUpperLeft: return at(l, t);
    case kpUpperRight: return at(r - w, t);
    // Centring truncates: a slack of 5 pixels puts the window 2 from l.
    case kpCenter: return at(l + (r - l - w) / 2, t + (b - t - h) / 2);
    case kpLowerLeft: return at(l, b - h);
    case kpLowerRight: return at(r - w, b - h);
    // Any other position keeps the window where it is, only clamped to the desktop.
    default: return ClampToDesktop(bounds.Left, bounds.Top, bounds, visible, desktop);
  }
}

Rect virtualDesktopOf(const std::vector<Monitor>& monitors) {
  // No monitors give an empty rectangle, here and below.
  if (monitors.empty()) return {};
  Rect d = monitors.front().geometry;
  for (const Monitor& m : monitors) {
    d.Left = std::min(d.Left, m.geometry.Left);
    d.Top = std::min(d.Top, m.geometry.Top);
    d.Right = std::max(d.Right, m.geometry.Right);
    d.Bottom = std::max(d.Bottom, m.geometry.Bottom);
  }
  return d;
}

Rect workAreaNearestOf(const std::vector<Monitor>& monitors, const Rect& r) {
  if (monitors.empty()) return {};
  const Monitor* best = nullptr;
  long long bestArea = 0;
  for (const Monitor& m : monitors) {
    const Rect i = m.geometry.intersected(r);
    // The area is counted in long long so that large monitors cannot overflow int. Only a positive
    // overlap counts, and the first monitor in the list wins ties.
    const long long area = (long long)i.width() * i.height();
    if (area > bestArea) {
      bestArea = area;
      best = &m;
    }
  }
  if (best) return best->workArea;
  // No overlap: the monitor closest to the rectangle.
  long long bestDistance = LLONG_MAX;
  for (const Monitor& m : monitors) {
    // This is the gap along each axis, zero where the spans overlap. The first monitor wins equal
    // distances.
    const long long dx = std::max({0, m.geometry.Left - r.Right, r.Left - m.geometry.Right});
    const long long dy = std::max({0, m.geometry.Top - r.Bottom, r.Top - m.geometry.Bottom});
    const long long d = dx * dx + dy * dy;
    if (d < bestDistance) {
      bestDistance = d;
      best = &m;
    }
  }
  return best->workArea;
}

}  // namespace clavo::runtime
