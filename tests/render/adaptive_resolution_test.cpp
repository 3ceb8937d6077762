#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "render/adaptive_resolution.h"

namespace sr::render {
namespace {

constexpr double kPhoneWidth = 390.0, kPhoneHeight = 844.0;  // CSS pixels

// A device whose frames take as long as their pixels need at `pixels_a_second`,
// but never less than the display's 1/60 s (a fill-bound GPU).
struct FillBound {
  double pixels_a_second;
  double FrameSeconds(const AdaptiveResolution& r, double area) const {
    return std::max(1.0 / 60.0, area * r.Ratio() * r.Ratio() / pixels_a_second);
  }
};

// Runs `seconds` of frames on `device`; returns how many of them changed the ratio.
int run(AdaptiveResolution& r, const FillBound& device, double area, double seconds) {
  int changes = 0;
  for (double t = 0.0; t < seconds;) {
    const double frame = device.FrameSeconds(r, area);
    changes += r.Frame(frame) ? 1 : 0;
    t += frame;
  }
  return changes;
}

// Runs `seconds` of frames of `frame_seconds` each, whatever the pixels (a device bound elsewhere).
int run(AdaptiveResolution& r, double frame_seconds, double seconds) {
  int changes = 0;
  for (double t = 0.0; t < seconds; t += frame_seconds) changes += r.Frame(frame_seconds) ? 1 : 0;
  return changes;
}

TEST(AdaptiveResolution, FastDeviceKeepsItsPixels) {
  AdaptiveResolution r(3.0);
  r.SetArea(kPhoneWidth, kPhoneHeight);
  EXPECT_EQ(run(r, 1.0 / 60.0, 20.0), 0);
  EXPECT_DOUBLE_EQ(r.Ratio(), 3.0);
  EXPECT_DOUBLE_EQ(r.Budget(), 0.0);
  EXPECT_NEAR(r.MeasuredFps(), 60.0, 0.5);
}

// A device that fills 2 million pixels in a frame of the display: at ratio 3
// the phone's 2.96 million pixels run at about 40 fps.
TEST(AdaptiveResolution, FillBoundDeviceSettlesWithinAStepOrTwoAndStays) {
  const FillBound device{2.0e6 * 60.0};
  const double area = kPhoneWidth * kPhoneHeight;
  AdaptiveResolution r(3.0);
  r.SetArea(kPhoneWidth, kPhoneHeight);
  // Warm-up (0.3 s) and one window (0.5 s) go by before the first change.
  EXPECT_EQ(run(r, device, area, 0.75), 0);
  EXPECT_DOUBLE_EQ(r.Ratio(), 3.0);
  EXPECT_GE(run(r, device, area, 1.25), 1) << "a change within two seconds";
  const double settled = r.Ratio();
  EXPECT_EQ(run(r, device, area, 30.0), 0) << "and none after";
  EXPECT_EQ(r.Ratio(), settled);
  EXPECT_LE(r.Steps(), 2);
  const double pixels = area * settled * settled;
  EXPECT_LE(pixels, 2.0e6) << "the display's rate holds";
  EXPECT_GE(pixels, 2.0e6 * 0.8) << "without giving up much more than it needed";
  EXPECT_NEAR(r.MeasuredFps(), 60.0, 0.5);
}

TEST(AdaptiveResolution, SlowWhateverThePixelsStepsDownToTheFloorAndStops) {
  struct Case {
    const char* name;
    double device;
    double expected;
  } cases[] = {
      {"pixel ratio 3 goes to the floor", 3.0, 1.5},
      {"a ratio-1 screen stays at 1", 1.0, 1.0},
  };
  for (const Case& c : cases) {
    AdaptiveResolution r(c.device, {.floor = 1.5});
    r.SetArea(kPhoneWidth, kPhoneHeight);
    run(r, 1.0 / 20.0, 30.0);
    EXPECT_DOUBLE_EQ(r.Ratio(), c.expected) << c.name;
    EXPECT_DOUBLE_EQ(r.Floor(), std::min(1.5, c.device)) << c.name;
    EXPECT_LE(r.Steps(), 3) << c.name;
    EXPECT_EQ(run(r, 1.0 / 20.0, 30.0), 0) << c.name << ": no step below the floor";
  }
}

// The budget stays with a resize: a turned screen keeps its ratio, a bigger
// window draws its pixels more thinly, a smaller one gets the ratio back, and
// no size goes past the device's ratio or below the floor.
TEST(AdaptiveResolution, AResizeGetsTheRatioOfTheSameBudgetAtOnce) {
  const FillBound device{2.0e6 * 60.0};
  AdaptiveResolution r(3.0);
  r.SetArea(kPhoneWidth, kPhoneHeight);
  run(r, device, kPhoneWidth * kPhoneHeight, 5.0);
  const double settled = r.Ratio();
  const double budget = r.Budget();
  ASSERT_LT(settled, 3.0);
  ASSERT_GT(budget, 0.0);

  struct Case {
    const char* name;
    double width, height;
    double expected;
  } cases[] = {
      {"turned", kPhoneHeight, kPhoneWidth, settled},
      {"twice the area", kPhoneWidth * 2.0, kPhoneHeight, settled / std::sqrt(2.0)},
      {"ten times the area: the floor", kPhoneWidth * 10.0, kPhoneHeight, 1.5},
      {"back to the phone", kPhoneWidth, kPhoneHeight, settled},
      {"a quarter of the area: the device's ratio", kPhoneWidth / 2.0, kPhoneHeight / 2.0, 3.0},
  };
  for (const Case& c : cases) {
    r.SetArea(c.width, c.height);
    EXPECT_NEAR(r.Ratio(), c.expected, 1e-9) << c.name;
    EXPECT_DOUBLE_EQ(r.Budget(), budget) << c.name;
  }
}

TEST(AdaptiveResolution, StallsRestartAndDisabledAreNotCounted) {
  AdaptiveResolution stalls(3.0);
  stalls.SetArea(kPhoneWidth, kPhoneHeight);
  EXPECT_EQ(run(stalls, 0.5, 100.0), 0) << "stalls (a tab switch) every frame never count";
  EXPECT_DOUBLE_EQ(stalls.Ratio(), 3.0);

  AdaptiveResolution r(3.0);
  r.SetArea(kPhoneWidth, kPhoneHeight);
  run(r, 1.0 / 20.0, 0.6);  // half a window measured
  r.Restart();
  EXPECT_EQ(run(r, 1.0 / 20.0, 0.75), 0) << "the half window and the warm-up start over";
  EXPECT_EQ(run(r, 1.0 / 20.0, 0.2), 1);

  AdaptiveResolution fixed(3.0);
  fixed.SetEnabled(false);
  fixed.SetArea(kPhoneWidth, kPhoneHeight);
  EXPECT_EQ(run(fixed, 1.0 / 10.0, 30.0), 0);
  EXPECT_DOUBLE_EQ(fixed.Ratio(), 3.0);
  r.SetEnabled(false);
  EXPECT_DOUBLE_EQ(r.Ratio(), 3.0) << "switched off, back to the device's ratio";
  EXPECT_EQ(r.Steps(), 0);
}

}  // namespace
}  // namespace sr::render
