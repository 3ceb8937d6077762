#pragma once
// Seeded random numbers, the same sequence on every target for one seed.
//
//   Random rng(42);
//   int i = rng.Range(0, 6);          // 0..5, never 6
//   float f = rng.Range(0.0f, 1.0f);  // 0 and 1 both possible
#include <cstdint>

namespace sr {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);

  // Integer in [a, b); returns a when b <= a.
  int Range(int a, int b);
  // Float in [a, b], both ends included.
  float Range(float a, float b);
  uint32_t Next();

 private:
  uint32_t s_[4];
};

}  // namespace sr
