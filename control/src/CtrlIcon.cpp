#include "clavo/control/CtrlIcon.h"

#include <cstdint>
#include <string>

namespace clavo::control {

namespace {

constexpr int kSize = 32;

struct Rgb {
  std::uint8_t r, g, b;
};
constexpr Rgb kBackground{255, 0, 255}, kBody{64, 64, 64}, kOutline{0, 0, 0}, kKey{224, 224, 224};

// The picture: a keyboard's body with two rows of six keys and a row of
// two keys and a space bar.
Rgb pixelAt(int x, int y) {
  if (x < 2 || x > 29 || y < 9 || y > 24) return kBackground;
  if (x == 2 || x == 29 || y == 9 || y == 24) return kOutline;
  const bool keyColumn = (x - 4) % 4 < 3 && x >= 4 && x < 28;
  if ((y >= 11 && y < 14) || (y >= 15 && y < 18)) return keyColumn ? kKey : kBody;
  if (y >= 19 && y < 22) return (keyColumn && x < 12) || (x >= 12 && x < 27) ? kKey : kBody;
  return kBody;
}

void le(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += char(v >> (8 * i));
}

// A 24-bit Windows bitmap file, rows from the bottom up.
std::string bitmapFile() {
  constexpr std::uint32_t headers = 14 + 40, pixels = kSize * kSize * 3;
  std::string out = "BM";
  le(out, headers + pixels, 4);
  le(out, 0, 4);
  le(out, headers, 4);
  le(out, 40, 4);
  le(out, kSize, 4);
  le(out, kSize, 4);
  le(out, 1, 2);
  le(out, 24, 2);
  le(out, 0, 4);
  le(out, pixels, 4);
  le(out, 2835, 4);
  le(out, 2835, 4);
  le(out, 0, 4);
  le(out, 0, 4);
  for (int y = kSize - 1; y >= 0; --y)
    for (int x = 0; x < kSize; ++x) {
      const Rgb p = pixelAt(x, y);
      out += char(p.b);
      out += char(p.g);
      out += char(p.r);
    }
  return out;
}

}  // namespace

const Graphic& CtrlIcon() {
  static const Graphic icon = [] {
    Graphic g = Graphic::fromFileBytes(GraphicKind::Bitmap, bitmapFile());
    g.setTransparent(true);
    return g;
  }();
  return icon;
}

}  // namespace clavo::control
