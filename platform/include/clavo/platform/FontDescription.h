#pragma once
// A font description as the keyboard files store it. Height follows the
// Windows convention: negative is the character height in pixels, positive
// the cell height; Size is in points and derived from Height.
#include <cstdint>
#include <string>

#include "clavo/platform/CodePage.h"
#include "clavo/platform/Color.h"

namespace clavo {

enum class FontPitch { Default = 0, Variable = 1, Fixed = 2 };

// Style bits, combined in Font::style.
enum FontStyle : uint8_t {
  fsBold = 1,
  fsItalic = 2,
  fsUnderline = 4,
  fsStrikeOut = 8,
};

namespace charsets {
constexpr int ANSI_CHARSET = 0;
constexpr int DEFAULT_CHARSET = 1;
constexpr int SYMBOL_CHARSET = 2;
constexpr int OEM_CHARSET = 255;
}  // namespace charsets

// Pixels per inch of the screen the sizes are computed for.
constexpr int kScreenPixelsPerInch = 96;

struct Font {
  AnsiString name{"MS Sans Serif"};
  int height = -11;
  int charset = charsets::DEFAULT_CHARSET;
  Color color = colors::clWindowText;
  FontPitch pitch = FontPitch::Default;
  uint8_t style = 0;  // FontStyle bits
  int pixelsPerInch = kScreenPixelsPerInch;

  // Points: -height * 72 / pixelsPerInch, rounded; setting it stores the
  // matching negative height.
  int size() const;
  void setSize(int points);

  bool bold() const { return style & fsBold; }
  bool italic() const { return style & fsItalic; }
  bool underline() const { return style & fsUnderline; }
  bool strikeOut() const { return style & fsStrikeOut; }

  friend bool operator==(const Font&, const Font&) = default;
};

// a * b / c rounded half away from zero, as the platform's size arithmetic
// does; c of 0 gives -1.
int mulDiv(int a, int b, int c);

}  // namespace clavo
