#pragma once
// The canvas on a QPainter (over a QImage or a widget). Fills and frames are
// pixel exact; the NOT-XOR pen and the AND copy mode use the painter's
// raster operations, which need a raster paint device (QImage, or a widget
// on the raster backend).
#include <QPainter>
#include <QRegion>

#include "clavo/platform/Canvas.h"
#include "clavo/qt/QtTextMeasurer.h"

namespace clavo::qt {

class QtCanvas : public Canvas {
 public:
  // The painter stays the caller's; a clip it already has is kept and
  // intersected with the canvas's clip rectangle.
  explicit QtCanvas(QPainter& painter);

  void setClipRect(std::optional<Rect> clip) override;
  void fillRect(const Rect& r) override;
  void rectangle(const Rect& r) override;
  void line(Point from, Point to) override;
  void setPixel(Point p, Color c) override;
  void stretchDraw(const Rect& r, const Graphic& g) override;
  TextMeasurer& measurer() override { return measurer_; }

 protected:
  void drawTextLine(const TextLine& line, int lineHeight, const std::optional<Rect>& clip) override;

 private:
  void fillWith(const Rect& r, const Brush& brush, QPainter::CompositionMode mode);
  void applyClip(const std::optional<Rect>& clip);
  QPainter::CompositionMode penComposition() const;

  QPainter& painter_;
  bool baseHasClip_;
  QRegion baseClip_;
  QtTextMeasurer measurer_;
};

}  // namespace clavo::qt
