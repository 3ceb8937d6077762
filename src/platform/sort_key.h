#pragma once
// Sort keys: numbers turned into unsigned bits that compare in the same order
// as the numbers, so that a stable order by several fields is one sort of
// 64-bit keys (the fields high to low, the original position last), which
// every such sort in the program shares instead of a sort of its own.
//
//   std::vector<std::uint64_t> keys;
//   for (std::uint32_t i = 0; i < items.size(); ++i)
//     keys.push_back(std::uint64_t{OrderedBits(items[i].depth)} << 32 | i);
//   std::sort(keys.begin(), keys.end());   // by depth, equal depths as they came
//   // items[key & 0xffffffff] in that order

#include <cstdint>
#include <cstring>

namespace sr {

// -0 and +0 give the same bits; a NaN sorts after +infinity (or before
// -infinity, by its sign bit) instead of leaving the order undefined.
inline std::uint32_t OrderedBits(float value) {
  const float positive_zero = value + 0.0f;
  std::uint32_t bits;
  std::memcpy(&bits, &positive_zero, sizeof bits);
  return (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
}

inline std::uint32_t OrderedBits(std::int32_t value) {
  return static_cast<std::uint32_t>(value) ^ 0x80000000u;
}

}  // namespace sr
