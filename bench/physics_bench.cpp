// One physics step of a busy shop: boxes lying on the floor (dynamic, some
// stacked two high), boxes on stacks and robots moving under tweens
// (kinematic), trigger volumes of racks, desks and pick-up areas, walls.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/box_collider.h"
#include "platform/capsule_collider.h"
#include "platform/physics.h"
#include "platform/rigid_body.h"
#include "platform/world.h"

namespace sr {
namespace {

constexpr int kPlayer = 1, kCarried = 2;

struct Shop {
  World world;
  std::vector<Object*> moving;  // kinematic, moved every step
  uint32_t seed = 12345;

  float Uniform(float lo, float hi) {
    // Each call moves the shared seed on, so an added or removed call shifts every later draw. The
    // unsigned product wraps modulo 2^32 by definition. The upper 24 bits fit a float exactly and,
    // divided by 2^24, give a fraction from 0 to just under 1: 8388608 gives 0.5, so Uniform(-8,
    // 8) returns 0.
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  }

  Shop(int bodies, int triggers) {
    Object& floor = world.CreateObject("Floor");
    // Half the floor's thickness below zero, so its top is at y = 0, where the boxes' heights
    // start from.
    floor.SetPosition({0, -0.5f, 0});
    floor.Add<BoxCollider>().size = {18, 1, 14};
    for (int i = 0; i < 4; ++i) {
      Object& wall = world.CreateObject("Wall");
      const bool alongX = i < 2;
      // Walls 0 and 1 run along x at z = -7 and 7; walls 2 and 3 run along z at x = -9 and 9.
      wall.SetPosition(alongX ? Vec3(0, 1, i == 0 ? -7.0f : 7.0f) : Vec3(i == 2 ? -9.0f : 9.0f, 1, 0));
      wall.Add<BoxCollider>().size = alongX ? Vec3(18, 2, 0.2f) : Vec3(0.2f, 2, 14);
    }
    // Three fifths are dynamic: 300 of 500 bodies, leaving 200 kinematic ones for Move.
    const int dynamic = bodies * 3 / 5;
    Vec3 last{0.0f};
    for (int i = 0; i < bodies; ++i) {
      Object& o = world.CreateObject("Box");
      const bool isDynamic = i < dynamic;
      // Drawn for dynamic boxes too, which then overwrite it. A stack of two ends at y = 0.5,
      // while the lowest carried box has its underside at 0.7 - 0.125 = 0.575.
      Vec3 at(Uniform(-8, 8), Uniform(0.7f, 1.6f), Uniform(-6, 6));  // carried, above the floor's boxes
      if (isDynamic && i % 4 == 3) {
        at = last + Vec3(0, 0.25f, 0);  // on top of the one before
      } else if (isDynamic) {
        // Leaves out the stacked boxes so the grid has no gaps: i = 2 takes cell 2, i = 3 goes on
        // top of it, and i = 4 takes cell 3. Cells are 0.5 apart and boxes 0.22 wide, so
        // neighbours start without touching.
        const int cell = i - i / 4;  // a loose grid on the floor
        at = {-8.0f + 0.5f * static_cast<float>(cell % 32), 0.125f,
              -6.0f + 0.5f * static_cast<float>(cell / 32)};
      }
      last = at;
      o.SetPosition(at);
      auto& box = o.Add<BoxCollider>();
      box.size = {0.22f, 0.25f, 0.22f};
      box.layer = isDynamic ? 0 : kCarried;
      auto& body = o.Add<RigidBody>();
      body.isKinematic = !isDynamic;
      body.freezeRotation = true;
      if (!isDynamic) moving.push_back(&o);
    }
    for (int i = 0; i < triggers; ++i) {
      Object& o = world.CreateObject("Zone");
      o.SetPosition({Uniform(-8, 8), 0.5f, Uniform(-6, 6)});
      auto& c = o.Add<BoxCollider>();
      c.size = {Uniform(0.5f, 2), 1, Uniform(0.5f, 2)};
      c.isTrigger = true;
    }
    Object& player = world.CreateObject("Player");
    player.SetPosition({0, 0.5f, 0});
    auto& capsule = player.Add<CapsuleCollider>();
    capsule.radius = 0.25f;
    capsule.height = 1.0f;
    capsule.friction = 0;
    capsule.layer = kPlayer;
    world.Service<Physics>().SetLayerCollision(kPlayer, kCarried, false);  // as the shop's scene does
    player.Add<RigidBody>().freezeRotation = true;
    // Let everything settle.
    for (int i = 0; i < 50; ++i) world.Frame(0.02f);
  }

  void Move(int step) {
    const float t = static_cast<float>(step) * 0.02f;
    for (size_t i = 0; i < moving.size(); ++i) {
      Object& o = *moving[i];
      const float phase = static_cast<float>(i) * 0.7f;
      // Each step moves a box 0.05 in a direction that turns by 0.02 radians, so it follows a
      // circle of radius 0.05 / 0.02 = 2.5. The phase keeps the boxes from all moving the same
      // way.
      o.SetPosition(o.Position() + Vec3(std::cos(t + phase), 0, std::sin(t + phase)) * 0.05f);
    }
  }
};

void BM_PhysicsStep(benchmark::State& state) {
  Shop shop(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  Physics& physics = shop.world.Service<Physics>();
  int step = 0;
  for (auto _ : state) {
    shop.Move(step++);
    // Steps physics directly instead of through World::Frame, so the rest of a frame is not timed;
    // the cost of Move is.
    physics.FixedStep(0.02f);
  }
  state.counters["contacts"] = static_cast<double>(physics.GetStats().contacts);
  state.counters["triggerPairs"] = static_cast<double>(physics.GetStats().triggerPairs);
  state.counters["broadPhases"] = physics.GetStats().broadPhases;
  state.counters["subSteps"] = physics.GetStats().subSteps;
  state.counters["candidates"] = static_cast<double>(physics.GetStats().candidatePairs);
}
BENCHMARK(BM_PhysicsStep)->Args({500, 100})->Args({100, 20})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sr
