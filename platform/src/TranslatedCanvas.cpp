#include "clavo/platform/TranslatedCanvas.h"

namespace clavo {

TranslatedCanvas::TranslatedCanvas(Canvas& inner, Point origin, const Rect& clip)
    : inner_(inner), origin_(origin), savedClip_(inner.clipRect()) {
  bounds_ = clip.offsetBy(origin.X, origin.Y);
  if (savedClip_) bounds_ = bounds_.intersected(*savedClip_);
  setBrush(inner.brush());
  setPen(inner.pen());
  setFont(inner.font());
  setCopyMode(inner.copyMode());
}

TranslatedCanvas::~TranslatedCanvas() { inner_.setClipRect(savedClip_); }

void TranslatedCanvas::setClipRect(std::optional<Rect> clip) { Canvas::setClipRect(clip); }

void TranslatedCanvas::sync() {
  inner_.setBrush(brush());
  inner_.setPen(pen());
  inner_.setFont(font());
  inner_.setCopyMode(copyMode());
  Rect clip = bounds_;
  if (clipRect()) clip = clip.intersected(toInner(*clipRect()));
  if (inner_.clipRect() != std::optional<Rect>(clip)) inner_.setClipRect(clip);
}

void TranslatedCanvas::fillRect(const Rect& r) {
  sync();
  inner_.fillRect(toInner(r));
}

void TranslatedCanvas::rectangle(const Rect& r) {
  sync();
  inner_.rectangle(toInner(r));
}

void TranslatedCanvas::line(Point from, Point to) {
  sync();
  inner_.line({from.X + origin_.X, from.Y + origin_.Y}, {to.X + origin_.X, to.Y + origin_.Y});
}

void TranslatedCanvas::setPixel(Point p, Color c) {
  sync();
  inner_.setPixel({p.X + origin_.X, p.Y + origin_.Y}, c);
}

void TranslatedCanvas::stretchDraw(const Rect& r, const Graphic& g) {
  sync();
  inner_.stretchDraw(toInner(r), g);
}

void TranslatedCanvas::frame3D(Rect& r, Color topLeft, Color bottomRight, int width) {
  sync();
  Rect inner = toInner(r);
  inner_.frame3D(inner, topLeft, bottomRight, width);
  r = inner.offsetBy(-origin_.X, -origin_.Y);
}

int TranslatedCanvas::drawText(std::string_view ansiText, Rect& r, uint32_t flags) {
  sync();
  Rect inner = toInner(r);
  int h = inner_.drawText(ansiText, inner, flags);
  r = inner.offsetBy(-origin_.X, -origin_.Y);
  return h;
}

void TranslatedCanvas::drawTextLine(const TextLine& line, int lineHeight, const std::optional<Rect>& clip) {
  sync();
  TextLine moved = line;
  moved.x += origin_.X;
  moved.y += origin_.Y;
  std::optional<Rect> innerClip = bounds_;
  if (clip) innerClip = innerClip->intersected(toInner(*clip));
  inner_.drawTextLine(moved, lineHeight, innerClip);
}

}  // namespace clavo
