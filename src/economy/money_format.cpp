#include "economy/money_format.h"

#include <cmath>
#include <cstdint>

namespace sr {

namespace {

// A non-negative decimal number as digits with the point after `point` of them.
struct Decimal {
  std::string digits;
  size_t point = 0;
};

// The exact decimal expansion of a finite, non-negative float.
Decimal Exact(float value) {
  Decimal d;
  int exponent = 0;
  const double fraction = std::frexp(static_cast<double>(value), &exponent);
  const uint64_t mantissa = static_cast<uint64_t>(std::ldexp(fraction, 24));
  const int shift = 24 - exponent;  // value = mantissa / 2^shift
  if (shift <= 0) {
    d.digits = std::to_string(mantissa << -shift);
    d.point = d.digits.size();
    return d;
  }
  const uint64_t mask = (uint64_t{1} << shift) - 1;
  d.digits = std::to_string(mantissa >> shift);
  d.point = d.digits.size();
  for (uint64_t rest = mantissa & mask; rest != 0; rest &= mask) {
    rest *= 10;
    d.digits.push_back(static_cast<char>('0' + (rest >> shift)));
  }
  return d;
}

// Keeps the first `keep` digits, rounding half away from zero on the digit
// after them; digits dropped before the point become zeros.
void RoundAt(Decimal& d, size_t keep) {
  if (d.digits.size() <= keep) return;
  const bool up = d.digits[keep] >= '5';
  d.digits.resize(keep);
  if (up) {
    size_t i = keep;
    while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
    if (i == 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    } else {
      ++d.digits[i - 1];
    }
  }
  if (d.digits.size() < d.point) d.digits.append(d.point - d.digits.size(), '0');
}

}  // namespace

std::string CompactMoney(int amount, std::string_view decimalSeparator) {
  if (amount < 1000) return std::to_string(amount);
  const float thousands = static_cast<float>(amount) / 1000.0f;
  Decimal d = Exact(thousands);
  // The quotient is at least 1, so its first digit is significant.
  RoundAt(d, 7);
  RoundAt(d, d.point + 1);
  std::string text = d.digits.substr(0, d.point);
  text += decimalSeparator;
  text += d.digits.size() > d.point ? d.digits[d.point] : '0';
  text += 'K';
  return text;
}

}  // namespace sr
