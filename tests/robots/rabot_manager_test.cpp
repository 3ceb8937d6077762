// The robot manager: which robot a purchase switches on, when the robot
// purchase station is offered, and what reaches robots that are still off.
#include <gtest/gtest.h>

#include "support/robot_shop.h"

namespace sr::testing {
namespace {

// One colour per rack. The tests set how many racks are bought at the start through `bought`,
// counting from the front of this list.
const std::vector<RackSpec> kFiveRacks = {{"BLUE"}, {"RED"}, {"GREEN"}, {"YELLOW"}, {"PURPLE"}};

bool StationOn(const RobotShop& shop) { return shop.station->GetObject().ActiveSelf(); }
// The station's full scale in these tests is 2, so a reading near 1 means it is half way through
// growing or shrinking.
float StationScale(const RobotShop& shop) { return shop.station->GetObject().LocalScale().x; }

// Robots are fewer than racks after the first two purchases, yet the station stays off: having
// robots left to buy is not enough below four racks.
TEST(RabotManagerStation, ThreeRacksKeepItOffWhateverTheRobots) {
  RobotShop shop(kFiveRacks, {.bought = 3});
  shop.Start();
  EXPECT_FALSE(StationOn(shop));
  for (int bought = 1; bought <= 3; ++bought) {
    shop.Buy();
    shop.Run(0.4f);
    EXPECT_EQ(shop.manager->ActiveRobots(), bought);
    EXPECT_FALSE(StationOn(shop)) << "after robot " << bought;
  }
}

TEST(RabotManagerStation, FourRacksOfferItUntilTheRobotsCatchUpAndAFifthOffersItAgain) {
  RobotShop shop(kFiveRacks, {.bought = 3});
  shop.Start();
  ASSERT_FALSE(StationOn(shop));
  // The index is zero-based, so this buys the fourth rack.
  shop.BuyRack(3);
  ASSERT_TRUE(StationOn(shop));
  EXPECT_LT(StationScale(shop), 0.2f);  // grows from zero ...
  shop.Run(0.15f);
  // Half of the 0.3 s growth has passed, so the scale is about half of 2. The wide tolerance
  // leaves room for whole-frame steps.
  EXPECT_NEAR(StationScale(shop), 1.0f, 0.15f);
  shop.Run(0.2f);
  EXPECT_FLOAT_EQ(StationScale(shop), 2.0f);  // ... to its scene scale in 0.3 s

  for (int bought = 1; bought <= 3; ++bought) {
    shop.Buy();
    shop.Run(0.4f);
    EXPECT_TRUE(StationOn(shop)) << "after robot " << bought;
    EXPECT_FLOAT_EQ(StationScale(shop), 2.0f);
  }
  shop.Buy();                    // r = a = 4
  EXPECT_TRUE(StationOn(shop));  // shrinking first
  // The object stays active while it shrinks and is switched off only once the 0.3 s are over,
  // which the next two runs check from both sides.
  shop.Run(0.15f);
  EXPECT_NEAR(StationScale(shop), 1.0f, 0.15f);
  shop.Run(0.2f);
  EXPECT_FALSE(StationOn(shop));

  shop.Buy();  // no robot left whose rack is bought: nothing happens
  shop.Run(0.4f);
  EXPECT_EQ(shop.manager->ActiveRobots(), 4);
  EXPECT_FALSE(StationOn(shop));

  // Five racks against four robots: the station is offered again.
  shop.BuyRack(4);
  EXPECT_TRUE(StationOn(shop));
  shop.Run(0.4f);
  EXPECT_FLOAT_EQ(StationScale(shop), 2.0f);
}

TEST(RabotManagerStation, ARackBoughtWhileItShrinksKeepsItOffered) {
  RobotShop shop(kFiveRacks, {.bought = 4});
  shop.Start();
  for (int i = 0; i < 4; ++i) shop.Buy();
  shop.Run(0.1f);  // shrinking
  ASSERT_TRUE(StationOn(shop));
  shop.BuyRack(4);
  // Longer than the whole 0.3 s animation, so a shrink that was still pending would have switched
  // the station off by now.
  shop.Run(0.5f);
  EXPECT_TRUE(StationOn(shop));
  EXPECT_FLOAT_EQ(StationScale(shop), 2.0f);
}

TEST(RabotManagerStation, FewerThanFourRacksSwitchItOffAtOnce) {
  RobotShop shop(kFiveRacks, {.bought = 4});
  shop.Start();
  shop.Run(0.4f);
  ASSERT_TRUE(StationOn(shop));
  shop.racks[3]->GetObject().SetActive(false);
  // Called directly, because this step takes a rack away and there is no purchase to set off the
  // check. Unlike the case where robots catch up, the station goes off without shrinking.
  shop.manager->CheckRobots();
  EXPECT_FALSE(StationOn(shop));
  shop.Run(0.4f);
  EXPECT_FALSE(StationOn(shop));
}

TEST(RabotManagerActivate, APurchaseSwitchesOnTheFirstRobotWhoseRackIsBought) {
  RobotShop shop({{"BLUE"}, {"RED"}, {"GREEN"}}, {.bought = 0});
  // Done before Start, so the manager begins with a gap: the first two racks are missing and the
  // third is there.
  shop.racks[2]->GetObject().SetActive(true);  // only C
  shop.Start();
  EXPECT_FALSE(shop.manager->IsRobots());
  shop.Buy();
  EXPECT_FALSE(shop.robots[0]->GetObject().ActiveSelf());
  EXPECT_FALSE(shop.robots[1]->GetObject().ActiveSelf());
  EXPECT_TRUE(shop.robots[2]->GetObject().ActiveSelf());
  EXPECT_FALSE(shop.manager->IsRobots());  // asks about the first robot only
  shop.Buy();                              // nobody left to switch on
  EXPECT_EQ(shop.manager->ActiveRobots(), 1);

  shop.BuyRack(0);
  // The first robot now has its rack, so the search from the front stops at it and IsRobots turns
  // true.
  shop.Buy();
  EXPECT_TRUE(shop.manager->IsRobots());
}

TEST(RabotManagerActivate, ARobotWithoutARackIsReportedEachTimeAndNeverSwitchedOn) {
  RobotShop shop({{"BLUE"}, {"RED"}});
  Robot& lost = shop.MakeRobot(*shop.world.Find("Robots"), "Robot Lost", nullptr);
  // Placed at the front so that each purchase meets it before any robot that has a rack.
  shop.manager->robots.insert(shop.manager->robots.begin(), &lost);
  shop.Start();
  const std::string message = "Укажите стеллаж у робота Robot Lost!";

  shop.Buy();  // reported, then the next robot is switched on
  EXPECT_FALSE(lost.GetObject().ActiveSelf());
  EXPECT_TRUE(shop.robots[0]->GetObject().ActiveSelf());
  shop.Buy();
  shop.Buy();  // nobody left: reported all the same
  EXPECT_FALSE(lost.GetObject().ActiveSelf());
  EXPECT_EQ(shop.manager->ActiveRobots(), 2);
  int reports = 0;
  for (const Log::Entry& e : shop.world.GetLog().Entries())
    reports += e.level == Log::Level::Error && e.message == message ? 1 : 0;
  // One report for each of the three purchases, including the last, which found no robot to switch
  // on.
  EXPECT_EQ(reports, 3);
}

TEST(RabotManagerFields, SetFieldReachesRobotsThatAreOff) {
  RobotShop shop({{"BLUE"}, {"RED"}}, {.speed = 2.5f, .maxStack = 2});
  shop.Start();
  shop.Buy();
  for (Robot* r : shop.robots) {
    EXPECT_FLOAT_EQ(r->GetObject().Get<NavAgent>()->speed, 2.5f);
    EXPECT_EQ(r->MaxStack(), 2);
  }
  // The manager's fields are changed first and then pushed out by SetField: 2.5 + 0.5 gives 3.0,
  // and 2 + 1 gives 3.
  shop.manager->speed += 0.5f;
  shop.manager->maxStack += 1;
  shop.manager->SetField();
  ASSERT_FALSE(shop.robots[1]->GetObject().ActiveSelf());
  for (Robot* r : shop.robots) {
    EXPECT_FLOAT_EQ(r->GetObject().Get<NavAgent>()->speed, 3.0f);
    EXPECT_EQ(r->MaxStack(), 3);
  }
}

// Each robot holds the colours needed by the bought racks together, not just its own rack's. GREEN
// is missing because only two racks are bought.
TEST(RabotManagerFields, TheNeedsBroadcastRewritesEveryRobotsColours) {
  RobotShop shop({{"BLUE", 2}, {"RED", 2}, {"GREEN", 2}}, {.bought = 2});
  shop.Start();
  shop.Buy();
  const std::vector<std::string> both = {"BLUE", "RED"};
  for (Robot* r : shop.robots) EXPECT_EQ(r->ColorName, both);

  // This robot is off and its rack is not bought, so losing the stale value shows that the
  // broadcast reaches idle robots as well.
  shop.robots[2]->ColorName = {"stale"};
  Box& a = MakeColouredBox(shop.world, "BLUE");
  Box& b = MakeColouredBox(shop.world, "BLUE");
  shop.racks[0]->DropBox(a);
  shop.racks[0]->DropBox(b);  // BLUE full: the broadcast drops it
  for (Robot* r : shop.robots)
    EXPECT_EQ(r->ColorName, std::vector<std::string>{"RED"}) << r->GetObject().Name();
}

}  // namespace
}  // namespace sr::testing
