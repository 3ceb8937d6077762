/*
 * Checks the arithmetic that takes interface items from canvas units, with y up, to framebuffer
 * pixels, with y down from the top left corner. CanvasScale gives the pixels per unit, and
 * PlaceRect applies it to hang an item from an anchor of the whole screen or of the rectangle
 * SafeRect leaves inside the insets. FitWindow is separate and chooses a window's rectangle within
 * a monitor's work area. No state is shared between tests; expected values are worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render/screen_layout.h"

namespace sr::render {
namespace {

TEST(ScreenLayout, CanvasScaleFollowsMatch) {
  struct Case {
    glm::vec2 screen;
    float match, scale;
  } cases[] = {
      {{1080, 1920}, 0.5f, 1.0f},
      {{540, 960}, 0.5f, 0.5f},
      {{780, 1688}, 0.0f, 780.0f / 1080},
      {{780, 1688}, 1.0f, 1688.0f / 1920},
      // Halfway in log terms: the geometric mean of the two.
      {{780, 1688}, 0.5f, std::sqrt(780.0f / 1080 * 1688.0f / 1920)},
  };
  for (const Case& c : cases) {
    // Match 0 follows the width ratio and 1 the height ratio. For 780x1688 those are 0.722 and
    // 0.879; their geometric mean is 0.797 and the plain average 0.801, far enough apart for this
    // tolerance to tell them apart.
    EXPECT_NEAR(CanvasScale({.reference = {1080, 1920}, .match = c.match}, c.screen), c.scale, 1e-4f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
  }
}

TEST(ScreenLayout, AnchorsPlaceItemsFromTheirCornerWithYUp) {
  const CanvasScaling canvas{};      // 1080x1920
  const glm::vec2 screen{540, 960};  // scale 0.5
  struct Case {
    ScreenAnchor anchor;
    glm::vec2 offset;
    glm::vec2 min;  // expected top-left, framebuffer pixels
  } cases[] = {
      {ScreenAnchor::TopLeft, {20, -40}, {10, 20}},
      {ScreenAnchor::Top, {0, -40}, {270 - 50, 20}},
      {ScreenAnchor::Centre, {0, 0}, {270 - 50, 480 - 25}},
      {ScreenAnchor::Right, {-20, 40}, {540 - 10 - 100, 480 - 20 - 25}},
      {ScreenAnchor::BottomRight, {-20, 40}, {540 - 10 - 100, 960 - 20 - 50}},
      {ScreenAnchor::BottomLeft, {0, 0}, {0, 960 - 50}},
  };
  for (const Case& c : cases) {
    // The anchor also picks the point of the item that is pinned. For Right, the 200x100 item is
    // 100x50 px, so its left edge is 540 - 10 - 100 = 430 and its top 480 - 20 - 25 = 435; a
    // positive y offset moves it up.
    const PixelRect r = PlaceRect(canvas, screen, c.anchor, c.offset, {200, 100});
    EXPECT_NEAR(r.min.x, c.min.x, 1e-3f) << static_cast<int>(c.anchor);
    EXPECT_NEAR(r.min.y, c.min.y, 1e-3f) << static_cast<int>(c.anchor);
    EXPECT_NEAR(r.Size().x, 100, 1e-3f);
    EXPECT_NEAR(r.Size().y, 50, 1e-3f);
  }
}

TEST(ScreenLayout, ContainsIsHalfOpen) {
  const PixelRect r{{10, 10}, {20, 20}};
  EXPECT_TRUE(r.Contains({10, 10}));
  EXPECT_TRUE(r.Contains({19.9f, 19.9f}));
  // The max edges are outside, so rectangles that share an edge never both contain a point on it.
  EXPECT_FALSE(r.Contains({20, 15}));
  EXPECT_FALSE(r.Contains({15, 9.9f}));
}

// A notch and a home indicator: the canvas is scaled to the safe rectangle
// and anchored to its edges, so nothing lands under the insets.
TEST(ScreenLayout, ItemsAreLaidOutInsideTheSafeRectangle) {
  const CanvasScaling canvas{};  // 1080x1920
  const glm::vec2 screen{780, 1688};
  const SafeInsets insets{.top = 94, .right = 0, .bottom = 68, .left = 0};
  const PixelRect safe = SafeRect(screen, insets);
  EXPECT_EQ(safe.min, glm::vec2(0, 94));
  EXPECT_EQ(safe.max, glm::vec2(780, 1688 - 68));
  // The scale comes from the safe size, 780x1526, not the full screen: about 0.758 instead of
  // 0.797.
  const float scale = CanvasScale(canvas, safe.Size());
  const PixelRect top = PlaceRect(canvas, safe, ScreenAnchor::Top, {0, 0}, {200, 100});
  EXPECT_NEAR(top.min.y, 94.0f, 1e-3f) << "hangs from the safe top, not the screen's";
  EXPECT_NEAR(top.Size().y, 100 * scale, 1e-3f);
  const PixelRect bottom = PlaceRect(canvas, safe, ScreenAnchor::BottomLeft, {0, 0}, {200, 100});
  EXPECT_NEAR(bottom.max.y, 1688.0f - 68.0f, 1e-3f);
  EXPECT_NEAR(bottom.min.x, 0.0f, 1e-3f);
  // No insets: the same as placing on the whole screen.
  const PixelRect whole = PlaceRect(canvas, SafeRect(screen, {}), ScreenAnchor::Right, {-20, 40}, {100, 50});
  const PixelRect plain = PlaceRect(canvas, screen, ScreenAnchor::Right, {-20, 40}, {100, 50});
  EXPECT_EQ(whole.min, plain.min);
  EXPECT_EQ(whole.max, plain.max);
}

TEST(ScreenLayout, BrokenInsetsLeaveAUsableRectangle) {
  const glm::vec2 screen{400, 800};
  struct Case {
    const char* name;
    SafeInsets insets;
  } cases[] = {
      {"negative", {.top = -10, .right = -5, .bottom = -1, .left = -3}},
      {"not a number", {.top = std::nanf(""), .right = 0, .bottom = 0, .left = 0}},
      {"more than the screen", {.top = 500, .right = 300, .bottom = 500, .left = 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PixelRect r = SafeRect(screen, c.insets);
    // A comparison with NaN is false, so a NaN that got through SafeRect would fail these checks
    // too. The minimum of one pixel keeps the scale computed from the rectangle above zero.
    EXPECT_GE(r.Size().x, 1.0f);
    EXPECT_GE(r.Size().y, 1.0f);
    EXPECT_GE(r.min.x, 0.0f);
    EXPECT_GE(r.min.y, 0.0f);
    EXPECT_LE(r.max.x, screen.x);
    EXPECT_LE(r.max.y, screen.y);
  }
}

TEST(ScreenLayout, TheWindowFitsTheMonitorsWorkAreaInPortrait) {
  struct Case {
    const char* name;
    PixelRect work;
    PixelRect window;
  } cases[] = {
      {"a 1280x800 laptop less a 32 px panel: 90 % of the height",
       {{0, 32}, {1280, 800}},
       {{467, 70}, {812, 761}}},
      {"a 4K monitor, the work area off its corner", {{100, 0}, {3940, 2100}}, {{1547, 105}, {2492, 1995}}},
      {"a screen narrower than the aspect: the width decides", {{0, 0}, {300, 800}}, {{0, 100}, {300, 700}}},
      {"an empty work area still opens a window", {{0, 0}, {0, 0}}, {{0, 0}, {1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Width is half the height, and the height at most 90 % of the work area. For the laptop, 768
    // * 0.9 is cut to 691 and the width to 345; centring gives 467.5 and 70.5, also cut to 467 and
    // 70.
    const PixelRect got = FitWindow(c.work, 0.5f, 0.9f);
    EXPECT_EQ(got.min, c.window.min);
    EXPECT_EQ(got.max, c.window.max);
  }
}

}  // namespace
}  // namespace sr::render
