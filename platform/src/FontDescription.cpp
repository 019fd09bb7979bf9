/*
 * Converts a font's pixel height to points and back by rounded multiply-divide.
 */
#include "clavo/platform/FontDescription.h"

#include <cstdlib>

namespace clavo {

int mulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  int64_t p = int64_t(a) * b;
  bool negative = (p < 0) != (c < 0);
  // Rounds half away from zero, so mulDiv(7, 1, 2) gives 4 and mulDiv(-7, 1, 2) gives -4.
  int64_t q = (std::llabs(p) + std::llabs(int64_t(c)) / 2) / std::llabs(int64_t(c));
  return int(negative ? -q : q);
}

int Font::size() const { return -mulDiv(height, 72, pixelsPerInch); }

void Font::setSize(int points) { height = -mulDiv(points, pixelsPerInch, 72); }

}  // namespace clavo
