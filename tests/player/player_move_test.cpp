// Player movement: the stick's axes become velocity, facing and the
// "Velocity" parameter; "RunBox" only through AnimBox.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/animator.h"
#include "platform/joystick.h"
#include "platform/rigid_body.h"
#include "platform/world.h"
#include "player/player_move.h"
#include "support/clock.h"
#include "support/vec_expect.h"

namespace sr {
namespace {

using testing::ExpectNear;
using testing::kStep;

// Runs the player through frames of a small world and checks what the stick does to its body,
// rotation and animator. The fixture wires a Joystick, a RigidBody, an Animator and a PlayerMove
// together and runs one frame, so a test starts with everything already fetched. Tests then set
// the axes or seed a value, run frames and read the results back. Gravity is off, and the player
// starts at 30 degrees of yaw, which none of the stick directions match.
class PlayerMoveTest : public ::testing::Test {
 protected:
  PlayerMoveTest() {
    // The scene stays inactive while components are added, so that PlayerMove has its speeds and
    // joystick before the scene turns active and the first frame runs.
    world.SetSceneActive(false);
    Object& ui = world.CreateObject("Joystick");
    stick = &ui.Add<Joystick>();
    player = &world.CreateObject("Player");
    player->SetRotation(FromEuler({0, 30, 0}));
    body = &player->Add<RigidBody>();
    body->useGravity = false;
    animator = &player->Add<Animator>();
    move = &player->Add<PlayerMove>();
    move->speed = 2.0f;
    move->speedRotation = 12.0f;
    move->joystick = stick;
    world.SetSceneActive(true);
    world.Frame(kStep);  // fetches the body and the animator
  }

  World world;
  Joystick* stick = nullptr;
  Object* player = nullptr;
  RigidBody* body = nullptr;
  Animator* animator = nullptr;
  PlayerMove* move = nullptr;
};

TEST_F(PlayerMoveTest, StickReadingsBecomeVelocityFacingAndTheVelocityParameter) {
  struct Case {
    const char* name;
    float horizontal, vertical;
    Vec3 velocity;    // world velocity after one frame
    float parameter;  // "Velocity"
    bool turns;
  };
  // Each axis of a diagonal at speed 2: 2 / 1.414 is about 1.414, and two such components have
  // length 2 again. Unclamped, axes of (1, 1) would give 2 on each.
  const float d = 2.0f / std::sqrt(2.0f);
  const Case cases[] = {
      {"rest", 0, 0, {0, 0, 0}, 0, false},
      {"up is +X", 0, 1, {2, 0, 0}, 1, true},
      {"right is -Z", 1, 0, {0, 0, -2}, 1, true},
      {"left is +Z", -1, 0, {0, 0, 2}, 1, true},
      {"full diagonal is clamped to speed", 1, 1, {d, 0, -d}, 1, true},
      {"half up", 0, 0.5f, {1, 0, 0}, 0.5f, true},
      {"0.05 moves but does not turn", 0, 0.05f, {0.1f, 0, 0}, 0.05f, false},
      {"just above 0.05 turns", 0.0f, 0.06f, {0.12f, 0, 0}, 0.06f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Quat facing = FromEuler({0, 30, 0});
    // Earlier cases may have turned the player, so every case starts again from the same facing.
    player->SetRotation(facing);
    stick->SetAxes(c.horizontal, c.vertical);
    world.Frame(kStep);
    ExpectNear(body->velocity, c.velocity);
    EXPECT_NEAR(animator->GetFloat("Velocity"), c.parameter, 1e-5f);
    ExpectNear(body->angularVelocity, {0, 0, 0});
    // Stick up is +X and stick right is -Z, so axes (1, 0) give the direction (0, 0, -1).
    const Vec3 input{c.vertical, 0, -c.horizontal};
    if (c.turns) {
      const Quat expected = Nlerp(facing, LookRotation(input, kUp), kStep * 12.0f);
      EXPECT_NEAR(AngleBetween(player->Rotation(), expected), 0.0f, 0.05f);
      EXPECT_GT(AngleBetween(player->Rotation(), facing), 1.0f);
    } else {
      EXPECT_NEAR(AngleBetween(player->Rotation(), facing), 0.0f, 0.1f);
    }
  }
}

TEST_F(PlayerMoveTest, KeepsTurningTowardsTheStickAndEndsFacingIt) {
  stick->SetAxes(1, 0);  // right: world -Z
  // One frame closes only part of the remaining angle, so the turn needs many frames to come
  // within the tolerance.
  for (int i = 0; i < 60; ++i) world.Frame(kStep);
  ExpectNear(player->Forward(), {0, 0, -1}, 1e-3f);
}

TEST_F(PlayerMoveTest, AngularVelocityIsCancelledEveryFrame) {
  body->angularVelocity = {1, 2, 3};
  // With no physics step in between, the zero has to come from the frame's own update.
  world.Frame(0.001f);  // a frame without a physics step
  ExpectNear(body->angularVelocity, {0, 0, 0});
}

TEST_F(PlayerMoveTest, VerticalVelocityIsCancelledEveryFrame) {
  stick->SetAxes(0, 1);
  body->velocity = {0, -5, 0};
  world.Frame(kStep);
  ExpectNear(body->velocity, {2, 0, 0});
}

TEST_F(PlayerMoveTest, SpeedRaisedAtRunTimeCountsFromTheNextFrame) {
  stick->SetAxes(0, 1);
  world.Frame(kStep);
  // 2 + 0.5 gives the 2.5 expected below, which fails if the speed is read only once at the start.
  move->speed += 0.5f;
  world.Frame(kStep);
  ExpectNear(body->velocity, {2.5f, 0, 0});
}

TEST_F(PlayerMoveTest, DisablingTheJoystickStopsTheCharacterAndKeepsItsFacing) {
  stick->SetAxes(0.6f, 0.8f);
  world.Frame(kStep);
  const Quat facing = player->Rotation();
  move->DisableJoystick();
  stick->SetAxes(1, 0);  // ignored while disabled
  world.Frame(kStep);
  ExpectNear(body->velocity, {0, 0, 0});
  EXPECT_EQ(animator->GetFloat("Velocity"), 0.0f);
  EXPECT_NEAR(AngleBetween(player->Rotation(), facing), 0.0f, 0.1f);

  move->EnableJoystick();
  EXPECT_EQ(stick->Vertical(), 0.0f) << "the reset is not undone by enabling";
  stick->SetAxes(0, 1);
  world.Frame(kStep);
  ExpectNear(body->velocity, {2, 0, 0});
}

TEST_F(PlayerMoveTest, AnimBoxSetsTheCarryingPoseAndMovementLeavesItAlone) {
  // Set before a moving frame, so the check below fails if movement writes the flag too.
  move->AnimBox(true);
  stick->SetAxes(0, 1);
  world.Frame(kStep);
  EXPECT_TRUE(animator->GetBool("RunBox"));
  move->AnimBox(false);
  world.Frame(kStep);
  EXPECT_FALSE(animator->GetBool("RunBox"));
}

TEST_F(PlayerMoveTest, TheCharacterRunsThroughPhysics) {
  stick->SetAxes(0, 1);
  const Vec3 start = player->Position();
  // Two units at speed 2 take one second, which 50 steps cover at 0.02 s each.
  for (int i = 0; i < 51; ++i) world.Frame(kStep);  // 50 steps after the first velocity
  EXPECT_NEAR(player->Position().x - start.x, 2.0f, 0.05f);
  EXPECT_NEAR(player->Position().z - start.z, 0.0f, 1e-4f);
}

}  // namespace
}  // namespace sr
