// Timed routines: waits of seconds and of one frame, nesting, and stopping
// with the owner's object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/world.h"
#include "support/clock.h"

namespace sr {
namespace {

using testing::kFrame;

// Each routine writes to log as it goes, so the tests can compare the exact order of steps.
// finished is set on the last line of a routine and stays false if it was stopped on the way.
class Runner : public ComponentOf<Runner> {
 public:
  std::vector<std::string> log;
  bool finished = false;

  Routine Timed(float seconds) {
    log.push_back("begin");
    co_await WaitSeconds{seconds};
    log.push_back("after " + std::to_string(GetWorld().FrameCount()));
    finished = true;
  }
  // Logs before it waits, so the first line appears at the start and n lines take n waits. The
  // loop ends, and finished is set, only after the last wait.
  Routine Frames(int n) {
    for (int i = 0; i < n; ++i) {
      log.push_back("frame " + std::to_string(GetWorld().FrameCount()));
      co_await NextFrame{};
    }
    finished = true;
  }
  Routine Child() {
    log.push_back("child begins");
    co_await WaitSeconds{0.1f};
    log.push_back("child ends");
  }
  Routine Parent() {
    log.push_back("parent begins");
    co_await Child();
    log.push_back("parent resumes");
    co_await Child();
    finished = true;
  }
  // The co_return is what makes this a coroutine, as it has no wait of its own.
  Routine Instant() {
    log.push_back("instant");
    co_return;
  }
  // Each level first awaits a routine that ends at once, then goes one deeper. Only the innermost
  // level waits for a frame, and the "up" lines are written on the way back.
  Routine Deep(int depth) {
    if (depth == 0) {
      co_await NextFrame{};
      log.push_back("bottom");
      co_return;
    }
    co_await Instant();
    co_await Deep(depth - 1);
    log.push_back("up " + std::to_string(depth));
  }
  Routine SwitchesItselfOff() {
    co_await NextFrame{};
    GetObject().SetActive(false);  // stops this very routine once it is suspended
    log.push_back("still runs to the next wait");
    co_await NextFrame{};
    log.push_back("never");
  }
};

class Routines : public ::testing::Test {
 protected:
  void Run(int frames) { testing::RunFrames(world, frames); }
  World world;
  // Declared after world because its initialiser uses it: members are built in order of
  // declaration.
  Runner& r = world.CreateObject("R").Add<Runner>();
};

TEST_F(Routines, RunsAtOnceUpToTheFirstWait) {
  r.StartRoutine(r.Timed(0.2f));
  EXPECT_EQ(r.log, std::vector<std::string>{"begin"});
}

TEST_F(Routines, WaitSecondsEndsOnTheFrameWhoseTimeReachesIt) {
  struct Case {
    float seconds;
    uint64_t frame;  // the frame in which the routine resumes
  };
  // Started before frame 1 (time 0): 0.2 s at 60 fps ends in frame 12, a
  // zero wait still waits for the next frame.
  for (Case c : {Case{0.2f, 12}, Case{0.0f, 1}, Case{1.0f / 60, 1}, Case{0.25f, 15}}) {
    // A new world per case, so the frame count starts from 0. The loop stops at 100 frames, so a
    // routine that never resumes leaves "begin" as its last line and fails the check without
    // hanging.
    World w;
    Runner& x = w.CreateObject("X").Add<Runner>();
    x.StartRoutine(x.Timed(c.seconds));
    while (!x.finished && w.FrameCount() < 100) w.Frame(kFrame);
    EXPECT_EQ(x.log.back(), "after " + std::to_string(c.frame)) << "wait " << c.seconds;
  }
}

TEST_F(Routines, NextFrameResumesOncePerFrame) {
  Run(1);
  r.StartRoutine(r.Frames(3));  // started between frames 1 and 2
  // Frames 2 and 3 each write a line. The third frame is needed for the last wait to end and
  // finished to be set.
  Run(3);
  EXPECT_EQ(r.log, (std::vector<std::string>{"frame 1", "frame 2", "frame 3"}));
  EXPECT_TRUE(r.finished);
}

TEST_F(Routines, NestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
  r.StartRoutine(r.Parent());
  EXPECT_EQ(r.log, (std::vector<std::string>{"parent begins", "child begins"}));
  // The first child ends, the parent resumes and the second child begins, all in frame 6: going on
  // to the next step costs no extra frame.
  Run(6);  // 0.1 s
  EXPECT_EQ(r.log, (std::vector<std::string>{"parent begins", "child begins", "child ends", "parent resumes",
                                             "child begins"}));
  Run(6);
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(world.GetRoutineScheduler().Count(), 0u);
}

TEST_F(Routines, NestedRoutinesThatEndWithoutWaitingAndDeepChainsUnwindInOrder) {
  r.StartRoutine(r.Deep(3));
  // All three levels have already gone down without a frame passing, since Instant never waits.
  EXPECT_EQ(r.log, (std::vector<std::string>{"instant", "instant", "instant"}));
  // One frame wakes the innermost routine, and the whole chain above it then unwinds within that
  // same frame.
  Run(1);
  EXPECT_EQ(r.log,
            (std::vector<std::string>{"instant", "instant", "instant", "bottom", "up 1", "up 2", "up 3"}));
  EXPECT_EQ(world.GetRoutineScheduler().Count(), 0u);
}

TEST_F(Routines, SwitchingTheObjectOffStopsEveryRoutineAndOnAgainDoesNotResume) {
  r.StartRoutine(r.Parent());
  r.StartRoutine(r.Frames(100));
  Run(2);
  r.GetObject().SetActive(false);
  EXPECT_EQ(world.GetRoutineScheduler().Count(), 0u);
  r.GetObject().SetActive(true);
  // 20 frames are well over the 6 that the child's 0.1 s would have needed, so a parent that was
  // merely paused would have shown itself by now.
  Run(20);
  EXPECT_FALSE(r.finished);
  EXPECT_EQ(r.log.back(), "frame 2");
}

TEST_F(Routines, ParentSwitchedOffStopsRoutinesOfChildren) {
  Object& child = world.CreateObject("Child", &r.GetObject());
  Runner& c = child.Add<Runner>();
  c.StartRoutine(c.Frames(10));
  r.GetObject().SetActive(false);
  Run(3);
  // The single line is "frame 0", written at the start. Switching off the parent object was enough
  // to stop the rest.
  EXPECT_EQ(c.log.size(), 1u);
}

TEST_F(Routines, ARoutineThatSwitchesItsObjectOffEndsAtItsNextWait) {
  r.StartRoutine(r.SwitchesItselfOff());
  Run(5);
  // The routine is resumed in frame 1 and switches its own object off. It is not cut short in the
  // middle of a step, but its next co_await is never resumed.
  EXPECT_EQ(r.log, std::vector<std::string>{"still runs to the next wait"});
  EXPECT_EQ(world.GetRoutineScheduler().Count(), 0u);
}

TEST_F(Routines, DestroyedOwnerStopsItsRoutinesAndInactiveOwnerCannotStartOne) {
  r.StartRoutine(r.Frames(10));
  world.Destroy(r.GetObject());
  Run(1);
  EXPECT_EQ(world.GetRoutineScheduler().Count(), 0u);

  Runner& off = world.CreateObject("Off").Add<Runner>();
  off.GetObject().SetActive(false);
  // Id 0 means that nothing was started. The empty log shows that calling Frames() only creates
  // the routine: its body does not run until StartRoutine() accepts it.
  EXPECT_EQ(off.StartRoutine(off.Frames(1)), 0u);
  EXPECT_TRUE(off.log.empty());
  EXPECT_TRUE(world.GetLog().Contains("Off is inactive"));
}

TEST_F(Routines, StopRoutineStopsOnlyThatOne) {
  const RoutineId a = r.StartRoutine(r.Frames(10));
  Runner& other = world.CreateObject("O").Add<Runner>();
  other.StartRoutine(other.Frames(10));
  r.StopRoutine(a);
  Run(2);
  // r has only "frame 0" from its start, while the other runner has frames 0, 1 and 2.
  EXPECT_EQ(r.log.size(), 1u);
  EXPECT_EQ(other.log.size(), 3u);
}

}  // namespace
}  // namespace sr
