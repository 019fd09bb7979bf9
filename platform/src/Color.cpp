#include "clavo/platform/Color.h"

namespace clavo {

namespace {
// The Windows standard scheme, indexed by system colour number.
constexpr Rgb kSystemColors[kSystemColorCount] = {
    makeRgb(212, 208, 200),  // 0 scroll bar
    makeRgb(58, 110, 165),   // 1 desktop background
    makeRgb(10, 36, 106),    // 2 active caption
    makeRgb(128, 128, 128),  // 3 inactive caption
    makeRgb(212, 208, 200),  // 4 menu
    makeRgb(255, 255, 255),  // 5 window
    makeRgb(0, 0, 0),        // 6 window frame
    makeRgb(0, 0, 0),        // 7 menu text
    makeRgb(0, 0, 0),        // 8 window text
    makeRgb(255, 255, 255),  // 9 caption text
    makeRgb(212, 208, 200),  // 10 active border
    makeRgb(212, 208, 200),  // 11 inactive border
    makeRgb(128, 128, 128),  // 12 application workspace
    makeRgb(10, 36, 106),    // 13 highlight
    makeRgb(255, 255, 255),  // 14 highlight text
    makeRgb(212, 208, 200),  // 15 button face
    makeRgb(128, 128, 128),  // 16 button shadow
    makeRgb(128, 128, 128),  // 17 grey text
    makeRgb(0, 0, 0),        // 18 button text
    makeRgb(212, 208, 200),  // 19 inactive caption text
    makeRgb(255, 255, 255),  // 20 button highlight
    makeRgb(64, 64, 64),     // 21 3-D dark shadow
    makeRgb(212, 208, 200),  // 22 3-D light
    makeRgb(0, 0, 0),        // 23 tooltip text
    makeRgb(255, 255, 225),  // 24 tooltip background
    makeRgb(181, 181, 181),  // 25 alternate button face
    makeRgb(0, 0, 128),      // 26 hot-tracking
    makeRgb(166, 202, 240),  // 27 active caption gradient
    makeRgb(192, 192, 192),  // 28 inactive caption gradient
    makeRgb(10, 36, 106),    // 29 menu highlight
    makeRgb(212, 208, 200),  // 30 menu bar
};
}  // namespace

Rgb systemColorRgb(int index) {
  if (index < 0 || index >= kSystemColorCount) return 0;
  return kSystemColors[index];
}

Rgb colorToRgb(Color c) {
  if (isSystemColor(c)) return systemColorRgb(int(uint32_t(c) & 0xFF));
  return Rgb(uint32_t(c) & 0xFFFFFFu);
}

}  // namespace clavo
