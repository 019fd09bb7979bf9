#pragma once
// Text measuring in a font: the metrics of a font and the width of a run of
// text. Layout (DrawText-style line breaking, alignment and mnemonics) is
// built on top of it in TextLayout.h so every backend breaks lines alike.
#include <string>
#include <string_view>

#include "clavo/platform/FontDescription.h"
#include "clavo/platform/Geometry.h"

namespace clavo {

struct FontMetrics {
  int height = 0;  // cell height: ascent + descent
  int ascent = 0;
  int descent = 0;
  int externalLeading = 0;
  int averageCharWidth = 0;
};

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;

  virtual FontMetrics metrics(const Font& font) = 0;
  // Advance width of the text on one line (no line breaks interpreted).
  virtual int textWidth(const Font& font, std::u16string_view text) = 0;

  // The platform's text extent of 8-bit text: its width on one line and the
  // font's cell height (line breaks are not interpreted).
  Size textExtent(const Font& font, AnsiView ansiText);
  int textHeight(const Font& font, AnsiView ansiText) { return textExtent(font, ansiText).cy; }

  // DrawText with DT_CALCRECT: the rectangle the text needs, starting at
  // rect's top-left corner (for DT_WORDBREAK, rect's width is the limit).
  Rect calcTextRect(const Font& font, AnsiView ansiText, const Rect& rect, unsigned flags);
};

// Measures every character as the same width; the line height is the font's
// pixel height. For tests that need exact, display-independent numbers.
class FixedTextMeasurer : public TextMeasurer {
 public:
  explicit FixedTextMeasurer(int charWidth = 8) : charWidth_(charWidth) {}

  // Cell height = |height| (a positive or negative Height gives the same),
  // ascent 4/5 of it; average width = charWidth.
  FontMetrics metrics(const Font& font) override;
  int textWidth(const Font& font, std::u16string_view text) override;

 private:
  int charWidth_;
};

}  // namespace clavo
