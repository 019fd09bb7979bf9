#pragma once
// Integer geometry under a zoom factor. Products are formed in 64 bits and
// clamped to the 32-bit range, so stored values from a file can never
// overflow a bound.
#include <algorithm>
#include <array>
#include <cstdint>

namespace clavo::model {

constexpr int kMinScale = 1;
constexpr int kMaxScale = 8;

inline constexpr int clampToInt(int64_t v) { return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// v * scale, clamped.
inline constexpr int scaledBy(int v, int scale) { return clampToInt(int64_t(v) * scale); }

// v * multiplier / divisor rounded half away from zero, in 64 bits; v
// itself when the divisor is 0.
inline constexpr int64_t mulDivRounded(int v, int multiplier, int divisor) {
  if (divisor == 0) return v;
  const int64_t num = int64_t(v) * multiplier;
  int64_t q = num / divisor;
  const int64_t r = num % divisor;
  const int64_t absR = r < 0 ? -r : r;
  const int64_t absD = divisor < 0 ? -int64_t(divisor) : int64_t(divisor);
  if (2 * absR >= absD) q += ((num < 0) != (divisor < 0)) ? -1 : 1;
  return q;
}

// The same, clamped to int.
inline constexpr int mulDivClamped(int v, int multiplier, int divisor) {
  return clampToInt(mulDivRounded(v, multiplier, divisor));
}

// Bounds (left, top, width, height) scaled by multiplier / divisor as the
// proportional scaling does it: the edges are scaled, and the extents are
// what lies between them, so neighbours that touched still touch.
inline constexpr std::array<int, 4> mulDivBounds(int left, int top, int width, int height, int multiplier,
                                                 int divisor) {
  const int l = mulDivClamped(left, multiplier, divisor);
  const int t = mulDivClamped(top, multiplier, divisor);
  const int r = mulDivClamped(clampToInt(int64_t(left) + width), multiplier, divisor);
  const int b = mulDivClamped(clampToInt(int64_t(top) + height), multiplier, divisor);
  return {l, t, clampToInt(int64_t(r) - l), clampToInt(int64_t(b) - t)};
}

}  // namespace clavo::model
