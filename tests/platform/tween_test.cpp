// Tweens: timing, easing, callbacks, and targets that go away.
#include <gtest/gtest.h>

#include "platform/component.h"
#include "platform/world.h"
#include "support/clock.h"

namespace sr {
namespace {

using testing::kFrame;

TEST(Tweens, EaseCurvesHitTheirEndsAndOutCubicLeadsLinear) {
  for (Ease e : {Ease::Linear, Ease::OutCubic}) {
    EXPECT_FLOAT_EQ(Tweens::Apply(e, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(Tweens::Apply(e, 1.0f), 1.0f);
    // Progress past the end counts as 1. Without the clamp both curves would overshoot to 2.
    EXPECT_FLOAT_EQ(Tweens::Apply(e, 2.0f), 1.0f);
  }
  EXPECT_FLOAT_EQ(Tweens::Apply(Ease::Linear, 0.5f), 0.5f);
  // Out-cubic is 1 - (1 - t)^3, so at one half it gives 1 - 0.125.
  EXPECT_FLOAT_EQ(Tweens::Apply(Ease::OutCubic, 0.5f), 0.875f);
}

TEST(Tweens, MoveReachesTheTargetExactlyAfterItsDurationThenCallsBack) {
  World world;
  Object& o = world.CreateObject("O");
  o.SetPosition({0, 0, 0});
  int done = 0;
  world.GetTweens().Move(o, {3, 0, 0}, {.duration = 0.3f, .onComplete = [&] { ++done; }});
  for (int i = 0; i < 9; ++i) world.Frame(kFrame);
  // Also fixes linear as the default ease: out-cubic would already be at 2.625 here.
  EXPECT_NEAR(o.Position().x, 1.5f, 1e-4) << "halfway after 0.15 s";
  for (int i = 0; i < 8; ++i) world.Frame(kFrame);
  // 17 frames have run, one short of the duration, so the callback must not have come yet.
  EXPECT_EQ(done, 0);
  world.Frame(kFrame);  // 18 frames = 0.3 s
  EXPECT_EQ(done, 1);
  // Exact equality on purpose: the last step has to land on the target itself, and rounding in the
  // summed frame times must not cost an extra frame.
  EXPECT_EQ(o.Position(), Vec3(3, 0, 0));
  world.Frame(kFrame);
  // A finished tween leaves the list before the next frame; if it stayed, the callback would run
  // again.
  EXPECT_EQ(done, 1);
  EXPECT_EQ(world.GetTweens().Count(), 0u);
}

TEST(Tweens, EveryKindDrivesItsOwnProperty) {
  World world;
  Object& parent = world.CreateObject("P");
  parent.SetPosition({10, 0, 0});
  // The parent is moved and turned so that local and world values differ; a tween driving the
  // wrong one of the two would miss its target.
  parent.SetLocalEuler({0, 90, 0});
  Object& o = world.CreateObject("O", &parent);
  auto& t = world.GetTweens();
  const Quat q = FromEuler({0, 45, 0});
  // Three tweens run on one object at the same time, each on its own property, and starting one
  // must not end another.
  t.LocalMove(o, {0, 1, 0}, {.duration = 0.1f});
  t.LocalRotate(o, q, {.duration = 0.1f});
  t.Scale(o, {2, 2, 2}, {.duration = 0.1f, .ease = Ease::OutCubic});
  for (int i = 0; i < 6; ++i) world.Frame(kFrame);
  EXPECT_EQ(o.LocalPosition(), Vec3(0, 1, 0));
  EXPECT_LT(AngleBetween(o.LocalRotation(), q), 0.01f);
  EXPECT_EQ(o.LocalScale(), Vec3(2));
  // Starts after the local tweens have finished, as these write the same position and rotation.
  // Reaching the world origin means a local position of (0, 0, -10) under this parent.
  t.Move(o, {0, 0, 0}, {.duration = 0.1f});
  t.Rotate(o, Identity(), {.duration = 0.1f});
  for (int i = 0; i < 6; ++i) world.Frame(kFrame);
  EXPECT_LT(glm::length(o.Position()), 1e-4f) << "world position, through the parent";
  EXPECT_LT(AngleBetween(o.Rotation(), Identity()), 0.01f);
}

TEST(Tweens, DestroyedTargetEndsSilentlyAndKillSkipsTheCallback) {
  World world;
  Object& a = world.CreateObject("A");
  Object& b = world.CreateObject("B");
  int calls = 0;
  world.GetTweens().Move(a, {1, 0, 0}, {.duration = 0.1f, .onComplete = [&] { ++calls; }});
  const TweenId id = world.GetTweens().Move(b, {1, 0, 0}, {.duration = 0.1f, .onComplete = [&] { ++calls; }});
  // Destroyed before the first frame, so this tween meets a missing target on an early update and
  // has to end without its callback.
  world.Destroy(a);
  world.Frame(kFrame);
  // One of six frames has passed, so the tween is killed midway. Both tweens share one counter,
  // which therefore has to stay at 0.
  world.GetTweens().Kill(id);
  for (int i = 0; i < 10; ++i) world.Frame(kFrame);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(world.GetTweens().Count(), 0u);
}

TEST(Tweens, KeepRunningOnAnInactiveObjectAndMayChainFromTheirCallback) {
  World world;
  Object& o = world.CreateObject("O");
  o.SetActive(false);
  auto& t = world.GetTweens();
  bool second = false;
  t.LocalMove(o, {1, 0, 0},
              {.duration = 0.05f, .onComplete = [&] {
                 // Starts a tween while the tweens are being updated, so adding one from a
                 // callback must not upset that pass. The captured variables belong to the test
                 // and outlive both tweens.
                 t.LocalMove(o, {2, 0, 0}, {.duration = 0.05f, .onComplete = [&] { second = true; }});
               }});
  // Each tween takes three frames, so the pair needs about six; the other two are slack for the
  // second one's start.
  for (int i = 0; i < 8; ++i) world.Frame(kFrame);
  EXPECT_TRUE(second);
  EXPECT_EQ(o.LocalPosition(), Vec3(2, 0, 0));
}

// The component a completion callback belongs to.
class Settler : public ComponentOf<Settler> {
 public:
  int settled = 0;
  void Settle() { ++settled; }
};

TEST(Tweens, ACallbackIsDroppedOnceItsOwnerIsDestroyedButTheTweenRunsOn) {
  struct Case {
    const char* name;
    bool destroyOwner;
    int calls;  // callbacks that ran (counted outside the owner)
  };
  const Case cases[] = {{"owner alive", false, 1}, {"owner destroyed", true, 0}};
  for (const Case& c : cases) {
    World world;
    Object& box = world.CreateObject("Box");
    Settler& owner = world.CreateObject("Owner").Add<Settler>();
    int calls = 0;
    world.GetTweens().Move(box, {1, 0, 0},
                           {.duration = 0.1f, .owner = &owner, .onComplete = [&calls, &owner] {
                              ++calls;
                              owner.Settle();
                            }});
    world.Frame(kFrame);
    // One frame has passed, so the owner goes while the tween is under way. The target is another
    // object, which is why the movement itself carries on.
    if (c.destroyOwner) world.Destroy(owner.GetObject());
    for (int i = 0; i < 10; ++i) world.Frame(kFrame);
    EXPECT_EQ(calls, c.calls) << c.name;
    EXPECT_EQ(box.Position(), Vec3(1, 0, 0)) << c.name << ": the box still arrives";
    EXPECT_EQ(world.GetTweens().Count(), 0u) << c.name;
  }
}

}  // namespace
}  // namespace sr
