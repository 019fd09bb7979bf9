#pragma once
// DrawText-style text layout: splits text into lines (at line breaks, and at
// spaces with DT_WORDBREAK), resolves '&' mnemonics, shortens lines with
// DT_END_ELLIPSIS and places each line in the rectangle by the alignment
// flags. Canvases draw the resulting lines; DT_CALCRECT reads its bounds.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "clavo/platform/Geometry.h"
#include "clavo/platform/TextMeasurer.h"

namespace clavo {

// Format flags, with the values the system's callers pass.
constexpr uint32_t DT_TOP = 0x0;
constexpr uint32_t DT_LEFT = 0x0;
constexpr uint32_t DT_CENTER = 0x1;
constexpr uint32_t DT_RIGHT = 0x2;
constexpr uint32_t DT_VCENTER = 0x4;
constexpr uint32_t DT_BOTTOM = 0x8;
constexpr uint32_t DT_WORDBREAK = 0x10;
constexpr uint32_t DT_SINGLELINE = 0x20;
constexpr uint32_t DT_EXPANDTABS = 0x40;
constexpr uint32_t DT_NOCLIP = 0x100;
constexpr uint32_t DT_EXTERNALLEADING = 0x200;
constexpr uint32_t DT_CALCRECT = 0x400;
constexpr uint32_t DT_NOPREFIX = 0x800;
constexpr uint32_t DT_END_ELLIPSIS = 0x8000;

struct TextLine {
  std::u16string text;  // the characters shown (mnemonic marks removed)
  int x = 0;            // left edge of the line
  int y = 0;            // top of the line's cell
  int width = 0;
  int underline = -1;   // index in text of the mnemonic character, or -1
};

struct TextLayoutResult {
  std::vector<TextLine> lines;
  int lineHeight = 0;
  // The DT_CALCRECT rectangle: rect's left and top, the widest line and the
  // lines' total height.
  Rect bounds;
  // DrawText's result: the height of the text.
  int height = 0;
};

TextLayoutResult layoutText(TextMeasurer& measurer, const Font& font, std::u16string_view text,
                            const Rect& rect, uint32_t flags);

// Removes '&' mnemonic marks: "&&" shows one '&', "&x" shows x underlined
// (the last such mark on a line wins) and a lone trailing '&' stays.
// Returns the shown text and the underlined index (or -1).
std::u16string stripMnemonics(std::u16string_view text, int* underline);

}  // namespace clavo
