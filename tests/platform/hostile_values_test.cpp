// Values from outside (a scene file, --set) that are finite in the file but
// not in the arithmetic: infinities and NaN reaching physics and navigation,
// navigation areas too large to bake, world settings that would make one
// frame last for ever. Each must end in defined behaviour (the clang
// sanitize build checks float-to-int casts) and bounded work.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/box_collider.h"
#include "platform/math.h"
#include "platform/navigation.h"
#include "platform/rigid_body.h"
#include "platform/world.h"

namespace sr {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::nanf("");

// In C++ a cast from a floating-point value that does not fit the int is undefined, so the clamp
// has to come before the cast. Inside the range the fraction is cut towards zero, and -2.9 gives
// -2, not -3. NaN has no place in the order and is given the lower bound.
TEST(ClampToInt, TruncatesInsideTheRangeAndClampsEverythingElse) {
  struct Case {
    double v;
    int want;
  };
  const Case cases[] = {{2.9, 2},    {-2.9, -2},    {1e10, 100},  {-1e10, -100},
                        {kInf, 100}, {-kInf, -100}, {kNaN, -100}, {100.0, 100}};
  for (const Case& c : cases) EXPECT_EQ(ClampToInt(c.v, -100, 100), c.want) << c.v;
}

TEST(HostileValues, BodiesFlungToInfinityOrNaNDoNotBreakTheStep) {
  struct Case {
    const char* name;
    Vec3 position, velocity;
  };
  // 3e38 is still finite, just under the float maximum of about 3.4e38, but its square overflows
  // to infinity. That case therefore reaches the non-finite range through the arithmetic, while
  // the others start there.
  const Case cases[] = {
      {"huge velocity", {0, 1, 0}, {3e38f, 0, 3e38f}}, {"infinite velocity", {0, 1, 0}, {kInf, -kInf, kInf}},
      {"NaN velocity", {0, 1, 0}, {kNaN, kNaN, kNaN}}, {"infinite position", {kInf, 0, -kInf}, {1, 0, 1}},
      {"NaN position", {kNaN, kNaN, kNaN}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    World world;
    // The floor and the wall give the box colliders to be tested against, so the bad values also
    // pass through the collision code.
    Object& floor = world.CreateObject("Floor");
    floor.SetPosition({0, -0.5f, 0});
    floor.Add<BoxCollider>().size = {20, 1, 20};
    Object& wall = world.CreateObject("Wall");
    wall.Add<BoxCollider>().size = {1, 2, 1};
    Object& box = world.CreateObject("Box");
    box.SetPosition(c.position);
    box.Add<BoxCollider>().size = {0.25f, 0.25f, 0.25f};
    box.Add<RigidBody>().velocity = c.velocity;
    for (int i = 0; i < 10; ++i) world.Frame(0.02f);
    // Where the box ends up is left open. What counts is that all ten frames came to an end.
    EXPECT_EQ(world.FrameCount(), 10u) << c.name;
  }
}

TEST(HostileValues, AnAreaThatCannotBeBakedIsNoAreaAndSaysSo) {
  struct Case {
    const char* name;
    NavSettings settings;
  };
  // The last case sits just over the limit. With cells of 0.25, a side of 256 has 1024 cells and
  // 1024 x 1024 is 2^20; 256.25 adds one row, 1025 x 1024 = 1 049 600 cells. The first case would
  // need 1.2 million cells a side.
  const Case cases[] = {
      {"300 000 x 300 000", {.minX = -150000, .minZ = -150000, .maxX = 150000, .maxZ = 150000}},
      {"infinite side", {.minX = -kInf, .maxX = 8}},
      {"NaN cell size", {.cellSize = kNaN}},
      {"infinite cell size", {.cellSize = kInf}},
      {"NaN agent radius", {.agentRadius = kNaN}},
      {"2^20 cells and one more row", {.minX = 0, .minZ = 0, .maxX = 256, .maxZ = 256.25f}},
  };
  for (const Case& c : cases) {
    World world;
    // Quiet does not stop the log from recording, since Contains still finds the message below.
    world.GetLog().SetQuiet(true);
    Navigation& nav = world.Service<Navigation>();
    nav.SetArea(c.settings);
    std::vector<Vec3> corners;
    // The queries come before the look at the log, so the test holds whether the area is baked in
    // SetArea or on first use.
    EXPECT_EQ(nav.FindPath({0, 0, 0}, {1, 0, 1}, corners), PathResult::NoGrid) << c.name;
    EXPECT_FALSE(nav.IsWalkable({0, 0, 0})) << c.name;
    EXPECT_TRUE(world.GetLog().Contains("nothing is walkable")) << c.name;
  }
  World world;
  Navigation& nav = world.Service<Navigation>();
  // The largest area that is accepted, exactly 2^20 cells. Together with the last case above it
  // pins the limit from both sides.
  nav.SetArea({.minX = 0, .minZ = 0, .maxX = 256, .maxZ = 256});
  std::vector<Vec3> corners;
  EXPECT_EQ(nav.FindPath({1, 0, 1}, {2, 0, 2}, corners), PathResult::Complete) << "2^20 cells still bake";
}

TEST(HostileValues, PathsToAndFromInfiniteOrNaNPointsStayOnTheGrid) {
  World world;
  Navigation& nav = world.Service<Navigation>();
  nav.SetArea({.minX = -4, .minZ = -4, .maxX = 4, .maxZ = 4});
  // A box in the middle of the area, on the straight line from (-3, -3) to (3, 3), so that paths
  // may have to go around it.
  nav.SetExtraObstacles({{{-1, 0, -1}, {1, 1, 1}}});
  // Besides infinities and NaN there are finite values such as 1e30, far beyond what an int cell
  // index can hold.
  const Vec3 points[] = {{kInf, 0, kInf}, {-kInf, 0, 3e38f}, {kNaN, 0, kNaN}, {1e30f, 0, -1e30f}};
  for (const Vec3& p : points) {
    auto onGrid = [](const std::vector<Vec3>& corners, size_t from) {
      // The test is written as a negated "inside", because comparisons with NaN are false: a NaN
      // corner counts as off the grid, while asking for more than 4 would let it through. An empty
      // list passes, since finding no path is allowed here.
      for (size_t i = from; i < corners.size(); ++i)
        if (!(std::abs(corners[i].x) <= 4.0f && std::abs(corners[i].z) <= 4.0f)) return false;
      return true;
    };
    std::vector<Vec3> corners;
    nav.FindPath({-3, 0, -3}, p, corners);
    EXPECT_TRUE(onGrid(corners, 0)) << "the destination is snapped onto the grid";
    nav.FindPath(p, {3, 0, 3}, corners);
    // Checking starts at corner 1, because corner 0 may be the given start point itself, which
    // lies off the grid.
    EXPECT_TRUE(onGrid(corners, 1)) << "after the start, the path runs on the grid";
    Vec3 out;
    // The results of these two calls are not checked; they just have to return for such points.
    nav.NearestWalkable(p, out);
    nav.LineOfSight(p, {3, 0, 3});
  }
}

TEST(HostileValues, WorldSettingsAreHeldToRangesThatKeepAFrameShort) {
  struct Case {
    const char* name;
    WorldSettings settings;
    float fixedStep;
    int maxFixedSteps;
    float maxFrameTime;
  };
  // Finite values outside a range move to its nearest end: 1e-9 becomes 0.001, 2e9 steps become
  // 100, -3 becomes 1 and 1e30 becomes 1. A NaN or infinite value has no sensible nearest end and
  // gives the default, so an infinite step becomes 0.02.
  const Case cases[] = {
      {"a nanosecond step, 2e9 a frame",
       {.fixedStep = 1e-9f, .maxFixedSteps = 2000000000},
       0.001f,
       100,
       0.1f},
      {"NaN step and frame", {.fixedStep = kNaN, .maxFrameTime = kNaN}, 0.02f, 8, 0.1f},
      {"infinite step, no steps",
       {.fixedStep = kInf, .maxFrameTime = 1e30f, .maxFixedSteps = -3},
       0.02f,
       1,
       1.0f},
      {"the defaults", {}, 0.02f, 8, 0.1f},
  };
  for (const Case& c : cases) {
    World world(c.settings);
    EXPECT_EQ(world.Settings().fixedStep, c.fixedStep) << c.name;
    EXPECT_EQ(world.Settings().maxFixedSteps, c.maxFixedSteps) << c.name;
    EXPECT_EQ(world.Settings().maxFrameTime, c.maxFrameTime) << c.name;
    // A full second is at or above each of the frame time limits here. In the first case the
    // limits leave at most 100 fixed steps for it, where the settings as given would have asked
    // for far more.
    world.Frame(1.0f);
    EXPECT_EQ(world.FrameCount(), 1u) << c.name;
  }
  World world({.gravity = {0, -kInf, kNaN}});
  // One bad component is enough to replace the whole vector by the default; the valid x is not
  // kept separately.
  EXPECT_EQ(world.Settings().gravity, WorldSettings().gravity);
}

}  // namespace
}  // namespace sr
