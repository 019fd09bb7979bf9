/*
 * Converts between the 10-byte extended floating-point layout and double. The layout is a 64-bit
 * mantissa whose top bit is stored explicitly, followed by 15 exponent bits biased by 16383 and a
 * sign bit, all little-endian. The reader uses extendedToDouble for Extended values, and
 * doubleToExtended produces the same layout.
 */
#include "clavo/model/stream/ValueType.h"

#include <cmath>
#include <cstring>

namespace clavo::model {

double extendedToDouble(const uint8_t b[10]) {
  uint64_t mantissa;
  std::memcpy(&mantissa, b, 8);  // little-endian host assumed below as well
  uint16_t se = uint16_t(b[8] | (b[9] << 8));
  bool negative = se & 0x8000;
  int exponent = se & 0x7FFF;
  double v;
  if (exponent == 0 && mantissa == 0) {
    v = 0.0;
  } else if (exponent == 0x7FFF) {
    // An all-ones exponent means infinity when the mantissa bits below the top one are zero, and
    // NaN otherwise.
    v = (mantissa << 1) == 0 ? INFINITY : NAN;
  } else {
    // value = mantissa * 2^(exponent - 16383 - 63)
    v = std::ldexp(double(mantissa), exponent - 16383 - 63);
  }
  return negative ? -v : v;
}

void doubleToExtended(double value, uint8_t b[10]) {
  std::memset(b, 0, 10);
  uint16_t se = std::signbit(value) ? 0x8000 : 0;
  double a = std::fabs(value);
  uint64_t mantissa = 0;
  if (std::isnan(value)) {
    se |= 0x7FFF;
    mantissa = 0xC000000000000000ull;
  } else if (std::isinf(value)) {
    se |= 0x7FFF;
    mantissa = 0x8000000000000000ull;
  } else if (a != 0.0) {
    int e;
    // For 1.0, frexp gives m = 0.5 and e = 1, so the mantissa is 0x8000000000000000 and the
    // exponent 16383. Because m is below 1, the shifted value stays under 2^64.
    double m = std::frexp(a, &e);  // a = m * 2^e, 0.5 <= m < 1
    mantissa = uint64_t(std::ldexp(m, 64));
    se |= uint16_t((e - 1 + 16383) & 0x7FFF);
  }
  std::memcpy(b, &mantissa, 8);
  b[8] = uint8_t(se & 0xFF);
  b[9] = uint8_t(se >> 8);
}

}  // namespace clavo::model
