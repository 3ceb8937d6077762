// The money counter's count: up to a rise, at once down to a fall.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "render/money_counter.h"

namespace sr::render {
namespace {

TEST(MoneyCounter, CountsUpToARiseAndShowsAFallAtOnce) {
  struct Step {
    double time;
    std::optional<int> set;  // the wallet's amount from this time on
    // Both bounds are inclusive, and equal bounds demand that exact number.
    int shown_min, shown_max;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"the first amount at once", {{0.0, 40, 40, 40}, {0.01, {}, 40, 40}}},
      {"a rise counts up, eased, and lands on the amount",
       {{0.0, 10, 10, 10},
        {1.0, 110, 10, 10},
        {1.1, {}, 11, 109},
        {1.3, {}, 60, 109},
        {1.6, {}, 110, 110},
        {9.0, {}, 110, 110}}},
      {"a fall at once, even during a count",
       {{0.0, 0, 0, 0}, {1.0, 100, 0, 0}, {1.2, 30, 30, 30}, {1.3, {}, 30, 30}}},
      {"a rise during a count goes on from the number on screen",
       {{0.0, 0, 0, 0}, {1.0, 100, 0, 0}, {1.3, 200, 70, 100}, {1.31, {}, 70, 120}, {1.9, {}, 200, 200}}},
      {"the ends of the int range do not wrap",
       {{0.0, -2147483647, -2147483647, -2147483647},
        {1.0, 2147483647, -2147483647, -2147483647},
        {1.3, {}, 0, 2147483647},
        {2.0, {}, 2147483647, 2147483647}}},
  };
  for (const Case& c : cases) {
    // A count lasts 0.6 seconds here: the rise from 10 to 110 set at 1.0 must be at least half
    // done (60) at 1.3 and read exactly 110 at 1.6.
    MoneyCounter counter(0.6);
    int last = 0;
    bool first = true;
    for (const Step& s : c.steps) {
      // The amount is set before reading at the same time, so a rise must still show the old
      // number at that instant and a fall the new one.
      if (s.set) counter.Set(*s.set, s.time);
      const int shown = counter.Shown(s.time);
      EXPECT_GE(shown, s.shown_min) << c.name << " at " << s.time;
      EXPECT_LE(shown, s.shown_max) << c.name << " at " << s.time;
      // A step that sets an amount is exempt, since a fall may lower the number. Its reading still
      // becomes the base for the next step.
      if (!first && !s.set) {
        EXPECT_GE(shown, last) << c.name << ": a count never runs back";
      }
      last = shown;
      first = false;
    }
  }
}

}  // namespace
}  // namespace sr::render
