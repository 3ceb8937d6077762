// How the cost of a frame grows with the shop: 1, 4 and 16 blocks of floor
// side by side, each with its racks, a desk zone, boxes lying on the floor
// (some stacked two high) and customers walking to and fro between the
// racks and the desk. Sixteen blocks hold sixteen times the boxes and the
// customers; the goal is at most sixteen times the time of one block
// (scripts/bench prints the ratio). The figure is the whole frame (physics
// steps, navigation, agents), not drawing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/box_collider.h"
#include "platform/capsule_collider.h"
#include "platform/nav_agent.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/rigid_body.h"
#include "platform/world.h"

namespace sr {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr float kBlockX = 8.0f, kBlockZ = 6.0f;  // one block of floor
constexpr int kBoxesPerBlock = 24;
constexpr int kCustomersPerBlock = 6;

struct Customer {
  NavAgent* agent;
  Vec3 ends[2];
  int heading = 0;
};

struct ScaledShop {
  World world;
  std::vector<Customer> customers;

  explicit ScaledShop(int blocks) {
    const int side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(blocks))));
    const float width = kBlockX * static_cast<float>(side), depth = kBlockZ * static_cast<float>(side);
    Object& floor = world.CreateObject("Floor");
    floor.SetPosition({width / 2, -0.5f, depth / 2});
    floor.Add<BoxCollider>().size = {width, 1, depth};
    floor.Add<NavArea>(NavSettings{.minX = 0, .minZ = 0, .maxX = width, .maxZ = depth});
    for (int b = 0; b < blocks; ++b) {
      const Vec3 origin(kBlockX * static_cast<float>(b % side), 0, kBlockZ * static_cast<float>(b / side));
      for (float z : {1.5f, 4.5f}) {  // two racks across the right half
        Object& rack = world.CreateObject("Rack");
        rack.SetPosition(origin + Vec3(5.5f, 0.75f, z));
        auto& c = rack.Add<BoxCollider>();
        c.size = {2.0f, 1.5f, 0.6f};
        c.obstacle = true;
      }
      Object& desk = world.CreateObject("DeskZone");  // the customers walk through it
      desk.SetPosition(origin + Vec3(7.2f, 0.5f, 3.0f));
      auto& zone = desk.Add<BoxCollider>();
      zone.size = {1.0f, 1.0f, 1.5f};
      zone.isTrigger = true;
      // Boxes on the left half: a loose grid, every fourth on the one before.
      Vec3 last(0.0f);
      for (int i = 0; i < kBoxesPerBlock; ++i) {
        const int cell = i - i / 4;
        Vec3 at = origin + Vec3(0.5f + 0.6f * static_cast<float>(cell % 6), 0.125f,
                                0.5f + 0.6f * static_cast<float>(cell / 6));
        if (i % 4 == 3) at = last + Vec3(0, 0.25f, 0);
        last = at;
        Object& box = world.CreateObject("Box");
        box.SetPosition(at);
        box.Add<BoxCollider>().size = {0.22f, 0.25f, 0.22f};
        box.Add<RigidBody>().freezeRotation = true;
      }
      for (int i = 0; i < kCustomersPerBlock; ++i) {
        Object& o = world.CreateObject("Customer");
        const float z = 0.6f + 0.95f * static_cast<float>(i);
        o.SetPosition(origin + Vec3(4.2f, 0.5f, z));
        auto& capsule = o.Add<CapsuleCollider>();
        capsule.radius = 0.25f;
        capsule.height = 1.0f;
        o.Add<RigidBody>().isKinematic = true;
        auto& agent = o.Add<NavAgent>();
        agent.speed = 2.0f;
        customers.push_back(Customer{&agent, {origin + Vec3(4.2f, 0, z), origin + Vec3(7.6f, 0, 6.0f - z)}});
      }
    }
    world.Service<Navigation>().Bake();
    for (int i = 0; i < 120; ++i) Step();  // the boxes settle, the customers get going
  }

  void Step() {
    for (Customer& c : customers) {
      NavAgent& a = *c.agent;
      if (!a.HasPath() || (!a.PathPending() && a.RemainingDistance() <= 0.05f)) {
        c.heading = 1 - c.heading;
        a.SetDestination(c.ends[c.heading]);
      }
    }
    world.Frame(kFrame);
  }
};

void BM_ShopScaling(benchmark::State& state) {
  const int blocks = static_cast<int>(state.range(0));
  ScaledShop shop(blocks);
  for (auto _ : state) shop.Step();
  state.counters["boxes"] = blocks * kBoxesPerBlock;
  state.counters["customers"] = blocks * kCustomersPerBlock;
  int walking = 0;
  for (const Customer& c : shop.customers) walking += glm::length(c.agent->Velocity()) > 0.1f ? 1 : 0;
  state.counters["walking"] = walking;
  state.counters["triggerPairs"] = static_cast<double>(shop.world.Service<Physics>().GetStats().triggerPairs);
  state.counters["contacts"] = static_cast<double>(shop.world.Service<Physics>().GetStats().contacts);
}
BENCHMARK(BM_ShopScaling)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sr
