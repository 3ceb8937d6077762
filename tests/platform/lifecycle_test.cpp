// Moments of the frame loop: creation, enabling, before-the-first-frame,
// frames, disabling and destruction, in the order components rely on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/world.h"

namespace sr {
namespace {

// One log for the whole program, written by the probes in the order their hooks run. The fixture
// clears it before each test.
std::vector<std::string> g_calls;

// Writes each moment into g_calls as its tag and the hook's name, such as "a1.start", so a test
// can compare a whole sequence at once. `frames` counts apart from the log and survives clearing
// it.
class Probe : public ComponentOf<Probe> {
 public:
  explicit Probe(std::string tag = "") : tag(std::move(tag)) {}
  std::string tag;
  int frames = 0;

 protected:
  void OnCreate() override { g_calls.push_back(tag + ".create"); }
  void OnEnable() override { g_calls.push_back(tag + ".enable"); }
  void OnStart() override { g_calls.push_back(tag + ".start"); }
  void OnFrame() override {
    ++frames;
    g_calls.push_back(tag + ".frame");
  }
  void OnDisable() override { g_calls.push_back(tag + ".disable"); }
  void OnDestroy() override { g_calls.push_back(tag + ".destroy"); }
};

// A component that never overrides OnFrame.
class Quiet : public ComponentOf<Quiet> {};

// gtest builds a new fixture, and so a new World, for each test; only g_calls outlives it and has
// to be emptied here.
class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  World world;
};

// Each component is created and enabled before the next one is created, and all of them have
// started before the first OnFrame runs. A component may therefore count on the others being there
// in its OnStart, but not in its OnCreate.
TEST_F(Lifecycle, LoadOrderIsDepthFirstCreateEnablePerComponentThenStarts) {
  world.SetSceneActive(false);
  Object& a = world.CreateObject("A");
  a.Add<Probe>("a1");
  a.Add<Probe>("a2");
  Object& b = world.CreateObject("B", &a);
  b.Add<Probe>("b");
  Object& c = world.CreateObject("C");
  c.Add<Probe>("c");
  EXPECT_TRUE(g_calls.empty()) << "nothing runs while the scene is switched off";
  world.SetSceneActive(true);
  world.Frame(1.0f / 60);
  const std::vector<std::string> expected = {
      "a1.create", "a1.enable", "a2.create", "a2.enable", "b.create", "b.enable", "c.create", "c.enable",
      "a1.start",  "a2.start",  "b.start",   "c.start",   "a1.frame", "a2.frame", "b.frame",  "c.frame"};
  EXPECT_EQ(g_calls, expected);
}

TEST_F(Lifecycle, InactiveObjectIsCreatedOnlyAtFirstActivation) {
  Object& parent = world.CreateObject("Queue2");
  parent.SetActive(false);
  // The child itself is on; its parent being off is enough to hold back even OnCreate.
  Object& child = world.CreateObject("Spawner", &parent);
  child.Add<Probe>("s");
  world.Frame(1.0f / 60);
  EXPECT_TRUE(g_calls.empty());
  parent.SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"s.create", "s.enable"}));
  world.Frame(1.0f / 60);
  EXPECT_EQ(g_calls.back(), "s.frame");
  EXPECT_EQ(g_calls[2], "s.start");
  // Off and on again between two frames still gives one disable and one enable; the two do not
  // cancel out.
  parent.SetActive(false);
  parent.SetActive(true);
  world.Frame(1.0f / 60);
  // Creation and start happen once; enabling each time.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"s.create", "s.enable", "s.start", "s.frame", "s.disable",
                                               "s.enable", "s.frame"}));
}

TEST_F(Lifecycle, StartWaitsWhileTheObjectIsOff) {
  Object& o = world.CreateObject("O");
  o.Add<Probe>("p");
  // The object was on when the probe was added, so creation and enabling have already run. OnStart
  // waits for a frame that finds the object on.
  o.SetActive(false);
  world.Frame(1.0f / 60);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.create", "p.enable", "p.disable"}));
  o.SetActive(true);
  world.Frame(1.0f / 60);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.create", "p.enable", "p.disable", "p.enable", "p.start",
                                               "p.frame"}));
}

// Adds a probe from inside OnFrame, once: the pointer doubles as the mark that it has been done.
class Spawner : public ComponentOf<Spawner> {
 public:
  Probe* spawned = nullptr;

 protected:
  void OnFrame() override {
    if (!spawned) spawned = &GetWorld().CreateObject("New").Add<Probe>("n");
  }
};

TEST_F(Lifecycle, ComponentMadeDuringAFrameRunsItsFirstFrameNextFrame) {
  auto& s = world.CreateObject("S").Add<Spawner>();
  world.Frame(1.0f / 60);
  ASSERT_NE(s.spawned, nullptr);
  // The probe was made while the frame was running. It is created and enabled at once, but that
  // frame does not visit it; start and first frame both come in the next one.
  EXPECT_EQ(s.spawned->frames, 0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"n.create", "n.enable"}));
  world.Frame(1.0f / 60);
  EXPECT_EQ(s.spawned->frames, 1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"n.create", "n.enable", "n.start", "n.frame"}));
}

TEST_F(Lifecycle, DestructionIsDeferredToTheEndOfTheFrameAndHandlesReadNone) {
  Object& parent = world.CreateObject("P");
  Probe& p = parent.Add<Probe>("p");
  Object& child = world.CreateObject("C", &parent);
  Probe& c = child.Add<Probe>("c");
  world.Frame(1.0f / 60);
  // Refs are taken before destruction because the plain references p, c, child and parent dangle
  // once the frame has swept the objects.
  Ref<Object> parentRef = parent;
  Ref<Probe> childProbe = c;
  Ref<Probe> none;
  // Only marks the parent, and its child with it. Both still get their OnFrame in the next frame,
  // then both are disabled, and only after that are both destroyed.
  world.Destroy(parent);
  EXPECT_TRUE(parentRef) << "still there until the end of the frame";
  EXPECT_TRUE(child.IsDestroying());
  EXPECT_EQ(world.Find("P/C"), nullptr) << "marked objects are not found by path";
  g_calls.clear();
  world.Frame(1.0f / 60);
  EXPECT_FALSE(parentRef);
  // IsDestroyed() tells a handle whose object is gone from one that never pointed at anything;
  // both read as false.
  EXPECT_TRUE(parentRef.IsDestroyed());
  EXPECT_FALSE(childProbe);
  EXPECT_FALSE(none.IsDestroyed());
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.frame", "c.frame", "p.disable", "c.disable", "p.destroy",
                                               "c.destroy"}));
  (void)p;
  EXPECT_EQ(world.Roots().size(), 0u);
}

TEST_F(Lifecycle, ChildDestroyedBeforeItsParentInOneFrameIsSweptOnce) {
  Object& parent = world.CreateObject("P");
  parent.Add<Probe>("p");
  Object& child = world.CreateObject("C", &parent);
  child.Add<Probe>("c");
  world.Frame(1.0f / 60);
  g_calls.clear();
  // The child is marked on its own and then again through its parent. The sweep must still destroy
  // it once, or its OnDestroy would run twice.
  world.Destroy(child);
  world.Destroy(parent);
  world.Frame(1.0f / 60);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "c.destroy"), 1);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "p.destroy"), 1);
  EXPECT_EQ(world.ObjectCount(), 2u) << "only the world's two hidden roots are left";
}

TEST_F(Lifecycle, SwitchingOffStopsFramesAndReparentingUnderAnInactiveParentDisables) {
  Object& off = world.CreateObject("Off");
  off.SetActive(false);
  Object& o = world.CreateObject("O");
  Probe& p = o.Add<Probe>("p");
  world.Frame(1.0f / 60);
  EXPECT_EQ(p.frames, 1);
  // The object's own switch stays on; it is off only through its new parent. Moving it back to the
  // top therefore resumes its frames without another SetActive.
  o.SetParent(&off);
  EXPECT_FALSE(o.ActiveInHierarchy());
  EXPECT_TRUE(o.ActiveSelf());
  world.Frame(1.0f / 60);
  EXPECT_EQ(p.frames, 1);
  o.SetParent(nullptr);
  world.Frame(1.0f / 60);
  EXPECT_EQ(p.frames, 2);
  EXPECT_EQ(g_calls.back(), "p.frame");
}

TEST_F(Lifecycle, ComponentsWithoutFrameHookLeaveTheFrameList) {
  const size_t frameBefore = world.FrameHookCount();
  const size_t physicsBefore = world.PhysicsHookCount();
  Object& o = world.CreateObject("O");
  o.Add<Quiet>();
  Probe& p = o.Add<Probe>("p");
  // The world learns that a hook is not overridden by calling it once, so a new component is on
  // the lists until its first visit.
  EXPECT_EQ(world.FrameHookCount(), frameBefore + 2) << "both are visited until they show otherwise";
  world.Frame(1.0f / 60);
  EXPECT_EQ(world.FrameHookCount(), frameBefore + 1) << "only the probe overrides OnFrame";
  // One frame of 1/60 s is shorter than a step of 0.02 s, but two make about 0.033 s. Only then
  // are the physics hooks called and the unused ones dropped.
  for (int i = 0; i < 2; ++i) world.Frame(1.0f / 60);  // the first fixed step comes in the second frame
  EXPECT_EQ(p.frames, 3);
  EXPECT_EQ(world.FrameHookCount(), frameBefore + 1);
  EXPECT_EQ(world.PhysicsHookCount(), physicsBefore) << "neither overrides OnPhysicsStep";
}

// Counts fixed steps and keeps the Dt() seen inside one, which is the step length of 0.02 s and
// not the length of the frame.
class Stepper : public ComponentOf<Stepper> {
 public:
  int steps = 0;
  float seenDt = 0;

 protected:
  void OnPhysicsStep() override {
    ++steps;
    seenDt = Dt();
  }
};

TEST_F(Lifecycle, TheTreeStampMovesWithEveryChangeOfTheTreeAndOnlyThen) {
  Object& shelf = world.CreateObject("Shelf");
  Object& crate = world.CreateObject("Crate");
  Object& spare = world.CreateObject("Spare");
  world.Frame(0.02f);
  // Taken after a frame, so the making of the three objects does not count as a change.
  uint64_t stamp = world.TreeStamp();
  // Tells whether the stamp moved since the last call and takes over the new one, so each check
  // covers just the lines between it and the one before.
  const auto changed = [&] {
    const bool moved = world.TreeStamp() != stamp;
    stamp = world.TreeStamp();
    return moved;
  };
  crate.SetLocalPosition({1, 2, 3});
  crate.SetActive(false);
  crate.SetActive(true);
  world.Frame(0.02f);
  EXPECT_FALSE(changed()) << "poses, activity and frames leave the tree as it was";
  crate.SetParent(&shelf);
  EXPECT_TRUE(changed()) << "moved under another parent";
  crate.SetParent(&shelf);
  EXPECT_FALSE(changed()) << "already there";
  crate.Add<Probe>("p");
  EXPECT_TRUE(changed()) << "given a component";
  world.Instantiate(shelf, nullptr);
  EXPECT_TRUE(changed()) << "copied";
  world.CreateObject("New", &spare);
  EXPECT_TRUE(changed()) << "made";
  world.Destroy(spare);
  // Destroy defers the freeing to the end of the frame, so a frame has to run before the check.
  world.Frame(0.02f);
  EXPECT_TRUE(changed()) << "freed";
}

TEST_F(Lifecycle, FixedStepsFollowTheAccumulatorAndALongFrameIsCut) {
  Stepper& s = world.CreateObject("S").Add<Stepper>();
  for (int i = 0; i < 60; ++i) world.Frame(1.0f / 60);
  EXPECT_EQ(s.steps, 50) << "one second of 1/60 frames holds 50 steps of 0.02 s";
  EXPECT_FLOAT_EQ(s.seenDt, 0.02f);
  s.steps = 0;
  world.Frame(5.0f);  // a stall: counted as maxFrameTime (0.1 s)
  // 0.1 s divided by 0.02 s is 5 steps, not the 250 that five seconds would hold.
  EXPECT_EQ(s.steps, 5);
  EXPECT_NEAR(world.FrameDt(), 0.1f, 1e-6);
}

TEST(FixedSteps, AFrameRunsAtMostTheCapAndDropsTheBacklog) {
  // A long allowed frame, so that the step cap, not the frame cut, limits it.
  World world(WorldSettings{.maxFrameTime = 1.0f, .maxFixedSteps = 8});
  Stepper& s = world.CreateObject("S").Add<Stepper>();
  world.Frame(1.0f / 60);  // starts the stepper (no step is due yet)
  s.steps = 0;
  world.Frame(1.0f);  // 50 steps are due
  EXPECT_EQ(s.steps, 8);
  s.steps = 0;
  // The part of a step left over survives the drop. The first frame left about 0.0167 s, the long
  // one added 50 whole steps, and this frame brings the rest to about 0.033 s, enough for one
  // step. Had the remainder been thrown away too, no step would be due here.
  world.Frame(1.0f / 60);
  EXPECT_EQ(s.steps, 1) << "the 42 steps beyond the cap are dropped, not run in the next frames";
  s.steps = 0;
  for (int i = 0; i < 60; ++i) world.Frame(1.0f / 60);
  EXPECT_EQ(s.steps, 50) << "back to the steady rate";
}

}  // namespace
}  // namespace sr
