/*
 * Represents an area as rectangles kept in bands: sorted top to bottom, bands never overlapping,
 * and each band's spans sorted left to right without touching. combine breaks both operands into
 * bands, sweeps every distinct horizontal edge, and for each strip merges the two span lists with
 * a second sweep over vertical edges. Strips that match the one directly above are joined. The
 * result is flattened back into rectangles in the same order, which bounds relies on.
 */
#include "clavo/platform/BandedRegion.h"

#include <algorithm>
#include <utility>

namespace clavo {

namespace {

using Spans = std::vector<std::pair<int, int>>;  // [left, right) sorted, not touching

struct Band {
  int top, bottom;
  Spans spans;
};

// Relies on the band order: consecutive rectangles with the same top and bottom form one band, so
// a band's rectangles must sit next to each other in rects_.
std::vector<Band> toBands(const std::vector<Rect>& rects) {
  std::vector<Band> bands;
  for (const Rect& r : rects) {
    if (bands.empty() || bands.back().top != r.Top || bands.back().bottom != r.Bottom)
      bands.push_back({r.Top, r.Bottom, {}});
    bands.back().spans.emplace_back(r.Left, r.Right);
  }
  return bands;
}

// The cursor i only moves forward, so x must not decrease between calls; a whole sweep then costs
// one pass over s.
bool inside(const Spans& s, size_t& i, int x) {
  while (i < s.size() && s[i].second <= x) ++i;
  return i < s.size() && s[i].first <= x;
}

// Combines two span lists by sweeping their edges.
Spans combineSpans(const Spans& a, const Spans& b, RegionOp op) {
  // Every span edge becomes a cut point; between two neighbouring cuts, membership in a and in b
  // cannot change, so testing x0 decides the whole piece.
  std::vector<int> xs;
  for (auto& s : a) xs.insert(xs.end(), {s.first, s.second});
  for (auto& s : b) xs.insert(xs.end(), {s.first, s.second});
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  Spans out;
  size_t ia = 0, ib = 0;
  for (size_t k = 0; k + 1 < xs.size(); ++k) {
    int x0 = xs[k], x1 = xs[k + 1];
    bool inA = inside(a, ia, x0), inB = inside(b, ib, x0);
    bool in = false;
    switch (op) {
      case RegionOp::And: in = inA && inB; break;
      case RegionOp::Or: in = inA || inB; break;
      case RegionOp::Xor: in = inA != inB; break;
      case RegionOp::Diff: in = inA && !inB; break;
    }
    if (!in) continue;
    // Joins pieces that touch to keep spans from touching. Example: a = [0,10), b = [5,15), Or
    // gives pieces [0,5), [5,10) and [10,15), merged into [0,15); And keeps only [5,10).
    if (!out.empty() && out.back().second == x0)
      out.back().second = x1;
    else
      out.emplace_back(x0, x1);
  }
  return out;
}

const Spans* spansAt(const std::vector<Band>& bands, size_t& i, int y) {
  // A gap between bands reads as no spans; the static keeps the returned pointer valid after the
  // call.
  static const Spans none;
  while (i < bands.size() && bands[i].bottom <= y) ++i;
  if (i < bands.size() && bands[i].top <= y) return &bands[i].spans;
  return &none;
}

}  // namespace

Region::Region(const Rect& r) {
  Rect n = r.normalized();
  // An empty rectangle adds nothing, so no empty band is ever stored.
  if (!n.isEmpty()) rects_.push_back(n);
}

Region Region::combine(const Region& a, const Region& b, RegionOp op) {
  std::vector<Band> ba = toBands(a.rects_), bb = toBands(b.rects_);
  // Every band edge of either operand is a cut, so each strip lies inside at most one band of each
  // side.
  std::vector<int> ys;
  for (auto& band : ba) ys.insert(ys.end(), {band.top, band.bottom});
  for (auto& band : bb) ys.insert(ys.end(), {band.top, band.bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  std::vector<Band> out;
  size_t ia = 0, ib = 0;
  for (size_t k = 0; k + 1 < ys.size(); ++k) {
    int y0 = ys[k], y1 = ys[k + 1];
    Spans s = combineSpans(*spansAt(ba, ia, y0), *spansAt(bb, ib, y0), op);
    if (s.empty()) continue;
    // Joining equal strips keeps the form canonical. Example: [0,0,10,5) Or [0,5,10,10) gives two
    // strips with spans [0,10), joined into one band from 0 to 10.
    if (!out.empty() && out.back().bottom == y0 && out.back().spans == s)
      out.back().bottom = y1;  // same spans directly below: one band
    else
      out.push_back({y0, y1, std::move(s)});
  }
  Region result;
  for (auto& band : out)
    for (auto& s : band.spans) result.rects_.push_back({s.first, band.top, s.second, band.bottom});
  return result;
}

Rect Region::bounds() const {
  // An empty region has default bounds.
  if (rects_.empty()) return {};
  // Top comes from the first rectangle and Bottom from the last, because bands run top to bottom;
  // width must be scanned because bands differ.
  Rect b = rects_.front();
  for (const Rect& r : rects_) {
    b.Left = std::min(b.Left, r.Left);
    b.Right = std::max(b.Right, r.Right);
  }
  b.Bottom = rects_.back().Bottom;
  return b;
}

bool Region::contains(Point p) const {
  return std::any_of(rects_.begin(), rects_.end(), [&](const Rect& r) { return r.contains(p); });
}

void Region::offset(int dx, int dy) {
  // The same shift applies to every rectangle, so the band order is kept.
  for (Rect& r : rects_) r = r.offsetBy(dx, dy);
}

}  // namespace clavo
