// The following camera: offset measured at creation, position eased by a
// fixed fraction per physics step, aim eased by the step time.
#include <gtest/gtest.h>

#include "platform/world.h"
#include "player/camera_follow.h"
#include "support/clock.h"
#include "support/vec_expect.h"

namespace sr {
namespace {

using testing::ExpectNear;
using testing::kStep;

// Build sets the pointers, and they point into the world, so they hold as long as the fixture. A
// test that skips Build finds them null.
class CameraFollowTest : public ::testing::Test {
 protected:
  // Player at (2, 0, 1), camera 4 behind (−X) and 6 above it.
  void Build(float smoothSpeed) {
    // With the scene off, adding the component does not run its creation step yet. Target and
    // speed are filled in first, and switching the scene on then measures the offset from them.
    world.SetSceneActive(false);
    player = &world.CreateObject("Player");
    player->SetPosition({2, 0, 1});
    camera = &world.CreateObject("Camera");
    camera->SetPosition(kCameraStart);
    camera->SetRotation(FromEuler({50, 90, 0}));
    follow = &camera->Add<CameraFollow>();
    follow->playerTarget = player;
    follow->smoothSpeed = smoothSpeed;
    world.SetSceneActive(true);
  }

  const Vec3 kCameraStart{-2, 6, 1};
  World world;
  Object* player = nullptr;
  Object* camera = nullptr;
  CameraFollow* follow = nullptr;
};

TEST_F(CameraFollowTest, CreationMeasuresTheOffsetAndLeavesTheCameraInPlace) {
  Build(0.1f);
  // The offset is camera minus player: (-2, 6, 1) - (2, 0, 1) = (-4, 6, 0).
  ExpectNear(follow->CurrentOffset(), {-4, 6, 0});
  ExpectNear(camera->Position(), kCameraStart);
}

// After the player jumps 1 along +X, one physics step moves the camera by the
// clamped fraction of the gap.
TEST_F(CameraFollowTest, OneStepCoversTheClampedFractionOfTheGap) {
  struct Case {
    float smoothSpeed;
    float covered;  // fraction of the 1-unit gap after one step
  };
  const Case cases[] = {{0.1f, 0.1f}, {1.0f, 1.0f}, {2.5f, 1.0f}, {0.0f, 0.0f}, {-0.5f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.smoothSpeed);
    // Each row gets its own world, so neither the eased position nor the offset carries over from
    // the row before.
    World fresh;
    Object& p = fresh.CreateObject("Player");
    p.SetPosition({2, 0, 1});
    Object& cam = fresh.CreateObject("Camera");
    cam.SetPosition(kCameraStart);
    fresh.SetSceneActive(false);
    auto& f = cam.Add<CameraFollow>();
    f.playerTarget = &p;
    f.smoothSpeed = c.smoothSpeed;
    fresh.SetSceneActive(true);
    // Moves the player after the offset was measured, which opens a gap of exactly 1 along X. A
    // speed of 0.1 brings the camera from -2 to -1.9; 2.5 counts as 1 and stops at -1 instead of
    // overshooting to 0.5.
    p.SetPosition({3, 0, 1});
    fresh.Frame(kStep);
    ExpectNear(cam.Position(), kCameraStart + Vec3{c.covered, 0, 0});
  }
}

TEST_F(CameraFollowTest, StillTargetConvergesOnTargetPlusOffsetAndStays) {
  Build(0.1f);
  player->SetPosition({5, 0, -2});
  const Vec3 goal = Vec3{5, 0, -2} + follow->CurrentOffset();
  // Each step leaves 0.9 of the gap. It starts at about 4.2 units and shrinks by 0.9^200, far
  // below the tolerance.
  for (int i = 0; i < 200; ++i) world.Frame(kStep);
  ExpectNear(camera->Position(), goal, 1e-3f);
  // Further steps catch a camera that reaches the goal but then drifts or swings around it.
  for (int i = 0; i < 50; ++i) world.Frame(kStep);
  ExpectNear(camera->Position(), goal, 1e-3f);
}

TEST_F(CameraFollowTest, TurningInPlaceDoesNotMoveTheCamera) {
  // A speed of 1 closes the whole gap in one step, so an offset that turned with the player would
  // show up at once.
  Build(1.0f);
  for (int i = 0; i < 10; ++i) {
    player->SetRotation(FromEuler({0, 36.0f * static_cast<float>(i), 0}));
    world.Frame(kStep);
  }
  ExpectNear(camera->Position(), kCameraStart);
}

TEST_F(CameraFollowTest, AimEasesTowardsTheTargetEvenWhenThePositionIsFrozen) {
  // A speed of 0 holds the position still, so the direction to the player stays the same and one
  // look rotation serves the whole test.
  Build(0.0f);
  const Quat before = camera->Rotation();
  const Quat look = LookRotation(player->Position() - camera->Position(), kUp);
  world.Frame(kStep);
  // The aim moves by the step time multiplied by 1.5, independent of smoothSpeed. The expected
  // value starts from the rotation read before the step.
  const Quat expected = Nlerp(before, look, kStep * 1.5f);
  EXPECT_NEAR(AngleBetween(camera->Rotation(), expected), 0.0f, 0.05f);
  EXPECT_GT(AngleBetween(before, look), AngleBetween(camera->Rotation(), look));
  for (int i = 0; i < 600; ++i) world.Frame(kStep);
  EXPECT_NEAR(AngleBetween(camera->Rotation(), look), 0.0f, 0.5f);
  ExpectNear(camera->Position(), kCameraStart);
}

TEST_F(CameraFollowTest, MissingTargetDoesNothing) {
  world.SetSceneActive(false);
  Object& cam = world.CreateObject("Camera");
  cam.SetPosition({1, 2, 3});
  // The target is left null. Both creation and the physics step have to cope with that and leave
  // the camera where it is.
  cam.Add<CameraFollow>();
  world.SetSceneActive(true);
  world.Frame(kStep);
  ExpectNear(cam.Position(), {1, 2, 3});
}

}  // namespace
}  // namespace sr
