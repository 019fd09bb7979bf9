/*
 * Adds fills, 3-D frames and text drawing to the canvas by laying the text out first and then
 * drawing it line by line. Each step temporarily changes the brush or the clip and then restores
 * it.
 */
#include "clavo/platform/Canvas.h"

#include "clavo/platform/CodePage.h"

namespace clavo {

Brush Brush::checker(Color back, Color fore) {
  Brush b;
  b.style = BrushStyle::Pattern;
  b.color = back;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) b.pattern[size_t(y * 8 + x)] = (x % 2 == y % 2) ? fore : back;
  return b;
}

void Canvas::frame3D(Rect& r, Color topLeft, Color bottomRight, int width) {
  // fillRect paints with brush_, so the caller's brush is saved here and restored after the edges
  // are drawn.
  Brush saved = brush_;
  Rect f = r;
  // Draws one-pixel rings from the outside in; the top-right and bottom-left corners go to
  // bottomRight. It stops early once the rectangle is used up.
  for (int i = 0; i < width && !f.isEmpty(); ++i) {
    const int right = f.Right - 1, bottom = f.Bottom - 1;
    brush_ = Brush::solid(topLeft);
    fillRect({f.Left, f.Top, right, f.Top + 1});     // top edge, without the top-right corner
    fillRect({f.Left, f.Top, f.Left + 1, bottom});   // left edge, without the bottom-left corner
    brush_ = Brush::solid(bottomRight);
    fillRect({right, f.Top, right + 1, bottom + 1});  // right edge
    fillRect({f.Left, bottom, right + 1, bottom + 1});  // bottom edge
    f = f.inflatedBy(-1, -1);
  }
  brush_ = saved;
  // r shrinks by the full width even when the loop stopped early.
  r = r.inflatedBy(-width, -width);
}

int Canvas::drawText(AnsiView ansiText, Rect& r, uint32_t flags) {
  return drawLaidOutText(ansiToUtf16(ansiText), r, flags);
}

int Canvas::drawText(std::u16string_view text, Rect& r, uint32_t flags) { return drawLaidOutText(text, r, flags); }

int Canvas::drawLaidOutText(std::u16string_view text, Rect& r, uint32_t flags) {
  TextLayoutResult layout = layoutText(measurer(), font_, text, r, flags);
  // DT_CALCRECT only measures: r is replaced by the laid-out bounds and nothing is drawn.
  if (flags & DT_CALCRECT) {
    r = layout.bounds;
    return layout.height;
  }
  std::optional<Rect> clip = clip_;
  // Works on a copy, so clip_ is unchanged; the canvas clip is narrowed to r unless DT_NOCLIP is
  // set.
  if (!(flags & DT_NOCLIP)) clip = clip ? clip->intersected(r) : r;
  for (const auto& line : layout.lines) drawTextLine(line, layout.lineHeight, clip);
  return layout.height;
}

}  // namespace clavo
