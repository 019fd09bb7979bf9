#pragma once
// A view of another canvas moved to a child's origin and clipped to the
// child's rectangle, so a child paints in its own client coordinates.
#include "clavo/platform/Canvas.h"

namespace clavo {

class TranslatedCanvas : public Canvas {
 public:
  // origin: where the view's (0, 0) lies on the inner canvas; clip: the
  // visible part in the view's coordinates.
  TranslatedCanvas(Canvas& inner, Point origin, const Rect& clip);
  ~TranslatedCanvas() override;

  void setClipRect(std::optional<Rect> clip) override;
  void fillRect(const Rect& r) override;
  void rectangle(const Rect& r) override;
  void line(Point from, Point to) override;
  void setPixel(Point p, Color c) override;
  void stretchDraw(const Rect& r, const Graphic& g) override;
  void frame3D(Rect& r, Color topLeft, Color bottomRight, int width) override;
  using Canvas::drawText;
  int drawText(AnsiView ansiText, Rect& r, uint32_t flags) override;
  TextMeasurer& measurer() override { return inner_.measurer(); }

 protected:
  void drawTextLine(const TextLine& line, int lineHeight, const std::optional<Rect>& clip) override;

 private:
  // Hands the current brush, pen, font, copy mode and clip to the inner canvas.
  void sync();
  Rect toInner(const Rect& r) const { return r.offsetBy(origin_.X, origin_.Y); }
  Point toInner(Point p) const { return {saturatedSum(p.X, origin_.X), saturatedSum(p.Y, origin_.Y)}; }

  Canvas& inner_;
  Point origin_;
  Rect bounds_;  // the view's clip in inner coordinates
  std::optional<Rect> savedClip_;
};

}  // namespace clavo
