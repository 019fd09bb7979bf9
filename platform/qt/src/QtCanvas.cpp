#include "clavo/qt/QtCanvas.h"

#include <QBrush>
#include <cstdlib>

#include "clavo/qt/QtConvert.h"

namespace clavo::qt {

namespace {

QImage patternImage(const Brush& b) {
  QImage img(8, 8, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      if (b.style == BrushStyle::Pattern) {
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

}  // namespace

QtCanvas::QtCanvas(QPainter& painter)
    : painter_(painter), baseHasClip_(painter.hasClipping()), baseClip_(painter.clipRegion()) {
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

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

QPainter::CompositionMode QtCanvas::penComposition() const {
  return pen().mode == PenMode::NotXor ? QPainter::RasterOp_NotSourceXorDestination
                                       : QPainter::CompositionMode_SourceOver;
}

void QtCanvas::fillWith(const Rect& r, const Brush& brush, QPainter::CompositionMode mode) {
  if (r.isEmpty() || brush.style == BrushStyle::Clear) return;
  painter_.setCompositionMode(mode);
  if (brush.style == BrushStyle::Solid) {
    painter_.fillRect(toQRect(r), toQColor(brush.color));
  } else {
    painter_.setBrushOrigin(0, 0);
    painter_.fillRect(toQRect(r), QBrush(patternImage(brush)));
  }
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void QtCanvas::fillRect(const Rect& r) { fillWith(r, brush(), QPainter::CompositionMode_SourceOver); }

void QtCanvas::rectangle(const Rect& rect) {
  Rect r = rect.normalized();
  if (r.isEmpty()) return;
  // Like the platform's raster mode, the pen's mode applies to the interior too.
  if (!pen().visible) {
    fillWith(r, brush(), penComposition());
    return;
  }
  int w = std::max(1, pen().width);
  Rect inner = r.inflatedBy(-w, -w);
  fillWith(inner, brush(), penComposition());
  Brush ink = Brush::solid(pen().color);
  // Four strips that do not overlap, so a NOT-XOR outline touches each pixel once.
  int t = std::min(w, r.height()), l = std::min(w, r.width());
  fillWith({r.Left, r.Top, r.Right, r.Top + t}, ink, penComposition());
  if (r.height() > t)
    fillWith({r.Left, std::max(r.Top + t, r.Bottom - w), r.Right, r.Bottom}, ink, penComposition());
  int midTop = r.Top + t, midBottom = std::max(midTop, r.Bottom - w);
  fillWith({r.Left, midTop, r.Left + l, midBottom}, ink, penComposition());
  if (r.width() > l) fillWith({std::max(r.Left + l, r.Right - w), midTop, r.Right, midBottom}, ink, penComposition());
}

void QtCanvas::line(Point from, Point to) {
  if (!pen().visible) return;
  // Bresenham from `from` towards `to`, the end point left out.
  int w = std::max(1, pen().width);
  Brush ink = Brush::solid(pen().color);
  int dx = std::abs(to.X - from.X), dy = -std::abs(to.Y - from.Y);
  int sx = from.X < to.X ? 1 : -1, sy = from.Y < to.Y ? 1 : -1;
  int err = dx + dy;
  int x = from.X, y = from.Y;
  while (x != to.X || y != to.Y) {
    fillWith({x - (w - 1) / 2, y - (w - 1) / 2, x - (w - 1) / 2 + w, y - (w - 1) / 2 + w}, ink, penComposition());
    int e2 = 2 * err;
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
  fillWith({p.X, p.Y, p.X + 1, p.Y + 1}, Brush::solid(c), QPainter::CompositionMode_SourceOver);
}

namespace {
// The image with every pixel of its bottom-left pixel's colour made fully
// transparent.
QImage colourKeyed(const QImage& source) {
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
  painter_.drawImage(toQRect(rect), image);
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void QtCanvas::drawTextLine(const TextLine& line, int lineHeight, const std::optional<Rect>& clip) {
  painter_.save();
  if (clip) applyClip(clip);
  if (brush().style == BrushStyle::Solid)
    painter_.fillRect(QRect(line.x, line.y, line.width, lineHeight), toQColor(brush().color));
  const QFontMetrics& fm = measurer_.fontMetrics(font());
  QColor ink = toQColor(font().color);
  painter_.setFont(measurer_.qFont(font()));
  painter_.setPen(ink);
  QString text = QString::fromUtf16(line.text.data(), qsizetype(line.text.size()));
  int baseline = line.y + fm.ascent();
  painter_.drawText(QPoint(line.x, baseline), text);
  if (line.underline >= 0 && line.underline < text.size()) {
    int x0 = line.x + fm.horizontalAdvance(text.left(line.underline));
    int x1 = line.x + fm.horizontalAdvance(text.left(line.underline + 1));
    int thickness = std::max(1, fm.lineWidth());
    painter_.fillRect(QRect(x0, baseline + std::max(1, fm.underlinePos()), x1 - x0, thickness), ink);
  }
  painter_.restore();
}

}  // namespace clavo::qt
