// Navigation: 20 agents re-planning across a 16 x 12 floor with racks,
// desks and a wall, as customers and robots do when the shop is busy.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/nav_agent.h"
#include "platform/navigation.h"
#include "platform/random.h"
#include "platform/world.h"

namespace sr {
namespace {

constexpr int kAgents = 20;

std::vector<NavBox> ShopObstacles() {
  std::vector<NavBox> boxes;
  // Six racks, each 2 wide and 0.6 deep around its (x, z) centre: (-3, -2) gives the box from (-4,
  // 0, -2.3) to (-2, 1.5, -1.7).
  for (float x : {-3.0f, 0.0f, 3.0f})
    for (float z : {-2.0f, 2.0f}) boxes.push_back({{x - 1.0f, 0, z - 0.3f}, {x + 1.0f, 1.5f, z + 0.3f}});
  boxes.push_back({{5.5f, 0, -5.0f}, {6.5f, 1, -3.0f}});  // desks
  boxes.push_back({{5.5f, 0, 2.0f}, {6.5f, 1, 4.0f}});
  boxes.push_back({{-6.2f, 0, -4.0f}, {-5.8f, 2, 4.0f}});  // warehouse wall
  return boxes;
}

struct Shop {
  World world;
  std::vector<NavAgent*> agents;
  // Two sets, each in the same order as agents: entry i is a destination for agent i.
  std::vector<Vec3> targets[2];

  Shop() {
    Object& floor = world.CreateObject("Floor");
    floor.Add<NavArea>(NavSettings{.minX = -8, .minZ = -6, .maxX = 8, .maxZ = 6});
    Navigation& nav = world.Service<Navigation>();
    nav.SetExtraObstacles(ShopObstacles());
    nav.Bake();
    // The fixed seed gives the same starts and targets on every run, so timings compare.
    Random random(42);
    const auto somewhere = [&] {
      Vec3 p;
      // Draws points until one is walkable, 0.2 inside the floor's edges at most. It asks the
      // baked floor, so Bake has to come first, and it would never end on a floor with no walkable
      // point.
      do p = {random.Range(-7.8f, 7.8f), 0.0f, random.Range(-5.8f, 5.8f)};
      while (!nav.IsWalkable(p));
      return p;
    };
    for (int i = 0; i < kAgents; ++i) {
      Object& o = world.CreateObject("Agent");
      o.SetPosition(somewhere());
      agents.push_back(&o.Add<NavAgent>());
    }
    // Targets on the far side of the floor from each agent, so most paths
    // cross the racks.
    for (auto& set : targets)
      for (NavAgent* a : agents) {
        Vec3 t;
        // Draws again while agent and target are on the same side of x = 0: an agent at x = -3
        // accepts only a target with x > 0.
        do t = somewhere();
        while ((t.x > 0) == (a->GetObject().Position().x > 0));
        set.push_back(t);
      }
  }
};

void BM_TwentyAgentsReplan(benchmark::State& state) {
  Shop shop;
  int round = 0;
  for (auto _ : state) {
    // The low bit of round alternates the two sets, so an agent is not sent to the same target
    // twice running. No world frame runs in the loop, so walking is not part of the time.
    const std::vector<Vec3>& set = shop.targets[round++ & 1];
    for (int i = 0; i < kAgents; ++i)
      shop.agents[static_cast<size_t>(i)]->SetDestination(set[static_cast<size_t>(i)]);
    benchmark::ClobberMemory();
  }
  const auto& stats = shop.world.Service<Navigation>().GetStats();
  state.counters["searched"] = static_cast<double>(stats.searches) / static_cast<double>(stats.queries);
  state.counters["cells/search"] = stats.searches ? static_cast<double>(stats.cellsExpanded) /
                                                        static_cast<double>(stats.searches)
                                                  : 0.0;
}
BENCHMARK(BM_TwentyAgentsReplan);

void BM_BakeShopFloor(benchmark::State& state) {
  World world;
  Navigation& nav = world.Service<Navigation>();
  // Gives the service the area directly, with no NavArea object, in the same 16 x 12 size as Shop.
  // Area and obstacles are set outside the loop, so only Bake is timed.
  nav.SetArea({.minX = -8, .minZ = -6, .maxX = 8, .maxZ = 6});
  nav.SetExtraObstacles(ShopObstacles());
  for (auto _ : state) {
    nav.Bake();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BakeShopFloor);

}  // namespace
}  // namespace sr
