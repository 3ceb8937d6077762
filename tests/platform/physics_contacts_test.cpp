// Contacts: bodies stopped by solid colliders, resting on the floor and on
// each other, sliding with friction, slowed by drag, a character sliding
// along walls, the layer matrix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/box_collider.h"
#include "platform/capsule_collider.h"
#include "platform/physics.h"
#include "platform/rigid_body.h"
#include "platform/world.h"
#include "support/clock.h"

namespace sr {
namespace {

using testing::kStep;
// Builds small scenes in a World, steps them frame by frame and compares where bodies end up, how
// fast they move and what the physics counted with closed-form values or bounds. The scenes come
// from shared helpers: a static slab, a floor whose top is at y = 0, and a box with a body. A test
// first places its objects, then sets velocities, forces or layers, then advances time and reads
// the positions back. Every case runs in a World of its own, so no state passes from one case to
// the next.
constexpr float kG = 9.81f;
const Vec3 kBoxSize{0.22f, 0.25f, 0.22f};  // a goods box: 0.25 high for stacking

// A static box whose top face is at y = top.
BoxCollider& Slab(World& world, const std::string& name, Vec3 centre, Vec3 size) {
  Object& o = world.CreateObject(name);
  o.SetPosition(centre);
  auto& c = o.Add<BoxCollider>();
  c.size = size;
  return c;
}

// The centre sits half a thickness below zero, so the top face is at y = 0 however thick the floor
// is: 0.05 thick gives a centre at -0.025. Expected rest heights therefore need no correction for
// thickness.
void Floor(World& world, float thickness = 1.0f) {
  Slab(world, "Floor", {0, -thickness / 2, 0}, {40, thickness, 40});
}

RigidBody& Goods(World& world, Vec3 at, float mass = 1.0f) {
  Object& o = world.CreateObject("Box");
  o.SetPosition(at);
  o.Add<BoxCollider>().size = kBoxSize;
  auto& body = o.Add<RigidBody>();
  body.mass = mass;
  return body;
}

// Rounds to whole frames, since a float quotient can land just under an integer and a plain cast
// would then drop a frame. One second at 0.02 gives 50 frames.
void Advance(World& world, float seconds, float dt = kStep) {
  const int frames = static_cast<int>(std::lround(seconds / dt));
  for (int i = 0; i < frames; ++i) world.Frame(dt);
}

TEST(PhysicsContacts, TruckPushSlidesABoxAShortWayThenFrictionStopsIt) {
  struct Case {
    float force, mass, friction;
  };
  // 150 on a mass of 1.5 gives the same acceleration as 100 on a mass of 1, so the first and third
  // case must slide equally far: mass cancels out once the box is moving.
  const std::vector<Case> cases = {{100, 1, 0.6f}, {150, 1, 0.6f}, {150, 1.5f, 0.6f}, {100, 1, 0.3f}};
  for (const Case& c : cases) {
    SCOPED_TRACE("force " + std::to_string(c.force) + ", mass " + std::to_string(c.mass) + ", friction " +
                 std::to_string(c.friction));
    World world;
    Floor(world);
    RigidBody& box = Goods(world, {1.5f, 0.125f, 3.8f}, c.mass);
    box.Get<BoxCollider>()->friction = c.friction;
    Advance(world, 0.2f);  // settle
    const Vec3 start = box.GetObject().Position();

    box.AddForce({0, 0, -c.force});  // one step of force, as the truck gives it
    world.Frame(kStep);
    // Speed gained from one step of force, before friction. Friction already acts in that same
    // step, so the check below takes off friction * g * step; a force that lingered into later
    // steps would show in the slide length.
    const float v0 = c.force / c.mass * kStep;
    EXPECT_NEAR(-box.velocity.z, v0 - c.friction * kG * kStep, 0.02f) << "the push lasts one step";
    Advance(world, 2.0f);

    const Vec3 end = box.GetObject().Position();
    // Stopping distance under constant friction, v² / (2 * friction * g). Halving the friction
    // from 0.6 to 0.3 doubles it, and a push of 150 instead of 100 makes it 2.25 times as long.
    const float expected = v0 * v0 / (2 * c.friction * kG);
    EXPECT_NEAR(start.z - end.z, expected, 0.1f * expected);
    EXPECT_NEAR(end.x, start.x, 1e-4f) << "no sideways drift";
    EXPECT_NEAR(end.y, 0.125f, 0.005f) << "stays on the floor";
    EXPECT_LT(glm::length(box.velocity), 1e-4f);
    Advance(world, 0.5f);
    // Compared exactly, not within a tolerance, so that even a tiny creep of a resting box fails.
    EXPECT_EQ(box.GetObject().Position(), end) << "stopped for good";
  }
}

TEST(PhysicsContacts, BoxesComeToRestOnTheFloorAndOnEachOther) {
  struct Case {
    std::string name;
    float floorThickness;
    std::vector<Vec3> drops;   // dropped one after another, 1 s apart
    std::vector<float> restY;  // centre heights at rest
  };
  // Each level adds a full box height to the first centre: 0.125, 0.375, 0.625. The box dropped
  // from y = 8 falls 7.875 and reaches about 12.4 per second, enough to cross the 0.05 floor in
  // some 4 ms, so it also tests for falling through.
  const std::vector<Case> cases = {
      {"on the floor", 1.0f, {{0, 1, 0}}, {0.125f}},
      {"from high onto a thin floor", 0.05f, {{0, 8, 0}}, {0.125f}},
      {"on another box", 1.0f, {{0, 0.125f, 0}, {0.05f, 1, 0}}, {0.125f, 0.375f}},
      {"three high, the top one heavy",
       1.0f,
       {{0, 0.125f, 0}, {0, 0.6f, 0.03f}, {0.03f, 1.2f, 0}},
       {0.125f, 0.375f, 0.625f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world;
    Floor(world, c.floorThickness);
    std::vector<RigidBody*> boxes;
    for (size_t i = 0; i < c.drops.size(); ++i) {
      // Only the third box is heavy, so it loads two lighter ones. The second between drops lets
      // the boxes below settle before the next one lands.
      boxes.push_back(&Goods(world, c.drops[i], i == 2 ? 3.0f : 1.0f));
      Advance(world, 1.0f);
    }
    Advance(world, 1.0f);
    for (size_t i = 0; i < boxes.size(); ++i) {
      const Vec3 p = boxes[i]->GetObject().Position();
      EXPECT_NEAR(p.y, c.restY[i], 0.006f) << "box " << i;
      // The sideways offsets between stacked boxes, at most 0.05, must survive the landing: a
      // stack that slid or toppled would change x or z.
      EXPECT_NEAR(p.x, c.drops[i].x, 1e-3f) << "box " << i;
      EXPECT_NEAR(p.z, c.drops[i].z, 1e-3f) << "box " << i;
      EXPECT_LT(glm::length(boxes[i]->velocity), 1e-3f) << "box " << i;
    }
  }
}

// Sets the body's horizontal velocity every frame, as the player's movement does.
class Walker : public ComponentOf<Walker> {
 public:
  Vec3 wish{0.0f};

 protected:
  // Keeps the vertical speed so that falling and floor contact still work, and overwrites x and z,
  // which renews the push into a wall each frame after the contact has taken it away. The object
  // needs a RigidBody, since the pointer is not checked.
  void OnFrame() override {
    RigidBody& body = *Get<RigidBody>();
    body.velocity = {wish.x, body.velocity.y, wish.z};
  }
};

TEST(PhysicsContacts, CharacterSlidesAlongWallsWithoutPassingOrJitter) {
  struct Case {
    std::string name;
    bool capsule;
    float speed;
    float angle;          // degrees from +x (into the wall) towards +z (along it)
    float wallThickness;  // the wall's face is at x = 2
  };
  const std::vector<Case> cases = {
      {"capsule, walking speed, diagonal", true, 3.5f, 45, 1.0f},
      {"capsule, top speed, diagonal", true, 6.0f, 45, 1.0f},
      {"capsule, top speed, head-on into a thin rack", true, 6.0f, 0, 0.05f},
      {"box, top speed, shallow angle", false, 6.0f, 70, 1.0f},
  };
  // Half the width of both shapes, as the box is made 2 * kRadius wide. Either one should
  // therefore come to rest with its centre at x = 1.75.
  constexpr float kRadius = 0.25f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world;
    Floor(world);
    Slab(world, "Wall", {2 + c.wallThickness / 2, 1, 0}, {c.wallThickness, 2, 30});
    Object& player = world.CreateObject("Player");
    player.SetPosition({0.5f, 0.5f, -6});
    if (c.capsule) {
      auto& capsule = player.Add<CapsuleCollider>();
      capsule.radius = kRadius;
      capsule.height = 1.0f;
      capsule.friction = 0.0f;
    } else {
      auto& box = player.Add<BoxCollider>();
      box.size = {2 * kRadius, 1.0f, 2 * kRadius};
      box.friction = 0.0f;
    }
    auto& body = player.Add<RigidBody>();
    body.freezeRotation = true;
    const float a = glm::radians(c.angle);
    player.Add<Walker>().wish = c.speed * Vec3(std::cos(a), 0, std::sin(a));

    const float dt = 1.0f / 60;
    float maxX = -1e9f;
    std::vector<float> xs;
    const Vec3 start = player.Position();
    const int frames = 90;
    for (int i = 0; i < frames; ++i) {
      world.Frame(dt);
      maxX = std::max(maxX, player.Position().x);
      // Samples only the last 30 of 90 frames, when the player must already be at the wall. The
      // slowest approach is the box at 70 degrees: 6 * cos(70°) is about 2.05 per second, so the
      // 1.25 to the wall takes about 37 frames.
      if (i >= frames - 30) xs.push_back(player.Position().x);
    }
    const Vec3 end = player.Position();
    EXPECT_LE(maxX, 2 - kRadius + 0.003f) << "never inside the wall";
    EXPECT_NEAR(end.x, 2 - kRadius, 0.01f) << "pressed against it";
    const auto [lo, hi] = std::minmax_element(xs.begin(), xs.end());
    EXPECT_LT(*hi - *lo, 1e-3f) << "steady against the wall";
    // The wall should cancel only the x part of the motion, leaving speed * sin(angle) for the
    // full 1.5 s: about 6.36 at speed 6 and 45 degrees. Head-on this is zero, which is why the
    // tolerance has a fixed 0.02 besides its share.
    const float along = c.speed * std::sin(a) * frames * dt;
    EXPECT_NEAR(end.z - start.z, along, 0.03f * along + 0.02f) << "keeps the parallel part";
    EXPECT_NEAR(end.y, 0.5f, 0.01f) << "stands on the floor";
  }
}

TEST(PhysicsContacts, FastBoxDoesNotTunnelThroughAThinWall) {
  World world;
  Floor(world);
  Slab(world, "Rack side", {2.025f, 0.5f, 0}, {0.05f, 1, 4});
  RigidBody& box = Goods(world, {0, 0.125f, 0});
  box.velocity = {25, 0, 0};  // far beyond anything in the game
  Advance(world, 1.0f);
  // The near face of the wall is at 2.025 - 0.025 = 2 and the box is 0.11 from centre to side. The
  // lower bound on the next line rules out a box stopped early or thrown back.
  EXPECT_LE(box.GetObject().Position().x, 2 - 0.11f + 0.003f);
  EXPECT_GT(box.GetObject().Position().x, 1.5f);
}

// Drag is a loss per second: a body sliding through the air keeps the same
// share of its speed over one second whatever the fixed step.
TEST(PhysicsContacts, DragSlowsABodyPerSecondWhateverTheStep) {
  struct Case {
    float fixedStep, drag;
  };
  const Case cases[] = {{0.01f, 1.0f}, {0.02f, 1.0f}, {0.01f, 0.3f}, {0.02f, 0.3f}};
  for (const Case& c : cases) {
    SCOPED_TRACE("step " + std::to_string(c.fixedStep) + ", drag " + std::to_string(c.drag));
    World world({.fixedStep = c.fixedStep});
    RigidBody& box = Goods(world, {0, 5, 0});
    // Without gravity, and with no floor in this world, drag is the only thing that changes the
    // speed.
    box.useGravity = false;
    box.drag = c.drag;
    box.velocity = {2, 0, 0};
    Advance(world, 1.0f, c.fixedStep);
    // Expected speeds are about 0.736 for drag 1 and 1.482 for drag 0.3. The tolerance leaves room
    // for a factor of 1 - drag * step applied per step: 0.98 to the 50th times 2 is about 0.728.
    EXPECT_NEAR(glm::length(box.velocity), 2 * std::exp(-c.drag), 0.01f);
  }
}

TEST(PhysicsContacts, ShelfGrowingUnderABoxLiftsIt) {
  World world;
  Floor(world);
  BoxCollider& shelf = Slab(world, "Shelf", {0, 0, 0}, {1, 0.4f, 1});  // top at 0.2
  RigidBody& box = Goods(world, {0, 0.33f, 0});
  Advance(world, 0.5f);
  EXPECT_NEAR(box.GetObject().Position().y, 0.325f, 0.006f);
  // The slab is centred on y = 0, so doubling its height raises the top by only 0.2. The resting
  // box, its underside at 0.2, is then 0.2 deep in the shelf and must rise from 0.325 to 0.525.
  shelf.size.y = 0.8f;  // top at 0.4: the box is now inside it
  Advance(world, 0.5f);
  EXPECT_NEAR(box.GetObject().Position().y, 0.525f, 0.006f);
  EXPECT_LT(std::abs(box.velocity.y), 0.05f) << "pushed out, not thrown";
  shelf.size.y = 0.4f;
  Advance(world, 1.0f);
  EXPECT_NEAR(box.GetObject().Position().y, 0.325f, 0.006f) << "falls back when it shrinks";
}

TEST(PhysicsContacts, LayerMatrixDecidesWhoPushesWhom) {
  // Floor() sets no layer, so kFloor has to equal the layer a collider has by default; the last
  // case depends on it.
  constexpr int kPlayer = 1, kCarried = 2, kFloor = 0;
  struct Case {
    std::string name;
    std::vector<std::pair<int, int>> ignore;
    bool playerPushed, boxOnFloor;
  };
  const std::vector<Case> cases = {
      {"everything meets", {}, true, true},
      {"carried boxes pass the player", {{kCarried, kPlayer}}, false, true},
      {"order of the pair does not matter", {{kPlayer, kCarried}}, false, true},
      {"loose boxes fall through the floor", {{kCarried, kFloor}}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world;
    Physics& physics = world.Service<Physics>();
    for (auto [a, b] : c.ignore) physics.SetLayerCollision(a, b, false);
    Floor(world);
    Object& player = world.CreateObject("Player");
    player.SetPosition({0, 0.5f, 0});
    auto& capsule = player.Add<CapsuleCollider>();
    capsule.radius = 0.25f;
    capsule.height = 1.0f;
    capsule.layer = kPlayer;
    player.Add<RigidBody>().freezeRotation = true;
    // A carried box (kinematic) overlapping the player's side.
    Object& carried = world.CreateObject("Carried");
    // The box reaches left to 0.3 - 0.11 = 0.19 while the capsule reaches right to 0.25, an
    // overlap of 0.06. Since the kinematic box does not yield, a player who is pushed ends near x
    // = -0.06, past the -0.05 tested below.
    carried.SetPosition({0.3f, 0.5f, 0});
    carried.Add<BoxCollider>().size = kBoxSize;
    carried.Get<BoxCollider>()->layer = kCarried;
    carried.Add<RigidBody>().isKinematic = true;
    // A loose box on the carried layer, on the floor.
    RigidBody& loose = Goods(world, {5, 0.125f, 0});
    // Shares the carried layer but stands far from the player, so it shows only whether that layer
    // still meets the floor.
    loose.Get<BoxCollider>()->layer = kCarried;

    Advance(world, 0.5f);
    EXPECT_EQ(player.Position().x < -0.05f, c.playerPushed) << player.Position().x;
    EXPECT_NEAR(carried.Position().x, 0.3f, 1e-6f) << "kinematic bodies are never moved";
    EXPECT_EQ(loose.GetObject().Position().y > 0.1f, c.boxOnFloor);
  }
}

}  // namespace
}  // namespace sr

namespace sr {
namespace {

TEST(PhysicsContacts, ACrowdOnOneSpotKeepsPairsAndContactsLinearInItsBodies) {
  // Every pair of boxes placed at one spot overlaps: the pairs grew with
  // the square of the bodies (20 000 took 16 GB). Each body's contacts are
  // capped, and so are a collider's trigger pairs (here: boxes that are
  // triggers, each overlapping every other).
  for (const bool triggers : {false, true}) {
    SCOPED_TRACE(triggers ? "triggers" : "contacts");
    World world;
    Floor(world);
    // Uncapped, 1500 bodies on one spot would make 1500 * 1499 / 2 = 1,124,250 pairs.
    constexpr int kBodies = 1500;
    for (int i = 0; i < kBodies; ++i) {
      RigidBody& body = Goods(world, {0, 0.2f, 0});
      body.Get<BoxCollider>()->isTrigger = triggers;
    }
    world.Frame(kStep);
    const Physics::Stats& stats = world.Service<Physics>().GetStats();
    const int cap = triggers ? Physics::kMaxTriggersPerCollider : Physics::kMaxContactsPerBody;
    EXPECT_GT(triggers ? stats.triggerPairs : stats.contacts, kBodies) << "the crowd still meets";
    // For solid boxes the bound is on the candidate pairs, not just on the contacts made from
    // them: capping contacts alone would still let the pair list grow with the square.
    EXPECT_LE(triggers ? stats.triggerPairs : stats.candidatePairs, cap * kBodies);
    EXPECT_LE(stats.contacts, Physics::kMaxContactsPerBody * kBodies);
  }
}

}  // namespace
}  // namespace sr
