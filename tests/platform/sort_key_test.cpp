/*
 * Checks that OrderedBits turns floats and 32-bit integers into keys that compare as the numbers
 * do, by walking ascending lists and comparing each neighbouring pair.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/sort_key.h"

namespace sr {
namespace {

TEST(SortKey, BitsKeepTheOrderOfTheNumbers) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  // The values of 1e-40 are subnormal, below the smallest normal float, and must not collapse to
  // zero.
  const float floats[] = {-inf, -3e38f, -2.5f, -1e-40f, 0.0f, 1e-40f, 1.0f, 2.5f, 3e38f, inf};
  for (std::size_t i = 1; i < std::size(floats); ++i)
    EXPECT_LT(OrderedBits(floats[i - 1]), OrderedBits(floats[i])) << floats[i - 1] << " < " << floats[i];
  // The two zeros differ in their sign bit, so their raw bits would not match.
  EXPECT_EQ(OrderedBits(-0.0f), OrderedBits(0.0f)) << "equal numbers, equal keys";

  const std::int32_t ints[] = {std::numeric_limits<std::int32_t>::min(), -7, -1, 0, 1, 7,
                               std::numeric_limits<std::int32_t>::max()};
  for (std::size_t i = 1; i < std::size(ints); ++i)
    EXPECT_LT(OrderedBits(ints[i - 1]), OrderedBits(ints[i])) << ints[i - 1] << " < " << ints[i];
}

}  // namespace
}  // namespace sr
