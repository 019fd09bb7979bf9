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
  inner_.line(toInner(from), toInner(to));
}

void TranslatedCanvas::setPixel(Point p, Color c) {
  sync();
  inner_.setPixel(toInner(p), c);
}

void TranslatedCanvas::stretchDraw(const Rect& r, const Graphic& g) {
  sync();
  inner_.stretchDraw(toInner(r), g);
}

void TranslatedCanvas::frame3D(Rect& r, Color topLeft, Color bottomRight, int width) {
  sync();
  Rect inner = toInner(r);
  inner_.frame3D(inner, topLeft, bottomRight, width);
  r = inner.offsetBy(-static_cast<long long>(origin_.X), -static_cast<long long>(origin_.Y));
}

int TranslatedCanvas::drawText(AnsiView ansiText, Rect& r, uint32_t flags) {
  sync();
  Rect inner = toInner(r);
  int h = inner_.drawText(ansiText, inner, flags);
  r = inner.offsetBy(-static_cast<long long>(origin_.X), -static_cast<long long>(origin_.Y));
  return h;
}

void TranslatedCanvas::drawTextLine(const TextLine& line, int lineHeight, const std::optional<Rect>& clip) {
  sync();
  TextLine moved = line;
  moved.x = saturatedSum(moved.x, origin_.X);
  moved.y = saturatedSum(moved.y, origin_.Y);
  std::optional<Rect> innerClip = bounds_;
  if (clip) innerClip = innerClip->intersected(toInner(*clip));
  inner_.drawTextLine(moved, lineHeight, innerClip);
}

}  // namespace clavo
