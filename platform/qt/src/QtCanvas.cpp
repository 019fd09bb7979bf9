/*
 * Draws the Canvas calls on a QPainter that stays the caller's, turning almost every shape into
 * solid or patterned rectangle fills through fillWith. fillWith sets a composition mode for a
 * single fill and sets SourceOver again afterwards, so no mode carries over to the next call.
 * Outlines are four strips that do not overlap, and lines are a Bresenham walk of pen-sized
 * squares. Clipping always starts from the clip the painter had when the canvas was made,
 * intersected with the canvas's own clip rectangle. drawTextLine saves and restores the painter,
 * so its clip, font and pen last only for that line.
 */
#include "clavo/qt/QtCanvas.h"

#include <QBrush>
#include <QPaintDevice>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

#include "clavo/qt/QtConvert.h"

namespace clavo::qt {

namespace {

// The 8x8 tile a patterned brush repeats. Any style other than Pattern that reaches here gets the
// diagonal cross hatch.
QImage patternImage(const Brush& b) {
  QImage img(8, 8, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      if (b.style == BrushStyle::Pattern) {
        // The pattern is read row by row, so pixel (3, 2) takes entry 2 * 8 + 3 = 19.
        img.setPixelColor(x, y, toQColor(b.pattern[size_t(y * 8 + x)]));
      } else {
        // The diagonal cross hatch: both diagonals of every 8x8 cell; the
        // rest stays transparent so what lies beneath shows.
        bool on = x == y || x + y == 7;
        img.setPixelColor(x, y, on ? toQColor(b.color) : QColor(Qt::transparent));
      }
    }
  return img;
}

// The part of the segment a-b inside the box (edges included), by
// Liang-Barsky; none when it misses the box.
std::optional<std::pair<Point, Point>> clippedSegment(Point a, Point b, const QRect& box) {
  // The sums are done in double, so differences of extreme int coordinates cannot overflow. The p
  // and q pairs stand for the left, right, top and bottom edges in that order.
  const double x0 = a.X, y0 = a.Y, dx = double(b.X) - a.X, dy = double(b.Y) - a.Y;
  double t0 = 0, t1 = 1;
  const double p[] = {-dx, dx, -dy, dy};
  // QRect::right() and bottom() are the last pixel inside the box, which puts both edges inside
  // it.
  const double q[] = {x0 - box.left(), box.right() - x0, y0 - box.top(), box.bottom() - y0};
  for (int i = 0; i < 4; ++i) {
    // A segment parallel to an edge lies wholly outside when it starts beyond that edge.
    if (p[i] == 0) {
      if (q[i] < 0) return std::nullopt;
      continue;
    }
    const double t = q[i] / p[i];
    // A negative p means the segment enters across this edge, which raises the start; a positive p
    // means it leaves, which lowers the end.
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
  }
  if (t0 > t1) return std::nullopt;
  // Both ends are rounded to the nearest pixel. For (0,0)-(10,0) in a box from x 2 to x 5, t0 = -2
  // / -10 = 0.2 and t1 = 5 / 10 = 0.5, which gives (2,0)-(5,0).
  auto at = [&](double t) { return Point{int(std::lround(x0 + t * dx)), int(std::lround(y0 + t * dy))}; };
  return std::pair{at(t0), at(t1)};
}

}  // namespace

// The painter's clip is taken once here; every later clip is built from it. Antialiasing and
// smooth scaling are switched off so fills land on whole pixels.
QtCanvas::QtCanvas(QPainter& painter)
    : painter_(painter), baseHasClip_(painter.hasClipping()), baseClip_(painter.clipRegion()) {
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

// With a canvas clip, only what both clips allow is painted. Without one, the painter's own first
// clip comes back, or no clip at all when it had none.
void QtCanvas::applyClip(const std::optional<Rect>& clip) {
  if (clip) {
    QRegion region(toQRect(*clip));
    painter_.setClipRegion(baseHasClip_ ? baseClip_.intersected(region) : region);
  } else if (baseHasClip_) {
    painter_.setClipRegion(baseClip_);
  } else {
    painter_.setClipping(false);
  }
}

void QtCanvas::setClipRect(std::optional<Rect> clip) {
  Canvas::setClipRect(clip);
  applyClip(clip);
}

// Only the NOT-XOR pen uses a raster operation; every other mode paints normally.
QPainter::CompositionMode QtCanvas::penComposition() const {
  return pen().mode == PenMode::NotXor ? QPainter::RasterOp_NotSourceXorDestination
                                       : QPainter::CompositionMode_SourceOver;
}

void QtCanvas::fillWith(const Rect& r, const Brush& brush, QPainter::CompositionMode mode) {
  // An empty rectangle or a clear brush paints nothing and leaves the composition mode unchanged.
  if (r.isEmpty() || brush.style == BrushStyle::Clear) return;
  painter_.setCompositionMode(mode);
  if (brush.style == BrushStyle::Solid) {
    painter_.fillRect(toQRect(r), toQColor(brush.color));
  } else {
    // With the brush origin at the device's origin, the tile lines up the same way in every fill,
    // so neighbouring fills continue one pattern.
    painter_.setBrushOrigin(0, 0);
    painter_.fillRect(toQRect(r), QBrush(patternImage(brush)));
  }
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void QtCanvas::fillRect(const Rect& r) { fillWith(r, brush(), QPainter::CompositionMode_SourceOver); }

void QtCanvas::rectangle(const Rect& rect) {
  // Normalized first, so a rectangle given with swapped corners still draws.
  Rect r = rect.normalized();
  if (r.isEmpty()) return;
  // Like the platform's raster mode, the pen's mode applies to the interior too.
  if (!pen().visible) {
    fillWith(r, brush(), penComposition());
    return;
  }
  // A pen width of 0 or less still draws one pixel wide.
  int w = std::max(1, pen().width);
  Rect inner = r.inflatedBy(-w, -w);
  fillWith(inner, brush(), penComposition());
  Brush ink = Brush::solid(pen().color);
  // Four strips that do not overlap, so a NOT-XOR outline touches each pixel once.
  int t = std::min(w, r.height()), l = std::min(w, r.width());
  // For (0,0,10,10) with w = 2: top (0,0,10,2), bottom (0,8,10,10), left (0,2,2,8), right
  // (8,2,10,8). midBottom is never above midTop, so a thin rectangle gets empty side strips, not
  // inverted ones.
  const int midTop = saturatedSum(r.Top, t), midBottom = std::max(midTop, saturatedSum(r.Bottom, -w));
  fillWith({r.Left, r.Top, r.Right, midTop}, ink, penComposition());
  // A rectangle no taller than the pen gets only the top strip, so no pixel is painted twice.
  if (r.height() > t) fillWith({r.Left, midBottom, r.Right, r.Bottom}, ink, penComposition());
  fillWith({r.Left, midTop, saturatedSum(r.Left, l), midBottom}, ink, penComposition());
  // The right strip starts no further left than where the left strip ends, so a narrow rectangle
  // does not paint its columns twice.
  if (r.width() > l)
    fillWith({std::max(saturatedSum(r.Left, l), saturatedSum(r.Right, -w)), midTop, r.Right, midBottom}, ink,
             penComposition());
}

void QtCanvas::line(Point from, Point to) {
  if (!pen().visible) return;
  int w = std::max(1, pen().width);
  // Only the part that can show is walked: a line of extreme geometry
  // would take billions of steps. Its ends lie outside what is painted.
  const QRect device(0, 0, painter_.device()->width(), painter_.device()->height());
  // The drawable area is the clip's bounding box within the device, widened by the pen width plus
  // one, so squares centred just outside an edge still reach into it.
  QRect area = painter_.hasClipping() ? painter_.clipBoundingRect().toAlignedRect().intersected(device) : device;
  area.adjust(-w - 1, -w - 1, w + 1, w + 1);
  // Clipping only happens when an end lies outside the area; the clipped ends are rounded, so they
  // may shift by up to half a pixel.
  if (!area.contains(from.X, from.Y) || !area.contains(to.X, to.Y)) {
    const auto part = clippedSegment(from, to, area);
    if (!part) return;
    std::tie(from, to) = *part;
  }
  // Bresenham from `from` towards `to`, the end point left out.
  Brush ink = Brush::solid(pen().color);
  // dy is kept negative, which lets err = dx + dy decide the steps in both directions.
  int dx = std::abs(to.X - from.X), dy = -std::abs(to.Y - from.Y);
  int sx = from.X < to.X ? 1 : -1, sy = from.Y < to.Y ? 1 : -1;
  int err = dx + dy;
  int x = from.X, y = from.Y;
  while (x != to.X || y != to.Y) {
    // A square of side w around the point: w = 3 covers x - 1 to x + 1, while w = 2 covers x and x
    // + 1.
    fillWith({x - (w - 1) / 2, y - (w - 1) / 2, x - (w - 1) / 2 + w, y - (w - 1) / 2 + w}, ink, penComposition());
    int e2 = 2 * err;
    // When both tests hold, x and y step together, which is a diagonal step.
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void QtCanvas::setPixel(Point p, Color c) {
  // saturatedSum keeps a pixel at INT_MAX from wrapping to a negative right edge.
  fillWith({p.X, p.Y, saturatedSum(p.X, 1), saturatedSum(p.Y, 1)}, Brush::solid(c), QPainter::CompositionMode_SourceOver);
}

namespace {
// The image with every pixel of its bottom-left pixel's colour made fully
// transparent.
QImage colourKeyed(const QImage& source) {
  // ARGB32 lets each scan line be read as QRgb values. The alpha is forced to opaque on both sides
  // of the comparison, so only the colour decides.
  QImage image = source.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = image.pixel(0, image.height() - 1) | 0xFF000000u;
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] | 0xFF000000u) == key) line[x] = 0;
  }
  return image;
}
}  // namespace

void QtCanvas::stretchDraw(const Rect& rect, const Graphic& g) {
  // Metafiles are never drawn.
  if (rect.isEmpty() || g.isEmpty() || g.kind() == GraphicKind::Metafile) return;
  QImage image = decodeGraphic(g);
  if (image.isNull()) return;
  // Icons draw through their own mask whatever the copy mode, transparent
  // bitmaps through the mask of their transparent colour.
  if (g.kind() == GraphicKind::Bitmap && g.transparent()) {
    image = colourKeyed(image);
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  } else if (g.kind() == GraphicKind::Icon)
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  else if (copyMode() == CopyMode::SrcAnd)
    painter_.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
  else
    painter_.setCompositionMode(QPainter::CompositionMode_Source);
  // The image is stretched to fill the rectangle.
  painter_.drawImage(toQRect(rect), image);
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void QtCanvas::drawTextLine(const TextLine& line, int lineHeight, const std::optional<Rect>& clip) {
  painter_.save();
  if (clip) applyClip(clip);
  // Only a solid brush paints the line's background; any other style leaves what lies beneath.
  if (brush().style == BrushStyle::Solid)
    painter_.fillRect(toQRect({line.x, line.y, saturatedSum(line.x, line.width), saturatedSum(line.y, lineHeight)}),
                      toQColor(brush().color));
  const QFontMetrics& fm = measurer_.fontMetrics(font());
  QColor ink = toQColor(font().color);
  painter_.setFont(measurer_.qFont(font()));
  painter_.setPen(ink);
  QString text = QString::fromUtf16(line.text.data(), qsizetype(line.text.size()));
  // The text is placed by its baseline, which lies one ascent below the line's top.
  const int baseline = saturatedSum(line.y, fm.ascent());
  painter_.drawText(QPoint(line.x, baseline), text);
  // underline is the index of the single character to mark: -1 or an index past the end marks
  // nothing. The mark runs from the width of the text before that character to the width including
  // it.
  if (line.underline >= 0 && line.underline < text.size()) {
    const int x0 = saturatedSum(line.x, fm.horizontalAdvance(text.left(line.underline)));
    const int x1 = saturatedSum(line.x, fm.horizontalAdvance(text.left(line.underline + 1)));
    // The mark sits at least one pixel below the baseline and is at least one pixel thick.
    const int top = saturatedSum(baseline, std::max(1, fm.underlinePos()));
    painter_.fillRect(toQRect({x0, top, x1, saturatedSum(top, std::max(1, fm.lineWidth()))}), ink);
  }
  painter_.restore();
}

}  // namespace clavo::qt
