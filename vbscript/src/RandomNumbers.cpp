/*
 * Rnd steps a 24-bit state, seed_, and returns it as a float; Randomize rewrites only bits 8 to 23
 * of that state and keeps the rest.
 */
#include "RandomNumbers.h"

#include <chrono>
#include <cstring>

namespace clavo::vbscript {

double RandomNumbers::next(double arg) {
  if (arg < 0) {
    float f = static_cast<float>(arg);
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    seed_ = (bits + (bits >> 24)) & 0xFFFFFF;
  } else if (arg == 0) {
    return last_;
  }
  // Masking keeps the state in 24 bits, so dividing by 2^24 gives a number from 0 up to but not
  // including 1.
  seed_ = (seed_ * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFF;
  last_ = static_cast<float>(seed_) / 16777216.0f;
  return last_;
}

void RandomNumbers::randomize(double seed) {
  double s = seed;
  std::uint64_t bits;
  std::memcpy(&bits, &s, sizeof bits);
  std::uint32_t v = static_cast<std::uint32_t>(bits >> 32);
  v = ((v & 0xFFFF) ^ (v >> 16)) << 8;
  seed_ = (seed_ & 0xFF0000FFu) | (v & 0x00FFFF00u);
}

void RandomNumbers::randomizeFromTimer() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  randomize(static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 86400000) / 1000.0);
}

}  // namespace clavo::vbscript
