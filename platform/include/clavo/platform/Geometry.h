#pragma once
// Integer geometry as the keyboard model uses it: a rectangle holds its
// left/top edge and the right/bottom edge one past its last pixel, so a
// rectangle (0, 0, 40, 40) covers 40 by 40 pixels.
#include <algorithm>
#include <climits>

namespace clavo {

// A value held to int's range: geometry worked out from extreme positions
// and extents (the edges of a rectangle at the end of int, a zoomed or
// translated one) stays at the end instead of overflowing.
constexpr int saturated(long long v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v); }

// a + b held to int's range: an edge worked out from a position and an
// extent read from a file can lie past it.
constexpr int saturatedSum(int a, long long b) { return saturated(static_cast<long long>(a) + b); }

struct Point {
  int X = 0;
  int Y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  int width() const { return saturated(static_cast<long long>(Right) - Left); }
  int height() const { return saturated(static_cast<long long>(Bottom) - Top); }
  // No pixel inside (also for inverted rectangles).
  bool isEmpty() const { return Right <= Left || Bottom <= Top; }
  // A point lies inside when Left <= x < Right and Top <= y < Bottom.
  bool contains(Point p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }

  // Both take 64-bit amounts, so a move back by -INT_MIN is one too.
  Rect offsetBy(long long dx, long long dy) const {
    return {saturatedSum(Left, dx), saturatedSum(Top, dy), saturatedSum(Right, dx), saturatedSum(Bottom, dy)};
  }
  // Grows by dx, dy on every side; negative values shrink.
  Rect inflatedBy(long long dx, long long dy) const {
    return {saturatedSum(Left, -dx), saturatedSum(Top, -dy), saturatedSum(Right, dx), saturatedSum(Bottom, dy)};
  }
  // Left <= Right and Top <= Bottom.
  Rect normalized() const {
    return {std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right), std::max(Top, Bottom)};
  }
  // The common part, or an empty rectangle (0, 0, 0, 0) when there is none.
  Rect intersected(const Rect& o) const {
    Rect r{std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right), std::min(Bottom, o.Bottom)};
    return r.isEmpty() ? Rect{} : r;
  }

  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace clavo
