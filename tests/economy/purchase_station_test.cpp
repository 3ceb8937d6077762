// The pay-in shared by the purchase stations: the wait, the ticks and their
// single-precision count, the label counting down, the image filling, the
// debit at completion, leaving, re-entering, and the idle pass after.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/buy_queue.h"
#include "economy/buy_robot.h"
#include "economy/station_look.h"
#include "support/goods.h"
#include "support/station_world.h"

namespace sr {
namespace {

using testing::Fill;
using testing::Label;

// The tick count is listed rather than computed, because adding up the tick time in single
// precision can need one tick more than the division suggests.
struct Drain {
  float waitingTime;
  int ticks;  // the tick that completes the purchase
  friend void PrintTo(const Drain &d, std::ostream *os) { *os << d.waitingTime << " s"; }
};

class PayInTicks : public ::testing::TestWithParam<Drain> {};

// One purchase at a price of 100, followed tick by tick.
TEST_P(PayInTicks, TheTickThatReachesTheWaitingTimeDebitsTheWholePriceOnce) {
  const Drain d = GetParam();
  testing::StationWorld w;
  Object &queue = w.world.CreateObject("Queue2");
  queue.SetActive(false);
  BuyQueue &station = w.MakeStation<BuyQueue>("BuyQueue", {0, 0, 0}, [&](BuyQueue &s) {
    s.money = 100;
    s.waitingTime = d.waitingTime;
    s.queueObj = &queue;
  });
  w.wallet->LoadSave(150);
  w.Frames(1);
  EXPECT_EQ(Label(station), "100$");
  EXPECT_EQ(Fill(station), 0.0f) << "the image starts empty";

  w.StepOnto(station.GetObject());
  EXPECT_TRUE(station.IsBuy());
  // Stopping at 0.45 s stays just inside the half-second wait, with room for the frames StepOnto
  // may use.
  w.Run(0.45f);
  EXPECT_EQ(station.PayInTime(), 0.0f) << "no tick during the first 0.5 s";

  std::vector<std::string> labels;
  int ticks = 0, debitTick = 0;
  float lastTime = 0.0f;
  // The loop ends when the station clears its buying state. The cap of 720 frames makes a pay-in
  // that never completes fail on the tick count instead of hanging.
  for (int frame = 0; frame < 60 * 12 && station.IsBuy(); ++frame) {
    w.Frames(1);
    // A drop back to zero is the reset after a purchase, not a tick, so it is left out. Sampling
    // once a frame relies on no more than one tick falling in a frame.
    if (station.PayInTime() != lastTime && station.PayInTime() > 0.0f) {
      ++ticks;
      lastTime = station.PayInTime();
      labels.push_back(Label(station));
      // Only the first tick with changed money is kept, so comparing it with the expected tick
      // shows that the debit came neither early nor late.
      if (debitTick == 0 && w.wallet->MoneyValue() != 150) debitTick = ticks;
      if (ticks < d.ticks) {
        EXPECT_EQ(w.wallet->MoneyValue(), 150) << "tick " << ticks;
      }
      // The cap matters when the count overshoots: at 2 s the 41st tick brings the time to about
      // 2.05, a ratio of 1.025, and the image must stop at 1.
      EXPECT_FLOAT_EQ(Fill(station), std::min(1.0f, station.PayInTime() / d.waitingTime));
    }
  }
  EXPECT_EQ(ticks, d.ticks);
  EXPECT_EQ(debitTick, d.ticks);
  EXPECT_EQ(w.wallet->MoneyValue(), 50);
  EXPECT_EQ(station.Level(), 1);
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels.back(), "0$") << "the label stops at 0$, even one share below zero";
  // Twenty ticks split the price of 100 into whole shares of 5, so the full sequence 95$, 90$ and
  // so on down to 0$ can be written out.
  if (d.ticks == 20) {
    std::vector<std::string> expected;
    for (int v = 95; v >= 0; v -= 5) expected.push_back(std::to_string(v) + "$");
    EXPECT_EQ(labels, expected);
  }

  w.Run(0.1f);  // the idle pass
  EXPECT_EQ(station.PayInTime(), 0.0f);
  EXPECT_EQ(Fill(station), 0.0f);
  EXPECT_EQ(w.wallet->MoneyValue(), 50) << "the purchase completes once";
}

// One tick adds 0.05 s, so 1 s takes 20 ticks. For 2 s the division gives 40, but the
// single-precision sum is still just short there and a 41st tick is needed.
INSTANTIATE_TEST_SUITE_P(WaitingTimes, PayInTicks,
                         ::testing::Values(Drain{1.0f, 20}, Drain{2.0f, 41}, Drain{0.5f, 10},
                                           Drain{5.0f, 100}),
                         [](const ::testing::TestParamInfo<Drain> &info) {
                           // Multiplying by ten keeps half a second apart from zero in the name:
                           // 0.5 becomes Seconds5Tenths.
                           return "Seconds" + std::to_string(static_cast<int>(info.param.waitingTime * 10)) +
                                  "Tenths";
                         });

// A robot station with prices 100 and 200 and a waiting time of 1 s.
struct RobotStation : ::testing::Test {
  testing::StationWorld w;
  BuyRobot *station = nullptr;
  testing::Counter bought;

  void SetUp() override {
    station = &w.MakeStation<BuyRobot>("BuyRobot", {0, 0, 0}, [](BuyRobot &s) {
      s.money = {100, 200};
      s.waitingTime = 1.0f;
    });
    station->Buy.Add<&testing::Counter::Hit>(&bought);
    // One frame lets the station start and show its first price before a test puts money in the
    // wallet or steps on.
    w.Frames(1);
  }
};

// The completing tick raises the level at once, so 0$ is never seen here, unlike at the queue
// station, which has one price. Nineteen labels from 95$ to 5$ are followed by the next price.
TEST_F(RobotStation, TheLabelCountsDownFrom95To0OverTwentyTicks) {
  w.wallet->LoadSave(100);
  w.StepOnto(station->GetObject());
  std::vector<std::string> labels;  // the label at each tick
  float last = 0.0f;
  for (int frame = 0; frame < 120; ++frame) {
    w.Frames(1);
    // The reset to zero updates the remembered time but adds no label, so the list holds ticks
    // only.
    if (station->PayInTime() == last) continue;
    last = station->PayInTime();
    if (last > 0.0f) labels.push_back(Label(*station));
  }
  std::vector<std::string> expected;
  for (int v = 95; v >= 5; v -= 5) expected.push_back(std::to_string(v) + "$");
  expected.push_back("200$");  // the completing tick shows the next robot's price at once
  EXPECT_EQ(labels, expected);
  EXPECT_EQ(w.wallet->MoneyValue(), 0) << "exactly the price goes through and leaves 0";
  EXPECT_EQ(bought.calls, 1);
  EXPECT_EQ(Label(*station), "200$") << "the idle pass shows the next price";
}

// The wallet is one short of the price on entering. Affordability is checked at that moment only,
// so the 500 added inside starts nothing and the total stays 99 + 500.
TEST_F(RobotStation, NotEnoughMoneyOnEnteringStartsNothingEvenIfMoneyArrivesInside) {
  w.wallet->LoadSave(99);
  w.StepOnto(station->GetObject());
  EXPECT_FALSE(station->IsBuy());
  w.wallet->AddMoney(500);
  w.Run(2.0f);
  EXPECT_EQ(station->PayInTime(), 0.0f);
  EXPECT_EQ(w.wallet->MoneyValue(), 599);
  EXPECT_EQ(bought.calls, 0);
}

TEST_F(RobotStation, LeavingDuringTheWaitTicksNothingAndTakesNothing) {
  w.wallet->LoadSave(300);
  w.StepOnto(station->GetObject());
  // 0.2 s is well inside the half-second wait, so no tick has run when the player leaves.
  w.Run(0.2f);
  w.StepOff();
  w.Run(1.0f);
  EXPECT_FALSE(station->IsBuy());
  EXPECT_EQ(station->PayInTime(), 0.0f);
  EXPECT_EQ(Label(*station), "100$");
  EXPECT_EQ(w.wallet->MoneyValue(), 300);
  EXPECT_EQ(bought.calls, 0);
}

TEST_F(RobotStation, LeavingMidPayInReturnsToIdleAndTheNextAttemptStartsFromZero) {
  w.wallet->LoadSave(300);
  w.StepOnto(station->GetObject());
  // Half a second of waiting leaves about half a second of ticks, so some 0.5 of the 1 s is paid
  // in when the player steps off.
  w.Run(1.0f);  // about ten ticks in
  EXPECT_GT(station->PayInTime(), 0.3f);
  w.StepOff();
  w.Run(0.2f);
  EXPECT_EQ(station->PayInTime(), 0.0f);
  EXPECT_EQ(Fill(*station), 0.0f);
  EXPECT_EQ(Label(*station), "100$");
  EXPECT_EQ(w.wallet->MoneyValue(), 300);

  w.StepOnto(station->GetObject());
  // After the wait, 1.2 s leaves room for about 14 ticks. Had the ten from the first attempt been
  // kept, the purchase would already be complete.
  w.Run(1.2f);
  EXPECT_EQ(w.wallet->MoneyValue(), 300) << "a fresh start needs the full 20 ticks again";
  w.Run(0.4f);
  EXPECT_EQ(w.wallet->MoneyValue(), 200);
  EXPECT_EQ(bought.calls, 1);
}

TEST_F(RobotStation, LeavingAndReEnteringAtOnceRunsTwoRoutinesButBuysOnce) {
  w.wallet->LoadSave(1000);
  w.StepOnto(station->GetObject());
  w.Run(0.8f);  // ticking
  // Out and in again within one tick: the first routine never sees _isBuy
  // clear.
  w.player->SetPosition(w.away);
  // Two frames are enough for the station to notice the exit but shorter than a tick, so the old
  // routine is still alive when the player returns and starts a second one.
  w.Frames(2);
  w.player->SetPosition(station->GetObject().Position());
  w.Frames(2);
  EXPECT_TRUE(station->IsBuy());
  // Both routines have time to finish. If each completed a purchase, the second would cost 200
  // more and leave 700 instead of 900.
  w.Run(2.0f);
  EXPECT_EQ(w.wallet->MoneyValue(), 900) << "one debit, of the first price";
  EXPECT_EQ(bought.calls, 1);
  EXPECT_EQ(station->Level(), 1);
  w.Run(2.0f);
  EXPECT_EQ(w.wallet->MoneyValue(), 900) << "staying inside buys nothing more";
}

// The box is tried both ways: lying on the station it must not start a purchase, and leaving it
// must not clear the buying state the player has set.
TEST_F(RobotStation, CollidersWithoutAWalletAreIgnored) {
  Object &box = w.world.CreateObject("Box");
  box.Add<RigidBody>().isKinematic = true;
  box.Add<BoxCollider>().size = Vec3{0.25f};
  box.SetPosition(station->GetObject().Position());
  w.wallet->LoadSave(1000);
  w.Run(0.5f);
  EXPECT_FALSE(station->IsBuy());
  w.StepOnto(station->GetObject());
  w.Run(0.2f);
  box.SetPosition(w.away + Vec3{0, 0, 5});
  w.Run(2.0f);
  EXPECT_EQ(bought.calls, 1) << "a box leaving does not cancel the player's purchase";
}

// Unlike the rack station, whose Load raises no event, this one repeats Buy for each robot already
// owned, so Load(2) gives two calls.
TEST_F(RobotStation, LoadRaisesBuyOncePerSavedRobot) {
  struct Case {
    int level, raises;
    const char *label;
  };
  // A new world for each case keeps the level and the counter from carrying over from one Load to
  // the next.
  for (const Case c : {Case{0, 0, "100$"}, Case{2, 2, ""}, Case{1, 1, "200$"}}) {
    testing::StationWorld fresh;
    BuyRobot &s = fresh.MakeStation<BuyRobot>("BuyRobot", {0, 0, 0}, [](BuyRobot &r) {
      r.money = {100, 200};
    });
    testing::Counter raises;
    s.Buy.Add<&testing::Counter::Hit>(&raises);
    fresh.Frames(1);
    s.Load(c.level);
    EXPECT_EQ(raises.calls, c.raises) << "Load(" << c.level << ")";
    EXPECT_EQ(s.Level(), c.level);
    EXPECT_EQ(Label(s), c.label) << "past the price list the label shows no price";
  }
}

TEST_F(RobotStation, APriceListRunningShortSellsNothing) {
  // Both prices are used up at level 2, so the refusal comes from the end of the list and not from
  // the wallet, which holds 10000.
  station->Load(2);
  w.wallet->LoadSave(10000);
  w.StepOnto(station->GetObject());
  w.Run(2.0f);
  EXPECT_FALSE(station->IsBuy());
  EXPECT_EQ(w.wallet->MoneyValue(), 10000);
  EXPECT_EQ(Label(*station), "");
}

TEST_F(RobotStation, ItsPadShowsWhetherThePlayerCanPayThePriceNow) {
  Image &pad = w.world.CreateObject("Pad", &station->GetObject()).Add<Image>();
  StationLook &look = station->GetObject().Add<StationLook>();
  look.wallet = w.wallet;
  look.pad = &pad;
  struct Case {
    int money;
    int level;
    bool affordable;
  };
  // Money equal to the price counts as enough: 100 at level 0 and 200 at level 1. The same wallet
  // can change sides with the level, as 150 would pay the first price but not the second.
  for (const Case c : {Case{99, 0, false}, Case{100, 0, true}, Case{150, 1, false}, Case{200, 1, true},
                       Case{100000, 2, false}}) {  // past the price list nothing is for sale
    w.wallet->LoadSave(c.money);
    station->Load(c.level);
    // The pad is compared after a frame, which gives the look time to follow the new money and
    // level.
    w.Frames(1);
    EXPECT_EQ(look.Affordable(), c.affordable) << c.money << " at level " << c.level;
    EXPECT_EQ(pad.colour, c.affordable ? look.affordable : look.tooExpensive);
  }
}

TEST(QueueStation, LoadZeroLeavesItUpAndOneOpensTheQueueAndRemovesIt) {
  for (const int level : {0, 1}) {
    testing::StationWorld w;
    Object &queue = w.world.CreateObject("Queue2");
    queue.SetActive(false);
    BuyQueue &s = w.MakeStation<BuyQueue>("BuyQueue", {0, 0, 0}, [&](BuyQueue &q) {
      q.money = 400;
      q.queueObj = &queue;
    });
    w.Frames(1);
    s.Load(level);
    // Half a second is enough for a station restored as sold to disappear. Its label keeps 400$,
    // since there is no later price to show.
    w.Run(0.5f);
    EXPECT_EQ(s.Level(), level);
    EXPECT_EQ(queue.ActiveSelf(), level == 1);
    EXPECT_EQ(s.GetObject().ActiveSelf(), level == 0);
    EXPECT_EQ(Label(s), "400$");
  }
}

TEST(QueueStation, ThePurchaseOpensTheQueueAndShrinksTheStationAway) {
  testing::StationWorld w;
  Object &queue = w.world.CreateObject("Queue2");
  queue.SetActive(false);
  BuyQueue &s = w.MakeStation<BuyQueue>("BuyQueue", {0, 0, 0}, [&](BuyQueue &q) {
    q.money = 400;
    q.queueObj = &queue;
  });
  w.wallet->LoadSave(450);
  w.StepOnto(s.GetObject());
  // The moment is chosen between two events: the pay-in has completed and opened the queue, but
  // the shrinking has not ended. A longer waiting time or a faster shrink would move this window.
  w.Run(1.5f);
  EXPECT_EQ(w.wallet->MoneyValue(), 50);
  EXPECT_TRUE(queue.ActiveSelf());
  EXPECT_TRUE(s.GetObject().ActiveSelf()) << "still shrinking";
  // Only at the end of the shrinking is the object switched off, within these 0.4 s.
  w.Run(0.4f);
  EXPECT_FALSE(s.GetObject().ActiveSelf());
  EXPECT_EQ(s.Level(), 1);
}

}  // namespace
}  // namespace sr
