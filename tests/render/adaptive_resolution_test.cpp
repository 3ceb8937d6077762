#include <gtest/gtest.h>

#include "render/adaptive_resolution.h"

namespace sr::render {
namespace {

// Runs `seconds` of frames at `fps`; returns how many of them changed the ratio.
int run(AdaptiveResolution& r, double fps, double seconds) {
  int changes = 0;
  for (double t = 0.0; t < seconds; t += 1.0 / fps) changes += r.Frame(1.0 / fps) ? 1 : 0;
  return changes;
}

TEST(AdaptiveResolution, FastDeviceKeepsItsPixels) {
  AdaptiveResolution r(3.0);
  EXPECT_EQ(run(r, 60.0, 20.0), 0);
  EXPECT_DOUBLE_EQ(r.Ratio(), 3.0);
  EXPECT_NEAR(r.MeasuredFps(), 60.0, 0.5);
}

TEST(AdaptiveResolution, SlowDeviceStepsDownOneStepPerWindowToTheFloor) {
  AdaptiveResolution r(3.0, {.floor = 1.5, .step = 0.8});
  // Warm-up (1 s) and one window (1 s) go by before the first step.
  EXPECT_EQ(run(r, 20.0, 1.9), 0);
  EXPECT_DOUBLE_EQ(r.Ratio(), 3.0);
  EXPECT_EQ(run(r, 20.0, 0.2), 1);
  EXPECT_DOUBLE_EQ(r.Ratio(), 2.4);
  // 2.4 -> 1.92 -> 1.536 -> floor 1.5, then no further.
  EXPECT_EQ(run(r, 20.0, 30.0), 3);
  EXPECT_DOUBLE_EQ(r.Ratio(), 1.5);
  EXPECT_EQ(r.Steps(), 4);
}

TEST(AdaptiveResolution, StopsSteppingOnceTheRateHolds) {
  AdaptiveResolution r(3.0);
  run(r, 20.0, 2.1);
  ASSERT_DOUBLE_EQ(r.Ratio(), 2.4);
  EXPECT_EQ(run(r, 60.0, 30.0), 0);
  EXPECT_DOUBLE_EQ(r.Ratio(), 2.4);
}

TEST(AdaptiveResolution, FloorNeverAboveTheDeviceAndStallsAreNotCounted) {
  struct Case {
    const char* name;
    double device;
    double frame_seconds;
    double expected;
  } cases[] = {
      {"a ratio-1 screen stays at 1", 1.0, 0.05, 1.0},
      {"stalls (a tab switch) every frame never count", 3.0, 0.5, 3.0},
  };
  for (const Case& c : cases) {
    AdaptiveResolution r(c.device);
    for (int i = 0; i < 200; ++i) r.Frame(c.frame_seconds);
    EXPECT_DOUBLE_EQ(r.Ratio(), c.expected) << c.name;
  }
}

TEST(AdaptiveResolution, RestartWarmsUpAgainAndDisabledHoldsTheDeviceRatio) {
  AdaptiveResolution r(3.0);
  run(r, 20.0, 1.5);  // half a window measured
  r.Restart();
  EXPECT_EQ(run(r, 20.0, 1.9), 0) << "the half window and the warm-up start over";
  EXPECT_EQ(run(r, 20.0, 0.2), 1);

  AdaptiveResolution fixed(3.0);
  fixed.SetEnabled(false);
  EXPECT_EQ(run(fixed, 10.0, 30.0), 0);
  EXPECT_DOUBLE_EQ(fixed.Ratio(), 3.0);
}

}  // namespace
}  // namespace sr::render
