#pragma once
// The drawing surface the keyboard model paints through. It keeps the
// current brush, pen, font, copy mode and clip rectangle like a device
// context; the drawing calls read them. Coordinates are pixels, rectangles
// exclude their right and bottom edges.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "clavo/platform/Color.h"
#include "clavo/platform/FontDescription.h"
#include "clavo/platform/Geometry.h"
#include "clavo/platform/Graphic.h"
#include "clavo/platform/TextLayout.h"
#include "clavo/platform/TextMeasurer.h"

namespace clavo {

enum class BrushStyle {
  Solid,
  Clear,      // fills nothing; text has no background
  Pattern,    // the 8x8 pattern, aligned to the canvas origin
  DiagCross,  // hatch lines in the brush colour; the rest is left as it was
};

struct Brush {
  BrushStyle style = BrushStyle::Solid;
  Color color = colors::clWhite;
  // Pattern: pattern[y * 8 + x] is the colour at canvas pixel (x mod 8, y mod 8).
  std::array<Color, 64> pattern{};

  static Brush solid(Color c) { return {BrushStyle::Solid, c, {}}; }
  static Brush clear() { return {BrushStyle::Clear, colors::clWhite, {}}; }
  static Brush diagCross(Color c) { return {BrushStyle::DiagCross, c, {}}; }
  // The checker pattern the platform uses for pressed buttons: `fore` where
  // x and y are both even or both odd, `back` elsewhere.
  static Brush checker(Color back, Color fore);

  friend bool operator==(const Brush&, const Brush&) = default;
};

enum class PenMode {
  Copy,    // the pen colour
  NotXor,  // NOT (pen XOR screen): drawing the same line twice restores it
};

struct Pen {
  Color color = colors::clBlack;
  int width = 1;
  bool visible = true;  // false: the clear pen, outlines are not drawn
  PenMode mode = PenMode::Copy;
  friend bool operator==(const Pen&, const Pen&) = default;
};

// Raster operations for stretch drawing, with their platform values.
enum class CopyMode : uint32_t {
  SrcCopy = 0xCC0020,  // the picture replaces what lies beneath
  SrcAnd = 0x8800C6,   // picture AND screen: dark pixels darken, white ones leave it
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  const Brush& brush() const { return brush_; }
  void setBrush(const Brush& b) { brush_ = b; }
  const Pen& pen() const { return pen_; }
  void setPen(const Pen& p) { pen_ = p; }
  const Font& font() const { return font_; }
  void setFont(const Font& f) { font_ = f; }
  CopyMode copyMode() const { return copyMode_; }
  void setCopyMode(CopyMode m) { copyMode_ = m; }

  // Drawing outside the clip rectangle is discarded; none means the whole
  // canvas.
  const std::optional<Rect>& clipRect() const { return clip_; }
  virtual void setClipRect(std::optional<Rect> clip) { clip_ = clip; }

  // Fills the rectangle with the brush; no outline.
  virtual void fillRect(const Rect& r) = 0;
  // Outline in the pen (inside the rectangle: the right and bottom edge lie
  // on the last column and row) and interior in the brush.
  virtual void rectangle(const Rect& r) = 0;
  // A line in the pen from `from` up to, but not including, `to`.
  virtual void line(Point from, Point to) = 0;
  virtual void setPixel(Point p, Color c) = 0;
  // Stretches the graphic into the rectangle with the copy mode. Empty
  // graphics and metafiles draw nothing. A transparent bitmap is drawn
  // colour-keyed whatever the copy mode: its transparent colour leaves what
  // lies beneath, every other pixel replaces it.
  virtual void stretchDraw(const Rect& r, const Graphic& g) = 0;

  // The platform's three-dimensional frame: `width` nested one-pixel frames,
  // top and left edges in topLeft, bottom and right edges in bottomRight
  // (the bottom-left and top-right corner pixels belong to bottomRight); r
  // becomes the rectangle inside.
  virtual void frame3D(Rect& r, Color topLeft, Color bottomRight, int width);

  // DrawText on 8-bit text with the flags of TextLayout.h, in the current
  // font, its colour and the brush as the text background (none for a clear
  // brush). With DT_CALCRECT nothing is drawn and r receives the bounds.
  // Returns the height of the text.
  virtual int drawText(AnsiView ansiText, Rect& r, uint32_t flags);
  // The same for UTF-16 text.
  virtual int drawText(std::u16string_view text, Rect& r, uint32_t flags);

  // Measuring in the current font.
  virtual TextMeasurer& measurer() = 0;
  Size textExtent(AnsiView ansiText) { return measurer().textExtent(font_, ansiText); }

 protected:
  friend class TranslatedCanvas;
  // One laid-out line of drawText, already positioned; clip is where the
  // text may show (nullopt: anywhere).
  virtual void drawTextLine(const TextLine& line, int lineHeight, const std::optional<Rect>& clip) = 0;
  int drawLaidOutText(std::u16string_view text, Rect& r, uint32_t flags);

 private:
  Brush brush_;
  Pen pen_;
  Font font_;
  CopyMode copyMode_ = CopyMode::SrcCopy;
  std::optional<Rect> clip_;
};

}  // namespace clavo
