// The one shape of every tutorial step: watching an event from StartAction
// on, completing on its first raise, and leaving the event's other
// listeners alone, also when raises nest inside their own delivery.
#include <gtest/gtest.h>

#include "platform/world.h"
#include "tutorial/watching_action.h"

namespace sr {
namespace {

// Something with an event that a test can raise, and can raise again from
// inside one of its own handlers.
class Bell : public ComponentOf<Bell> {
 public:
  Event<Bell> Rung;
  int nested = 0;  // raises still to make from inside the delivery
  void Ring() { Rung.Raise(); }
  void RingAgain() {
    if (nested-- > 0) Rung.Raise();
  }
};

class OnBellAction : public WatchingAction<OnBellAction, Bell, &Bell::Rung> {
 public:
  Ref<Bell> bell;
  static constexpr Ref<Bell> OnBellAction::*kWatched = &OnBellAction::bell;
};

struct Listener : public ComponentOf<Listener> {
  int heard = 0;
  void Hear() { ++heard; }
};

struct WatchingStep : ::testing::Test {
  World world;
  Bell* bell = &world.CreateObject("Bell").Add<Bell>();
  OnBellAction* step = &world.CreateObject("Step").Add<OnBellAction>();
  Listener* sequencer = &world.CreateObject("Sequencer").Add<Listener>();
  Listener* before = &world.CreateObject("Before").Add<Listener>();
  Listener* after = &world.CreateObject("After").Add<Listener>();

  WatchingStep() {
    step->bell = bell;
    step->_onComplete.Add<&Listener::Hear>(sequencer);
  }
};

TEST_F(WatchingStep, CompletesOnTheFirstRaiseAfterItStartedAndOnlyThen) {
  bell->Ring();
  EXPECT_EQ(sequencer->heard, 0) << "a raise before the start does nothing";
  EXPECT_FALSE(bell->Rung.Contains<&OnBellAction::CheckAction>(step));
  step->StartAction();
  EXPECT_TRUE(step->Watching());
  EXPECT_EQ(bell->Rung.Count(), 1u);
  bell->Ring();
  EXPECT_EQ(sequencer->heard, 1);
  EXPECT_FALSE(step->Watching());
  EXPECT_EQ(bell->Rung.Count(), 0u) << "the step takes its handler off";
  bell->Ring();
  bell->Ring();
  EXPECT_EQ(sequencer->heard, 1) << "later raises are ignored";
}

TEST_F(WatchingStep, StartingTwiceSubscribesOnce) {
  step->StartAction();
  step->StartAction();
  EXPECT_EQ(bell->Rung.Count(), 1u);
  bell->Ring();
  EXPECT_EQ(sequencer->heard, 1);
}

TEST_F(WatchingStep, OtherListenersHearEveryRaiseWhileTheStepTakesItselfOff) {
  bell->Rung.Add<&Listener::Hear>(before);
  step->StartAction();
  bell->Rung.Add<&Listener::Hear>(after);
  bell->Ring();  // the step unsubscribes itself in the middle of this delivery
  EXPECT_EQ(before->heard, 1);
  EXPECT_EQ(after->heard, 1) << "the listener after the step is still called";
  EXPECT_EQ(sequencer->heard, 1);
  bell->Ring();
  EXPECT_EQ(before->heard, 2);
  EXPECT_EQ(after->heard, 2);
  EXPECT_TRUE(bell->Rung.Contains<&Listener::Hear>(before));
  EXPECT_TRUE(bell->Rung.Contains<&Listener::Hear>(after));
}

TEST_F(WatchingStep, ARaiseNestedInItsOwnDeliveryCompletesTheStepOnce) {
  // Before the step, a handler raises the event again: the inner delivery
  // completes the step, and the outer one still holds the step's handler.
  bell->Rung.Add<&Bell::RingAgain>(bell);
  step->StartAction();
  bell->Rung.Add<&Listener::Hear>(after);
  bell->nested = 2;
  bell->Ring();
  EXPECT_EQ(sequencer->heard, 1);
  EXPECT_EQ(after->heard, 3) << "every delivery, nested or not, reaches the other listener";
}

TEST_F(WatchingStep, AStepWithoutItsComponentWatchesNothing) {
  step->bell = nullptr;
  step->StartAction();
  EXPECT_FALSE(step->Watching());
  bell->Ring();
  EXPECT_EQ(sequencer->heard, 0);
}

TEST_F(WatchingStep, ADestroyedStepIsDroppedFromTheEvent) {
  bell->Rung.Add<&Listener::Hear>(after);
  step->StartAction();
  world.Destroy(step->GetObject());
  world.Frame(0.02f);
  bell->Ring();
  EXPECT_EQ(sequencer->heard, 0);
  EXPECT_EQ(after->heard, 1);
}

}  // namespace
}  // namespace sr
