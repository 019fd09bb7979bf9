#pragma once
// Rnd and Randomize: the linear congruential generator of the Windows
// engine, 24 bits of state, with its way of seeding.
#include <cstdint>

namespace clavo::vbscript {

class RandomNumbers {
 public:
  // Rnd(arg): a negative argument seeds from its bits first, zero repeats
  // the last number, anything else gives the next.
  double next(double arg);
  // Randomize seed: mixes the seed's bits into the state.
  void randomize(double seed);
  // Randomize without a seed: the seconds since midnight.
  void randomizeFromTimer();

 private:
  std::uint32_t seed_ = 0x50000;
  float last_ = 0x50000 / 16777216.0f;  // Rnd(0) before any number: the first state
};

}  // namespace clavo::vbscript
