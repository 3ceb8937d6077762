// Navigation paths: around obstacles, never through them or between two
// diagonal blocked cells, snapped destinations, and walled-off ones.
#include <gtest/gtest.h>

#include <cmath>
#include <queue>
#include <string>
#include <vector>

#include "platform/box_collider.h"
#include "platform/navigation.h"
#include "platform/random.h"
#include "platform/world.h"

namespace sr {
namespace {

float Length(const std::vector<Vec3>& corners) {
  float sum = 0.0f;
  for (size_t i = 1; i < corners.size(); ++i) sum += glm::distance(corners[i - 1], corners[i]);
  return sum;
}

// Distance from p to the box, seen from above.
float FlatGap(const NavBox& b, const Vec3& p) {
  const float dx = std::max({b.min.x - p.x, 0.0f, p.x - b.max.x});
  const float dz = std::max({b.min.z - p.z, 0.0f, p.z - b.max.z});
  return std::hypot(dx, dz);
}

NavBox Box(float x0, float z0, float x1, float z1) { return {{x0, 0.0f, z0}, {x1, 1.0f, z1}}; }

struct PathCase {
  std::string name;
  std::vector<NavBox> obstacles;
  Vec3 from, to;
  PathResult result;
  Vec3 end;  // where the path must end (within `endTolerance`)
  float endTolerance;
  // A bound a few percent above the tightest way round (cells are a quarter
  // unit); grid steps without string pulling would be longer.
  float maxLength;
  friend void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }
};

std::string Describe(const std::vector<Vec3>& corners) {
  std::string s;
  for (const Vec3& p : corners) s += " (" + std::to_string(p.x) + ", " + std::to_string(p.z) + ")";
  return s;
}

class NavPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(NavPath, KeepsClearOfObstaclesAndEndsWhereExpected) {
  const PathCase& c = GetParam();
  World world;
  Navigation& nav = world.Service<Navigation>();
  const NavSettings settings{.minX = -8, .minZ = -6, .maxX = 8, .maxZ = 6, .agentRadius = 0.2f};
  nav.SetArea(settings);
  nav.SetExtraObstacles(c.obstacles);

  std::vector<Vec3> corners;
  EXPECT_EQ(nav.FindPath(c.from, c.to, corners), c.result);
  ASSERT_GE(corners.size(), 2u);
  EXPECT_FLOAT_EQ(corners.front().x, c.from.x);
  EXPECT_FLOAT_EQ(corners.front().z, c.from.z);
  EXPECT_LE(glm::distance(corners.back(), c.end), c.endTolerance) << Describe(corners);
  EXPECT_LE(Length(corners), c.maxLength) << Describe(corners);
  // Every leg, sampled finely, stays on the floor and keeps clear of every
  // obstacle by nearly the agent radius (cells are tested at their centres).
  for (size_t i = 1; i < corners.size(); ++i) {
    EXPECT_FLOAT_EQ(corners[i].y, settings.floorY);
    for (float t = 0.0f; t <= 1.0f; t += 0.01f) {
      const Vec3 p = Lerp(corners[i - 1], corners[i], t);
      EXPECT_TRUE(p.x >= settings.minX && p.x <= settings.maxX && p.z >= settings.minZ &&
                  p.z <= settings.maxZ);
      for (const NavBox& b : c.obstacles)
        ASSERT_GT(FlatGap(b, p), 0.05f) << "leg " << i << " at t=" << t << " hits an obstacle";
    }
  }
}

const float kDiag = std::sqrt(2.0f) * 0.125f;  // half a cell's diagonal

INSTANTIATE_TEST_SUITE_P(Cases, NavPath,
                         ::testing::Values(PathCase{"OpenFloorIsOneStraightLeg",
                                                    {},
                                                    {-6, 0, -4},
                                                    {6, 0, 4},
                                                    PathResult::Complete,
                                                    {6, 0, 4},
                                                    1e-4f,
                                                    14.43f},
                                           // A wall across the floor with a gap at z in [2, 3]: the way leads
                                           // through the gap, not around the wall's ends (there are none).
                                           PathCase{
                                               "ThroughTheGapInAWall",
                                               {Box(-0.5f, -6.5f, 0.5f, 2.0f), Box(-0.5f, 3.0f, 0.5f, 6.5f)},
                                               {-4, 0, -4},
                                               {4, 0, -4},
                                               PathResult::Complete,
                                               {4, 0, -4},
                                               1e-4f,
                                               16.4f},
                                           PathCase{"AroundARack",
                                                    {Box(-1, -3, 1, 3)},
                                                    {-3, 0, 0},
                                                    {3, 0, 0},
                                                    PathResult::Complete,
                                                    {3, 0, 0},
                                                    1e-4f,
                                                    10.5f},
                                           // Destination inside an obstacle: the nearest walkable cell, just
                                           // outside the box grown by the agent radius.
                                           PathCase{"IntoAnObstacleStopsBesideIt",
                                                    {Box(2, -1, 4, 1)},
                                                    {-4, 0, 0},
                                                    {2.3f, 0, 0},
                                                    PathResult::Complete,
                                                    {1.625f, 0, 0},
                                                    0.15f,
                                                    6.0f},
                                           PathCase{"OffTheFloorStopsAtItsEdge",
                                                    {},
                                                    {0, 0, 0},
                                                    {20, 0, 1},
                                                    PathResult::Complete,
                                                    {7.875f, 0, 1},
                                                    kDiag,
                                                    8.0f},
                                           // A closed ring of walls around the destination: a partial path to
                                           // the closest reachable point, outside the ring.
                                           PathCase{"WalledOffEndsOutsideTheWall",
                                                    {Box(3, -2, 5, -1.5f), Box(3, 1.5f, 5, 2),
                                                     Box(3, -2, 3.5f, 2), Box(4.5f, -2, 5, 2)},
                                                    {-4, 0, 0},
                                                    {3.9f, 0, 0},
                                                    PathResult::Partial,
                                                    {2.625f, 0, 0},
                                                    0.2f,
                                                    6.9f}),
                         [](const auto& info) { return info.param.name; });

// Two walls meeting only at a corner leave a diagonal crack between two
// blocked cells: neither a path nor a line of sight may pass through it.
TEST(NavGrid, NoPassageBetweenDiagonalBlockedCells) {
  World world;
  Navigation& nav = world.Service<Navigation>();
  nav.SetArea({.minX = -2, .minZ = -2, .maxX = 2, .maxZ = 2, .agentRadius = 0.0f});
  nav.SetExtraObstacles({Box(-2.1f, 0.0f, 0.0f, 0.25f), Box(0.0f, 0.25f, 2.1f, 0.5f)});
  EXPECT_FALSE(nav.IsWalkable({-0.125f, 0, 0.125f}));
  EXPECT_TRUE(nav.IsWalkable({0.125f, 0, 0.125f}));
  EXPECT_TRUE(nav.IsWalkable({-0.125f, 0, 0.375f}));
  EXPECT_FALSE(nav.LineOfSight({0.25f, 0, -0.25f}, {-0.25f, 0, 0.75f}));
  EXPECT_FALSE(nav.LineOfSight({0.375f, 0, 0.125f}, {-0.375f, 0, 0.375f}));
  std::vector<Vec3> corners;
  EXPECT_EQ(nav.FindPath({-1, 0, -1}, {-1, 0, 1}, corners), PathResult::Partial);
  EXPECT_LT(corners.back().z, 0.0f);
}

TEST(NavGrid, BakesLazilyAndAgainAfterChanges) {
  World world;
  Navigation& nav = world.Service<Navigation>();
  std::vector<Vec3> corners;
  EXPECT_EQ(nav.FindPath({0, 0, 0}, {1, 0, 0}, corners), PathResult::NoGrid);
  EXPECT_TRUE(corners.empty());

  Object& floor = world.CreateObject("Floor");
  floor.Add<NavArea>(NavSettings{.minX = -4, .minZ = -3, .maxX = 4, .maxZ = 3});
  EXPECT_EQ(nav.Columns(), 0) << "nothing baked before it is needed";
  EXPECT_TRUE(nav.IsWalkable({1, 0, 0}));
  EXPECT_EQ(nav.Columns(), 32);
  EXPECT_EQ(nav.Rows(), 24);
  const uint64_t bakes = nav.GetStats().bakes;
  EXPECT_TRUE(nav.IsWalkable({1, 0, 0}));
  EXPECT_EQ(nav.GetStats().bakes, bakes);

  nav.SetExtraObstacles({Box(0.5f, -0.5f, 1.5f, 0.5f)});
  EXPECT_FALSE(nav.IsWalkable({1, 0, 0}));
  // Boxes lying on the floor or hanging above the agents do not block.
  nav.SetExtraObstacles({{{-5, -1, -5}, {5, 0, 5}}, {{0.5f, 2, -0.5f}, {1.5f, 3, 0.5f}}});
  EXPECT_TRUE(nav.IsWalkable({1, 0, 0}));

  floor.SetActive(false);
  EXPECT_FALSE(nav.IsWalkable({1, 0, 0}));
  EXPECT_EQ(nav.FindPath({0, 0, 0}, {1, 0, 0}, corners), PathResult::NoGrid);
}

// Scene obstacles: solid colliders marked as obstacles, and only those; a
// change among them bakes again, other colliders coming and going do not.
TEST(NavGrid, BakesTheSceneObstacleColliders) {
  World world;
  world.SetSceneActive(false);
  world.CreateObject("Floor").Add<NavArea>(NavSettings{.minX = -4, .minZ = -3, .maxX = 4, .maxZ = 3});
  struct Made {
    const char* name;
    Vec3 at;
    bool obstacle, trigger, blocks;
  };
  const Made made[] = {{"Rack", {-2, 0.5f, 0}, true, false, true},
                       {"Box", {0, 0.5f, 0}, false, false, false},
                       {"BuyPoint", {2, 0.5f, 0}, true, true, false}};
  for (const Made& m : made) {
    Object& o = world.CreateObject(m.name);
    o.SetPosition(m.at);
    BoxCollider& c = o.Add<BoxCollider>();
    c.obstacle = m.obstacle;
    c.isTrigger = m.trigger;
  }
  world.SetSceneActive(true);
  Navigation& nav = world.Service<Navigation>();
  for (const Made& m : made) EXPECT_EQ(nav.IsWalkable(m.at), !m.blocks) << m.name;

  const uint64_t bakes = nav.GetStats().bakes;
  world.CreateObject("AnotherBox").Add<BoxCollider>();
  EXPECT_TRUE(nav.IsWalkable({-2, 0, 2}));
  EXPECT_EQ(nav.GetStats().bakes, bakes) << "not an obstacle: no new bake";
  world.Find("Rack")->SetActive(false);
  EXPECT_TRUE(nav.IsWalkable({-2, 0, 0}));
  EXPECT_EQ(nav.GetStats().bakes, bakes + 1);
  world.Find("Rack")->SetActive(true);
  EXPECT_FALSE(nav.IsWalkable({-2, 0, 0}));
}

// The reference: Dijkstra over the same cells and moves, without pruning.
// Returns the shortest 8-way walk between two cell centres in world units,
// or a negative number when there is none.
float ShortestGridWalk(Navigation& nav, const Vec3& a, const Vec3& b) {
  const NavSettings& s = nav.Settings();
  const int cols = nav.Columns(), rows = nav.Rows();
  const auto cellAt = [&](int x, int z) {
    return Vec3{s.minX + (x + 0.5f) * s.cellSize, 0, s.minZ + (z + 0.5f) * s.cellSize};
  };
  const auto free = [&](int x, int z) {
    return x >= 0 && z >= 0 && x < cols && z < rows && nav.IsWalkable(cellAt(x, z));
  };
  const int ax = static_cast<int>((a.x - s.minX) / s.cellSize),
            az = static_cast<int>((a.z - s.minZ) / s.cellSize);
  const int bx = static_cast<int>((b.x - s.minX) / s.cellSize),
            bz = static_cast<int>((b.z - s.minZ) / s.cellSize);
  std::vector<float> dist(static_cast<size_t>(cols * rows), 1e30f);
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  dist[static_cast<size_t>(az * cols + ax)] = 0;
  open.push({0.0f, az * cols + ax});
  while (!open.empty()) {
    const auto [d, c] = open.top();
    open.pop();
    if (d > dist[static_cast<size_t>(c)]) continue;
    const int x = c % cols, z = c / cols;
    if (x == bx && z == bz) return d * s.cellSize;
    for (int dz = -1; dz <= 1; ++dz)
      for (int dx = -1; dx <= 1; ++dx) {
        if ((!dx && !dz) || !free(x + dx, z + dz)) continue;
        if (dx && dz && (!free(x + dx, z) || !free(x, z + dz))) continue;
        const float nd = d + (dx && dz ? std::sqrt(2.0f) : 1.0f);
        const size_t n = static_cast<size_t>((z + dz) * cols + x + dx);
        if (nd < dist[n]) {
          dist[n] = nd;
          open.push({nd, static_cast<int>(n)});
        }
      }
  }
  return -1.0f;
}

// Random clutter: every path is complete exactly when a grid walk exists,
// keeps line of sight along each leg, and is never longer than the best
// grid walk (string pulling only shortens it).
TEST(NavGrid, PathsMatchAnUnprunedSearchOnRandomClutter) {
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    World world;
    Navigation& nav = world.Service<Navigation>();
    nav.SetArea({.minX = -4, .minZ = -3, .maxX = 4, .maxZ = 3});
    Random random(seed);
    std::vector<NavBox> boxes;
    for (int i = 0; i < 14; ++i) {
      const float x = random.Range(-4.0f, 4.0f), z = random.Range(-3.0f, 3.0f);
      boxes.push_back(Box(x, z, x + random.Range(0.1f, 2.0f), z + random.Range(0.1f, 2.0f)));
    }
    nav.SetExtraObstacles(boxes);
    const auto centreOfCell = [&](float x, float z) {
      return Vec3{std::floor(x * 4) / 4 + 0.125f, 0, std::floor(z * 4) / 4 + 0.125f};
    };
    for (int i = 0; i < 20; ++i) {
      const Vec3 a = centreOfCell(random.Range(-3.9f, 3.9f), random.Range(-2.9f, 2.9f));
      const Vec3 b = centreOfCell(random.Range(-3.9f, 3.9f), random.Range(-2.9f, 2.9f));
      if (!nav.IsWalkable(a) || !nav.IsWalkable(b)) continue;
      SCOPED_TRACE("seed " + std::to_string(seed) + " pair " + std::to_string(i));
      std::vector<Vec3> corners;
      const PathResult result = nav.FindPath(a, b, corners);
      const float best = ShortestGridWalk(nav, a, b);
      EXPECT_EQ(result == PathResult::Complete, best >= 0.0f);
      if (best >= 0.0f) {
        EXPECT_LE(Length(corners), best + 1e-3f) << Describe(corners);
        EXPECT_LT(glm::distance(corners.back(), b), 1e-4f);
      }
      for (size_t k = 1; k < corners.size(); ++k)
        EXPECT_TRUE(nav.LineOfSight(corners[k - 1], corners[k])) << "leg " << k << Describe(corners);
    }
  }
}

}  // namespace
}  // namespace sr
