// Transforms: axes and Euler convention, world/local through a parent chain,
// re-parenting, look rotation and interpolation.
#include <gtest/gtest.h>

#include "platform/world.h"

namespace sr {
namespace {

// The check is on the length of the difference, so eps bounds the whole offset and not each
// component. A NaN in either vector fails too, because a comparison with NaN is false.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_LT(glm::length(a - b), eps) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                     << b.y << ", " << b.z << ")";
}

TEST(Transforms, EulerAppliesZThenXThenYAndForwardIsPlusZ) {
  struct Case {
    Vec3 euler;
    Vec3 forward, up;
  };
  // Forward and up together pin the whole rotation. For {90, 90, 0} the pitch takes forward to -Y
  // and up to +Z, then the yaw takes up on to +X. Yawing first would leave forward at +X.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},    // yaw right (left-handed, seen from above)
      {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},   // pitch down
      {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},   // roll left
      {{90, 90, 0}, {0, -1, 0}, {1, 0, 0}},  // X before Y: pitched down, then yawed
      {{0, 90, 90}, {1, 0, 0}, {0, 0, 1}},   // Z before Y: rolled, then yawed
  };
  for (const Case& c : cases) {
    const Quat q = FromEuler(c.euler);
    ExpectNear(Forward(q), c.forward);
    ExpectNear(Up(q), c.up);
    // Compared as rotations, not as angles: at a pitch of 90 degrees several Euler triples
    // describe the same turn.
    EXPECT_LT(AngleBetween(FromEuler(ToEuler(q)), q), 0.01f) << "round trip";
  }
  // Angles come back in the positive range, so -30 reads as 330.
  ExpectNear(ToEuler(FromEuler({-30, 200, 10})), {330, 200, 10});
}

TEST(Transforms, LookRotationFacesForwardWithWorldUp) {
  const Quat q = LookRotation({1, 0, 1});
  ExpectNear(Forward(q), glm::normalize(Vec3(1, 0, 1)));
  ExpectNear(Up(q), {0, 1, 0});
  ExpectNear(Forward(LookRotation({0, 0, 0})), {0, 0, 1});
  // Here the direction is parallel to world up, which leaves no unique up vector, so only forward
  // is checked.
  ExpectNear(Forward(LookRotation({0, 2, 0})), {0, 1, 0});  // straight up still faces it
}

TEST(Transforms, NlerpTakesTheShortArcAndClamps) {
  const Quat a = FromEuler({0, 0, 0}), b = FromEuler({0, 90, 0});
  EXPECT_NEAR(AngleBetween(Nlerp(a, b, 0.5f), FromEuler({0, 45, 0})), 0.0f, 0.01f);
  // b and -b are the same rotation, but a plain blend towards -b would end at a yaw of -135
  // instead of 45.
  EXPECT_NEAR(AngleBetween(Nlerp(a, -b, 0.5f), FromEuler({0, 45, 0})), 0.0f, 0.01f);
  EXPECT_NEAR(AngleBetween(Nlerp(a, b, 7.0f), b), 0.0f, 0.01f);
}

TEST(Transforms, WorldAndLocalAgreeThroughAParentChain) {
  World world;
  Object& a = world.CreateObject("A");
  a.SetLocalPosition({1, 0, 0});
  a.SetLocalEuler({0, 90, 0});
  a.SetLocalScale({2, 2, 2});
  Object& b = world.CreateObject("B", &a);
  b.SetLocalPosition({0, 0, 1});
  b.SetLocalEuler({0, 90, 0});
  Object& c = world.CreateObject("C", &b);
  c.SetLocalPosition({0, 1, 1});
  // b: A's forward is +X, scaled by 2 -> (3, 0, 0); c: B faces -Z.
  ExpectNear(b.Position(), {3, 0, 0});
  // B's world yaw is 180 and the inherited scale is 2, so C's local (0, 1, 1) becomes (0, 2, -2),
  // added to B's (3, 0, 0).
  ExpectNear(c.Position(), {3, 2, -2});
  ExpectNear(c.Forward(), {0, 0, -1});
  ExpectNear(c.LossyScale(), {2, 2, 2});
  // Both sides are C's position in A's space, (1, 1, 1); A's own scale is divided out.
  ExpectNear(a.InverseTransformPoint(c.Position()),
             b.LocalPosition() + b.LocalRotation() * c.LocalPosition());
  c.SetPosition({0, 0, 0});
  ExpectNear(c.Position(), {0, 0, 0});
  c.SetRotation(Identity());
  ExpectNear(c.Forward(), {0, 0, 1});
  EXPECT_EQ(c.Path(), "A/B/C");
  EXPECT_EQ(world.Find("A/B/C"), &c);
  EXPECT_EQ(a.Find("B/C"), &c);
  EXPECT_EQ(world.Find("A/C"), nullptr);
}

TEST(Transforms, ReparentingKeepsTheWorldPoseOrTheLocalPoseAndGoesLast) {
  World world;
  Object& p = world.CreateObject("P");
  p.SetPosition({5, 0, 0});
  p.SetLocalEuler({0, 180, 0});
  world.CreateObject("First", &p);
  Object& o = world.CreateObject("O");
  o.SetPosition({1, 2, 3});
  o.SetParent(&p);
  ExpectNear(o.Position(), {1, 2, 3});
  ExpectNear(o.Forward(), {0, 0, 1});
  EXPECT_EQ(o.SiblingIndex(), 1);
  EXPECT_EQ(o.Parent(), &p);
  Object& q = world.CreateObject("Q");
  q.SetLocalPosition({1, 0, 0});
  q.SetParent(&p, /*keepWorldPose=*/false);
  // Local (1, 0, 0) is kept and P's half turn makes it (-1, 0, 0), so Q lands at 5 - 1 = 4.
  ExpectNear(q.Position(), {4, 0, 0});
  o.SetParent(nullptr);
  EXPECT_EQ(o.Parent(), nullptr);
  ExpectNear(o.Position(), {1, 2, 3});
  p.SetParent(&q);  // under its own child: refused
  EXPECT_EQ(p.Parent(), nullptr);
  EXPECT_TRUE(world.GetLog().Contains("own descendant"));

  // Under a scaled, turned parent the world size stays too.
  Object& big = world.CreateObject("Big");
  big.SetPosition({0, 1, 0});
  big.SetLocalEuler({0, 90, 0});
  big.SetLocalScale({2, 2, 2});
  Object& r = world.CreateObject("R");
  r.SetPosition({1, 0, 2});
  r.SetLocalEuler({0, 45, 0});
  // The parent's scale is uniform, so a local scale of (0.5, 1.5, 0.25) restores this size
  // exactly. A non-uniform parent would shear a child turned by 45 degrees.
  r.SetLocalScale({1, 3, 0.5f});
  r.SetParent(&big);
  ExpectNear(r.Position(), {1, 0, 2});
  ExpectNear(r.Forward(), glm::normalize(Vec3(1, 0, 1)));
  ExpectNear(r.LossyScale(), {1, 3, 0.5f});
}

}  // namespace
}  // namespace sr
