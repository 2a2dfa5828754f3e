#include "engine/random_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

std::vector<double> Take(RandomSource& random, int n) {
  std::vector<double> values(n);
  for (double& v : values) v = random.next();
  return values;
}

TEST(RandomSource, AFixedSeedReplaysAndTheSystemSeedDoesNot) {
  SeededRandomSource a(42);
  SeededRandomSource b(42);
  EXPECT_EQ(Take(a, 100), Take(b, 100));
  SeededRandomSource c;
  SeededRandomSource d;
  EXPECT_NE(Take(c, 4), Take(d, 4));
}

// Numbers lie in [0, 1) on the 2^-53 grid and use all of it: some have their
// lowest bit set, which a float-based or 32-bit mapping never gives.
TEST(RandomSource, UniformInTheHalfOpenUnitIntervalAtFullResolution) {
  SeededRandomSource random(1);
  const int n = 1000000;
  double sum = 0;
  int lowBitSet = 0;
  for (int i = 0; i < n; ++i) {
    const double v = random.next();
    ASSERT_GE(v, 0.0);
    ASSERT_LT(v, 1.0);
    const double scaled = std::ldexp(v, 53);
    ASSERT_EQ(scaled, std::floor(scaled));
    if (std::fmod(scaled, 2.0) == 1.0) ++lowBitSet;
    sum += v;
  }
  // Mean 0.5 with standard error 0.000289: ten of them either side.
  EXPECT_NEAR(sum / n, 0.5, 0.0029);
  EXPECT_NEAR(lowBitSet, n / 2, 5000);
}

}  // namespace
