// Animator: states and clip lengths through trigger and clip-end
// transitions, the entry state on every enabling, keyframes moving a child,
// conditions on parameters.
#include <gtest/gtest.h>

#include <string>

#include "platform/animator.h"
#include "platform/world.h"
#include "support/clock.h"

namespace sr {
namespace {

using testing::kFrame;

// The truck: drives in along x for 2 s, waits (looping 1 s idle) until
// "Go", drives away for 3 s, then is gone (no clip).
AnimatorController Truck() {
  // Each key pairs a time in seconds with a local position for the child named by target. Arrive
  // ends at x 0, idle holds x 0 and leave starts there, so Body does not jump when one state hands
  // over to the next.
  AnimClip arrive{.length = 2, .target = "Body", .keys = {{0, {-10, 0, 0}}, {2, {0, 0, 0}}}};
  AnimClip idle{.length = 1, .loop = true, .target = "Body", .keys = {{0, {0, 0, 0}}}};
  AnimClip leave{.length = 3, .target = "Body", .keys = {{0, {0, 0, 0}}, {3, {12, 0, 0}}}};
  // Gone comes first in the list, so the entry has to be named: with none named, the first state
  // is the entry, as the rotation test below shows, and the truck would start without a clip.
  // Arrive and Leave move on by themselves when their clips end, while Wait loops and needs the
  // trigger.
  return {.parameters = {{.name = "Go", .type = AnimParameterType::Trigger}},
          .states = {{.name = "Gone"},
                     {.name = "Arrive", .clip = arrive},
                     {.name = "Wait", .clip = idle},
                     {.name = "Leave", .clip = leave}},
          .entry = "Arrive",
          .transitions = {{.from = "Arrive", .to = "Wait", .onClipEnd = true},
                          {.from = "Wait", .to = "Leave", .trigger = "Go"},
                          {.from = "Leave", .to = "Gone", .onClipEnd = true}}};
}

class AnimatorTest : public ::testing::Test {
 protected:
  // The initialisers create both objects in world, so world must stay declared before the two
  // references.
  AnimatorTest() : truck(world.CreateObject("Truck")), body(world.CreateObject("Body", &truck)) {
    // A height the clips do not use. The first test expects y 0 after enabling, which shows that a
    // key replaces the local position and is not added to it.
    body.SetLocalPosition({0, 0.5f, 0});
    animator = &truck.Add<Animator>();
    animator->controller = Truck();
    // The object was already active when the Animator was added, before it had a controller.
    // Switching it off and on makes it enter the entry state with the controller in place; without
    // this the tests would not start from a posed Arrive.
    truck.SetActive(false);
    truck.SetActive(true);
  }
  // Steps the world until the state is reached and returns the number of frames taken, 0 if it is
  // already there. A state that is never reached ends the loop at the limit, so the caller gets a
  // wrong time to report and not an endless loop.
  int FramesUntilState(const std::string& name, int limit = 600) {
    int n = 0;
    while (n < limit && !animator->IsInState(name)) {
      world.Frame(kFrame);
      ++n;
    }
    return n;
  }
  World world;
  Object& truck;
  Object& body;
  Animator* animator;
};

TEST_F(AnimatorTest, ClipLengthFollowsTheStatesThroughTriggersAndClipEnds) {
  EXPECT_EQ(animator->StateName(), "Arrive");
  EXPECT_FLOAT_EQ(animator->ClipLength(0), 2.0f);
  EXPECT_EQ(body.LocalPosition(), Vec3(-10, 0, 0)) << "posed at the first key on enabling";

  // "Go" early: Arrive has no transition on it, so it waits, still set.
  animator->SetTrigger("Go");
  const int arriving = FramesUntilState("Wait");
  // The change of state is seen only at whole frames, so the measured time may be off from the
  // clip length by up to two of them.
  EXPECT_NEAR(arriving * kFrame, 2.0f, 2 * kFrame);
  EXPECT_FLOAT_EQ(animator->ClipLength(0), 1.0f);
  EXPECT_TRUE(animator->GetTrigger("Go"));
  // One frame is enough, because the trigger set during Arrive is still pending and Wait has a
  // transition on it.
  world.Frame(kFrame);
  EXPECT_EQ(animator->StateName(), "Leave") << "the waiting trigger fires from Wait";
  EXPECT_FALSE(animator->GetTrigger("Go")) << "and is consumed";
  EXPECT_FLOAT_EQ(animator->ClipLength(0), 3.0f);

  const int leaving = FramesUntilState("Gone");
  EXPECT_NEAR(leaving * kFrame, 3.0f, 2 * kFrame);
  EXPECT_EQ(animator->ClipLength(0), 0.0f) << "no clip plays";
  // Leave covers 12 units in 3 s, which is 4 a second or about 0.07 a frame. The tolerance of 0.1
  // therefore accepts a last pose taken one frame before the end of the clip.
  EXPECT_NEAR(body.LocalPosition().x, 12.0f, 0.1f) << "the last pose holds";
}

TEST_F(AnimatorTest, ATriggerTakesEffectInTheNextFrameStep) {
  FramesUntilState("Wait");
  // 90 frames are 1.5 s, longer than the 1 s clip. A state time below 1 then shows that it starts
  // again with each loop and does not keep counting.
  for (int i = 0; i < 90; ++i) world.Frame(kFrame);  // the idle clip loops
  EXPECT_EQ(animator->StateName(), "Wait");
  EXPECT_LT(animator->StateTime(), 1.0f);
  animator->SetTrigger("Go");
  EXPECT_FLOAT_EQ(animator->ClipLength(0), 1.0f) << "still the old state";
  world.Frame(kFrame);
  EXPECT_FLOAT_EQ(animator->ClipLength(0), 3.0f);
  // The frame that takes the transition does not also advance the new state, so Leave begins at
  // exactly 0.
  EXPECT_EQ(animator->StateTime(), 0.0f);
  animator->ResetTrigger("Go");  // nothing left to consume
  EXPECT_FALSE(animator->GetTrigger("Go"));
}

TEST_F(AnimatorTest, EnablingAgainStartsOverInTheEntryState) {
  // The truck's controller does not declare Velocity, so the check at the end covers undeclared
  // parameters too: they go back to 0 on enabling.
  animator->SetFloat("Velocity", 2.5f);
  FramesUntilState("Wait");
  animator->SetTrigger("Go");
  // The first frame takes the transition to Leave and the second plays into it, so the state, its
  // time and the pose all differ from the entry state before the restart.
  world.Frame(kFrame);
  world.Frame(kFrame);
  ASSERT_EQ(animator->StateName(), "Leave");
  truck.SetActive(false);
  // Set while the object is switched off. It must neither move the state now nor survive the next
  // enabling, or the truck would leave as soon as it reached Wait.
  animator->SetTrigger("Go");
  for (int i = 0; i < 10; ++i) world.Frame(kFrame);  // switched off: nothing moves
  EXPECT_EQ(animator->StateName(), "Leave");
  truck.SetActive(true);
  EXPECT_EQ(animator->StateName(), "Arrive");
  EXPECT_FLOAT_EQ(animator->ClipLength(0), 2.0f);
  EXPECT_EQ(animator->StateTime(), 0.0f);
  EXPECT_EQ(body.LocalPosition(), Vec3(-10, 0, 0));
  EXPECT_FALSE(animator->GetTrigger("Go")) << "parameters start at their defaults";
  EXPECT_EQ(animator->GetFloat("Velocity"), 0.0f);
}

TEST_F(AnimatorTest, KeyframesMoveTheChildInBetween) {
  struct Sample {
    int frames;
    float x;
  };
  // Arrive: x from -10 to 0 over 2 s, linearly.
  int done = 0;
  // The frame counts run from the start, and done carries over between samples, so the second
  // sample steps 30 more frames and not 60. After 30 frames, 0.5 s of the 2 s have passed, a
  // quarter of the way: -10 + 10 / 4 = -7.5.
  for (const Sample s : {Sample{30, -7.5f}, Sample{60, -5.0f}, Sample{90, -2.5f}}) {
    for (; done < s.frames; ++done) world.Frame(kFrame);
    EXPECT_NEAR(body.LocalPosition().x, s.x, 1e-3f) << "after " << s.frames << " frames";
    EXPECT_EQ(truck.LocalPosition(), Vec3(0.0f)) << "only the target moves";
  }
}

TEST(AnimatorRotation, KeysTurnTheTargetWhenTheClipRotates) {
  World world;
  Object& door = world.CreateObject("Door");
  Animator& animator = door.Add<Animator>();
  // The clip names no target, so it moves the object that holds the Animator. The third value of
  // each key is a rotation in Euler degrees, and rotates is set for it to be applied.
  animator.controller = {
      .states = {{.name = "Open",
                  .clip = {.length = 1,
                           .rotates = true,
                           .keys = {{0, {0, 0, 0}, {0, 0, 0}}, {1, {0, 0, 1}, {0, 90, 0}}}}}}};
  door.SetActive(false);
  door.SetActive(true);
  for (int i = 0; i < 30; ++i) world.Frame(kFrame);
  // 30 frames are half of the 1 s clip, so both values should be half way: 45 of 90 degrees and
  // 0.5 of 1 along z.
  EXPECT_NEAR(door.LocalEuler().y, 45.0f, 0.5f);
  EXPECT_NEAR(door.LocalPosition().z, 0.5f, 1e-3f);
  EXPECT_EQ(animator.StateName(), "Open") << "the entry is the first state when none is named";
}

TEST(AnimatorConditions, FloatAndBoolConditionsAndAnyState) {
  World world;
  Object& hero = world.CreateObject("Hero");
  Animator& a = hero.Add<Animator>();
  a.controller = {
      .parameters = {{.name = "Velocity"},
                     {.name = "RunBox", .type = AnimParameterType::Bool},
                     {.name = "Dance", .type = AnimParameterType::Trigger}},
      .states = {{.name = "Idle"}, {.name = "Run"}, {.name = "Carry"}, {.name = "Dance"}},
      .transitions = {
          {.from = "Idle", .to = "Run", .conditions = {{"Velocity", AnimConditionMode::Greater, 0.1f}}},
          {.from = "Run", .to = "Idle", .conditions = {{"Velocity", AnimConditionMode::Less, 0.1f}}},
          {.from = "Run", .to = "Carry", .conditions = {{"RunBox", AnimConditionMode::If}}},
          {.from = "Carry", .to = "Run", .conditions = {{"RunBox", AnimConditionMode::IfNot}}},
          {.from = "", .to = "Dance", .trigger = "Dance"},
          {.from = "Dance", .to = "Idle"}}};  // nothing to wait for: never taken
  hero.SetActive(false);
  hero.SetActive(true);
  struct Step {
    float velocity;
    bool box;
    const char* state;
  };
  // Each step starts in the state the last one left and gets a single frame, so the order matters.
  // Speed 0 is not above 0.1 and stays in Idle; 2 leads to Run; the box switches to Carry and
  // back; 0.05 is below 0.1 and ends in Idle.
  for (const Step s : {Step{0.0f, false, "Idle"}, Step{2.0f, false, "Run"}, Step{2.0f, true, "Carry"},
                       Step{2.0f, false, "Run"}, Step{0.05f, false, "Idle"}}) {
    a.SetFloat("Velocity", s.velocity);
    a.SetBool("RunBox", s.box);
    world.Frame(kFrame);
    EXPECT_EQ(a.StateName(), s.state) << "velocity " << s.velocity << " box " << s.box;
  }
  a.SetTrigger("Dance");
  world.Frame(kFrame);
  EXPECT_EQ(a.StateName(), "Dance");
  // This trigger finds no transition to take, so it stays set through the five frames, unlike the
  // first one. Staying in Dance also shows that the transition to Idle, with no trigger, condition
  // or clip end, does not fire.
  a.SetTrigger("Dance");
  for (int i = 0; i < 5; ++i) world.Frame(kFrame);
  EXPECT_EQ(a.StateName(), "Dance");
  EXPECT_TRUE(a.GetTrigger("Dance")) << "an any-state transition never re-enters its own state";
  // Undeclared parameters are kept for whoever reads them.
  a.SetFloat("velosity", 1.5f);
  EXPECT_EQ(a.GetFloat("velosity"), 1.5f);
}

}  // namespace
}  // namespace sr
