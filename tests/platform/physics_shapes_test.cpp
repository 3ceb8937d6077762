// Shapes in world space and how far apart two shapes are: the geometry that
// contacts and trigger pairs are built on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/box_collider.h"
#include "platform/capsule_collider.h"
#include "platform/collider.h"
#include "platform/sphere_collider.h"
#include "platform/world.h"

namespace sr {
namespace {

// q turns the three unit axes, and half holds the extents along those turned axes, not along the
// world's.
Shape Box(Vec3 centre, Vec3 half, Quat q = Identity()) {
  Shape s;
  s.kind = Shape::Kind::Box;
  s.centre = centre;
  s.axis[0] = q * kRight;
  s.axis[1] = q * kUp;
  s.axis[2] = q * kForward;
  s.half = half;
  return s;
}

Shape Sphere(Vec3 centre, float r) {
  Shape s;
  s.kind = Shape::Kind::Sphere;
  s.centre = centre;
  s.radius = r;
  return s;
}

// segment runs from the centre to the middle of one cap, so it is half of the core line. A centre
// at 0.5 with a segment of 0.25 and a radius of 0.25 reaches down to exactly 0.
Shape Capsule(Vec3 centre, Vec3 segment, float r) {
  Shape s;
  s.kind = Shape::Kind::Capsule;
  s.centre = centre;
  s.segment = segment;
  s.radius = r;
  return s;
}

const Shape kFloor = Box({0, -0.5f, 0}, {10, 0.5f, 10});  // top face at y = 0

struct SeparationCase {
  std::string name;
  Shape a, b;
  // The gap between the surfaces, negative by the depth when they overlap: centres 1.5 apart with
  // radii of 1 give -0.5.
  float distance;
  Vec3 normal;  // from b towards a
};

TEST(PhysicsShapes, SeparationDistanceAndNormal) {
  // Used by two cases: the sphere at (11, 1) is nearest to the floor's edge at (10, 0), which is
  // s2 away less its radius, and a box turned by 45 degrees reaches 0.25 * s2 below its centre.
  const float s2 = std::sqrt(2.0f);
  // Overlapping boxes are parted along the axis of least overlap: x overlaps by 0.5 - 0.4 = 0.1
  // and y by 0.5 - 0.1 = 0.4, so x gives the result. For a capsule the nearest point of the core
  // line counts: the tilted one's lower end is at 1 - 0.4 = 0.6, and its radius of 0.1 leaves 0.5.
  const std::vector<SeparationCase> cases = {
      {"spheres apart", Sphere({3, 0, 0}, 1), Sphere({0, 0, 0}, 1), 1.0f, {1, 0, 0}},
      {"spheres overlapping", Sphere({0, 1.5f, 0}, 1), Sphere({0, 0, 0}, 1), -0.5f, {0, 1, 0}},
      {"sphere above a box face", Sphere({2, 1.5f, 0}, 0.5f), kFloor, 1.0f, {0, 1, 0}},
      {"sphere sunk into a box face", Sphere({0, 0.3f, 0}, 0.5f), kFloor, -0.2f, {0, 1, 0}},
      {"sphere off a box edge", Sphere({11, 1, 0}, 0.5f), kFloor, s2 - 0.5f, {1 / s2, 1 / s2, 0}},
      {"box under a sphere (order swapped)", kFloor, Sphere({0, 1, 0}, 0.5f), 0.5f, {0, -1, 0}},
      {"boxes stacked, touching",
       Box({0, 0.375f, 0}, Vec3(0.125f)),
       Box({0, 0.125f, 0}, Vec3(0.125f)),
       0.0f,
       {0, 1, 0}},
      {"boxes side by side with a gap",
       Box({-1, 0, 0}, Vec3(0.25f)),
       Box({0, 0, 0}, Vec3(0.25f)),
       0.5f,
       {-1, 0, 0}},
      {"boxes overlapping, shallowest axis wins",
       Box({0.4f, 0.1f, 0}, Vec3(0.25f)),
       Box({0, 0, 0}, Vec3(0.25f)),
       -0.1f,
       {1, 0, 0}},
      {"box turned 45 degrees, corner down",
       Box({0, 0.5f, 0}, Vec3(0.25f), FromEuler({0, 0, 45})),
       kFloor,
       0.5f - 0.25f * s2,
       {0, 1, 0}},
      {"upright capsule standing on the floor",
       Capsule({0, 0.5f, 0}, {0, 0.25f, 0}, 0.25f),
       kFloor,
       0.0f,
       {0, 1, 0}},
      {"upright capsule beside a wall",
       Capsule({1.6f, 0.5f, 0}, {0, 0.25f, 0}, 0.25f),
       Box({2.5f, 0.5f, 0}, {0.5f, 1, 5}),
       0.15f,
       {-1, 0, 0}},
      {"upright capsule into a wall",
       Capsule({1.9f, 0.5f, 0}, {0, 0.25f, 0}, 0.25f),
       Box({2.5f, 0.5f, 0}, {0.5f, 1, 5}),
       -0.15f,
       {-1, 0, 0}},
      {"lying capsule above the floor", Capsule({0, 0.5f, 0}, {0.4f, 0, 0}, 0.25f), kFloor, 0.25f, {0, 1, 0}},
      {"tilted capsule, lower cap nearest",
       Capsule({0, 1, 0}, {0.3f, 0.4f, 0}, 0.1f),
       kFloor,
       0.5f,
       {0, 1, 0}},
      {"parallel capsules",
       Capsule({1, 0, 0}, {0, 1, 0}, 0.25f),
       Capsule({0, 0.5f, 0}, {0, 1, 0}, 0.25f),
       0.5f,
       {1, 0, 0}},
      {"crossed capsules",
       Capsule({0, 0, 1}, {1, 0, 0}, 0.5f),
       Capsule({0, 0, 0}, {0, 1, 0}, 0.25f),
       0.25f,
       {0, 0, 1}},
      {"sphere by a capsule's cap",
       Sphere({0, 3, 0}, 0.5f),
       Capsule({0, 0, 0}, {0, 1, 0}, 0.5f),
       1.0f,
       {0, 1, 0}},
  };
  for (const SeparationCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Separation s = Separate(c.a, c.b);
    EXPECT_NEAR(s.distance, c.distance, 1e-3f);
    EXPECT_NEAR(s.normal.x, c.normal.x, 1e-3f);
    EXPECT_NEAR(s.normal.y, c.normal.y, 1e-3f);
    EXPECT_NEAR(s.normal.z, c.normal.z, 1e-3f);
    // Swapping the shapes keeps the distance and turns the normal round.
    const Separation r = Separate(c.b, c.a);
    EXPECT_NEAR(r.distance, c.distance, 1e-3f);
    // For unit vectors a dot product of -1 means exactly opposite directions.
    EXPECT_NEAR(glm::dot(r.normal, s.normal), -1.0f, 1e-3f);
  }
}

TEST(PhysicsShapes, CollidersFollowTheObjectsWorldPose) {
  World world;
  Object& rack = world.CreateObject("Rack");
  rack.SetPosition({3, 0, -0.3f});
  rack.SetLocalEuler({0, 90, 0});  // racks stand turned by quarter turns
  rack.SetLocalScale({2, 1, 1});
  Object& shelf = world.CreateObject("Shelf", &rack);
  shelf.SetLocalPosition({0, 0.5f, 0});
  auto& box = shelf.Add<BoxCollider>();
  box.size = {1.0f, 0.2f, 0.4f};
  box.center = {0.25f, 0, 0};  // along the rack's (scaled) local x, i.e. world -z
  // The shelf sits at (3, 0.5, -0.3). The rack's scale doubles the box's offset of 0.25 to 0.5
  // towards -z, so its centre is at z = -0.8; its width doubles to 2, so z runs from -1.8 to 0.2.
  const Bounds b = box.WorldBounds();
  // Local x (scaled by 2) turns to world -z, local z to world x.
  EXPECT_NEAR(b.min.x, 3 - 0.2f, 1e-4f);
  EXPECT_NEAR(b.max.x, 3 + 0.2f, 1e-4f);
  EXPECT_NEAR(b.min.y, 0.4f, 1e-4f);
  EXPECT_NEAR(b.max.y, 0.6f, 1e-4f);
  EXPECT_NEAR(b.min.z, -0.3f - 0.5f - 1.0f, 1e-4f);
  EXPECT_NEAR(b.max.z, -0.3f - 0.5f + 1.0f, 1e-4f);

  // A size changed at run time shows at once.
  box.size.y = 0.6f;
  // 0.5 + 0.6 / 2 = 0.8; bounds kept from the call above would still say 0.6.
  EXPECT_NEAR(box.WorldBounds().max.y, 0.8f, 1e-4f);

  auto& ball = shelf.Add<SphereCollider>();
  ball.radius = 0.1f;
  // A sphere stays round under an uneven scale by taking the largest factor: the radius becomes
  // 0.1 * 2 = 0.2, so the size is 0.4 even along y, where the scale is 1.
  EXPECT_NEAR(ball.WorldBounds().Size().y, 0.4f, 1e-4f) << "largest scale axis";

  auto& capsule = shelf.Add<CapsuleCollider>();
  capsule.radius = 0.1f;
  capsule.height = 1.0f;
  capsule.direction = 0;  // along local x: scaled by 2, turned to world z
  const Bounds cb = capsule.WorldBounds();
  // height is the whole length, caps included, and grows with the scale along the capsule: 1 * 2 =
  // 2. The radius takes the scale across it, which is 1, so the width stays 0.2.
  EXPECT_NEAR(cb.Size().z, 2.0f, 1e-4f);
  EXPECT_NEAR(cb.Size().x, 0.2f, 1e-4f);
}

// Colliders keep their world shape between changes: every change of what
// it is made from (a pose anywhere up the chain, the parent, the collider's
// own fields) must show at once. A collider added afresh, with nothing
// kept, is the reference.
TEST(PhysicsShapes, KeptShapesFollowEveryChange) {
  World world;
  Object& hall = world.CreateObject("Hall");
  Object& rack = world.CreateObject("Rack", &hall);
  Object& other = world.CreateObject("Other");
  other.SetPosition({-2, 1, 4});
  // An uneven scale, so that hanging the shelf under this object changes its shapes as well as
  // their place.
  other.SetLocalScale({1, 3, 1});
  Object& shelf = world.CreateObject("Shelf", &rack);
  shelf.SetLocalPosition({0, 0.5f, 0});
  auto& box = shelf.Add<BoxCollider>();
  box.size = {1.0f, 0.2f, 0.4f};
  auto& capsule = shelf.Add<CapsuleCollider>();
  auto& ball = shelf.Add<SphereCollider>();

  struct Change {
    const char* what;
    void (*apply)(Object& hall, Object& rack, Object& shelf, Object& other);
  };
  // The changes build on one another, so their order counts: moving the new parent reaches the
  // shelf only while the shelf hangs under it, between the two re-parentings.
  const Change changes[] = {
      {"the top object moves",
       [](Object& h, Object&, Object&, Object&) {
         h.SetPosition({1, 0, 2});
       }},
      {"the parent turns",
       [](Object&, Object& r, Object&, Object&) {
         r.SetLocalEuler({0, 90, 0});
       }},
      {"the parent turns (rotation)",
       [](Object&, Object& r, Object&, Object&) { r.SetRotation(glm::angleAxis(0.3f, kUp)); }},
      {"the parent grows",
       [](Object&, Object& r, Object&, Object&) {
         r.SetLocalScale({2, 1, 1});
       }},
      {"the object moves",
       [](Object&, Object&, Object& s, Object&) {
         s.SetLocalPosition({0.2f, 0.7f, 0});
       }},
      {"the object moves (world)",
       [](Object&, Object&, Object& s, Object&) {
         s.SetPosition({3, 1, 3});
       }},
      {"the object turns",
       [](Object&, Object&, Object& s, Object&) { s.SetLocalRotation(glm::angleAxis(1.0f, kRight)); }},
      {"the object is re-parented, keeping its local pose",
       [](Object&, Object&, Object& s, Object& o) { s.SetParent(&o, false); }},
      {"the new parent moves",
       [](Object&, Object&, Object&, Object& o) {
         o.SetLocalPosition({5, 0, 0});
       }},
      {"the object goes back, keeping its world pose",
       [](Object&, Object& r, Object& s, Object&) { s.SetParent(&r); }},
  };
  // Adds new colliders with the same fields to the same object and compares the bounds. They stay
  // on the shelf, three more per call; earlier ones cannot serve again, because by then they have
  // kept shapes of their own.
  auto expectFresh = [&](const std::string& what) {
    auto same = [&](const Bounds& kept, const Bounds& fresh, const char* kind) {
      for (int i = 0; i < 3; ++i) {
        // Exact, as equal inputs should give equal floats on both sides; a tolerance could hide a
        // small change that was missed.
        EXPECT_EQ(kept.min[i], fresh.min[i]) << what << ": " << kind;
        EXPECT_EQ(kept.max[i], fresh.max[i]) << what << ": " << kind;
      }
    };
    auto& freshBox = shelf.Add<BoxCollider>();
    freshBox.size = box.size;
    freshBox.center = box.center;
    same(box.WorldBounds(), freshBox.WorldBounds(), "box");
    auto& freshCapsule = shelf.Add<CapsuleCollider>();
    freshCapsule.radius = capsule.radius;
    freshCapsule.height = capsule.height;
    freshCapsule.direction = capsule.direction;
    same(capsule.WorldBounds(), freshCapsule.WorldBounds(), "capsule");
    auto& freshBall = shelf.Add<SphereCollider>();
    freshBall.radius = ball.radius;
    same(ball.WorldBounds(), freshBall.WorldBounds(), "sphere");
  };
  for (const Change& c : changes) {
    (void)box.WorldBounds(), (void)capsule.WorldBounds(), (void)ball.WorldBounds();  // kept now
    // The bounds asked for just before are what makes this a test: without them there would be no
    // kept shape that could go stale.
    c.apply(hall, rack, shelf, other);
    expectFresh(c.what);
  }
  // The colliders' own fields.
  (void)box.WorldBounds(), (void)capsule.WorldBounds(), (void)ball.WorldBounds();
  box.center = {0.1f, 0, 0};
  box.size.z = 2.0f;
  capsule.height = 3.0f;
  capsule.direction = 2;
  ball.radius = 0.9f;
  expectFresh("the colliders' fields change");
  (void)capsule.WorldBounds();
  // Changed alone: written together with the height or direction, a radius that went unnoticed
  // could be hidden by the update those cause.
  capsule.radius = 0.05f;
  expectFresh("the capsule's radius changes");

  // A copy of the object starts from its own pose, not the original's.
  (void)box.WorldBounds();
  // The original's bounds were asked for just before, so it has a kept shape that the copy could
  // wrongly take over.
  Object& copy = world.Instantiate(shelf, Vec3(9, 0, 9), Identity());
  // The shelf carries many box colliders by now. The 0.1 expected below is the centre of the first
  // one; the earliest fresh ones copied the centre from before it was changed.
  const Bounds kept = copy.Get<BoxCollider>()->WorldBounds();
  // The scale is read from the copy, since going back to the rack with the world pose kept can
  // leave the shelf with a local scale other than 1.
  EXPECT_NEAR(kept.Centre().x, 9 + 0.1f * copy.LocalScale().x, 1e-4f);
  EXPECT_NEAR(kept.Centre().z, 9.0f, 1e-4f);
}

}  // namespace
}  // namespace sr
