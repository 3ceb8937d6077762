/*
 * Keeps a start, a target and a start time and works out the number to show from them when asked,
 * so nothing ticks between calls.
 */
#include "render/money_counter.h"

#include <algorithm>
#include <cmath>

namespace sr::render {

void MoneyCounter::Set(int amount, double time) {
  if (!started_) {
    started_ = true;
    from_ = to_ = amount;
    since_ = time;
    return;
  }
  if (amount == to_) return;
  // Shown() reads the old target and start time, so it runs before they change; a fall makes both
  // ends equal, which Progress() reports as finished.
  from_ = amount > to_ ? Shown(time) : amount;
  to_ = amount;
  since_ = time;
}

double MoneyCounter::Progress(double time) const {
  if (from_ == to_ || duration_ <= 0.0) return 1.0;
  return std::clamp((time - since_) / duration_, 0.0, 1.0);
}

int MoneyCounter::Shown(double time) const {
  const double t = Progress(time);
  // Halfway from 0 to 100 this is 0.875, shown as 87.
  const double eased = 1.0 - (1.0 - t) * (1.0 - t) * (1.0 - t);
  // In doubles: a count between the ends of the int range does not overflow.
  const double shown = static_cast<double>(from_) + (static_cast<double>(to_) - from_) * eased;
  return t >= 1.0 ? to_ : static_cast<int>(std::floor(shown));
}

}  // namespace sr::render
