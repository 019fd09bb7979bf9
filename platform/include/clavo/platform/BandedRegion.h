#pragma once
// A region made of rectangles, kept in the banded form the platform's
// region data uses: the area is cut into horizontal bands, each band holds
// non-touching rectangles of the same top and bottom sorted left to right,
// bands are sorted top to bottom, and vertically adjacent bands with the same
// horizontal spans are merged into one. Two regions covering the same pixels
// therefore have the same rectangle list.
#include <vector>

#include "clavo/platform/Geometry.h"

namespace clavo {

enum class RegionOp { And = 1, Or = 2, Xor = 3, Diff = 4 };

class Region {
 public:
  Region() = default;
  // A rectangle region; swapped edges are put in order, and a rectangle of
  // no width or height gives the empty region.
  explicit Region(const Rect& r);

  // The combination of a and b, as the platform's region combining does.
  static Region combine(const Region& a, const Region& b, RegionOp op);
  Region united(const Region& o) const { return combine(*this, o, RegionOp::Or); }
  Region subtracted(const Region& o) const { return combine(*this, o, RegionOp::Diff); }
  Region xored(const Region& o) const { return combine(*this, o, RegionOp::Xor); }

  // The banded rectangles, top-to-bottom then left-to-right.
  const std::vector<Rect>& rects() const { return rects_; }
  bool isEmpty() const { return rects_.empty(); }
  // The smallest rectangle holding the region; (0, 0, 0, 0) when empty.
  Rect bounds() const;
  bool contains(Point p) const;
  void offset(int dx, int dy);

  friend bool operator==(const Region&, const Region&) = default;

 private:
  std::vector<Rect> rects_;
};

}  // namespace clavo
