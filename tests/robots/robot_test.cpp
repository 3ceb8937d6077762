// The robot worker: searching and claiming, fetching, unloading at its rack,
// and giving up boxes the player takes.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/robot_shop.h"

namespace sr::testing {
namespace {

// Straight-line distance in all three axes, so a difference in height counts too.
float DistanceTo(const Object& a, const Object& b) { return glm::length(a.Position() - b.Position()); }

// A shop of one or two racks whose robots are all switched on.
struct Worker {
  RobotShop shop;
  explicit Worker(std::vector<RackSpec> racks, int maxStack = 3)
      : shop(std::move(racks), {.maxStack = maxStack}) {
    shop.Start();
    // A purchase switches on at most one robot, so it takes as many purchases as there are robots.
    for (size_t i = 0; i < shop.robots.size(); ++i) shop.Buy();
  }
  Robot& robot(size_t i = 0) { return *shop.robots[i]; }
  Object& point(size_t i = 0) { return *shop.racks[i]->RobotPoint; }
};

TEST(RobotSearch, WithNothingToFetchItGoesToItsPointAndStays) {
  struct Case {
    const char* name;
    std::vector<std::string> warehouse;
  };
  const Case cases[] = {{"empty warehouse", {}}, {"other colours only", {"RED", "GREEN", "RED"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Worker w({{"BLUE"}, {"RED"}});
    // With the RED robot on, the second case would see its RED boxes carried off and the warehouse
    // count would change.
    w.robot(1).GetObject().SetActive(false);  // only the BLUE robot works
    for (const std::string& colour : c.warehouse) w.shop.Deliver(colour);
    // About 3.6 units from the point, so the robot has to walk there to pass.
    w.robot().GetObject().SetPosition(w.point().Position() + Vec3{-3.0f, 0.0f, 2.0f});
    w.shop.Run(3.0f);
    EXPECT_LE(DistanceTo(w.robot().GetObject(), w.point()), Robot::kUnloadReach);
    EXPECT_EQ(w.robot().ClaimedBox(), nullptr);
    EXPECT_EQ(w.shop.warehouse->Items.size(), c.warehouse.size());
    for (const auto& item : w.shop.warehouse->Items) EXPECT_FALSE(item->Get<Box>()->Robot);
  }
}

// BLUE boxes sit at indices 1 and 4. Both are claimed in one search, and the later one becomes the
// current target.
TEST(RobotSearch, EveryFreeBoxOfItsColourIsClaimedAndItHeadsForTheLast) {
  Worker w({{"BLUE"}});
  std::vector<Box*> boxes;
  for (const char* colour : {"RED", "BLUE", "RED", "GREEN", "BLUE", "RED"})
    boxes.push_back(&w.shop.Deliver(colour));
  w.shop.Run(2 * kFrame);
  EXPECT_EQ(boxes[1]->Robot.Get(), &w.robot());
  EXPECT_EQ(boxes[4]->Robot.Get(), &w.robot());
  EXPECT_EQ(w.robot().ClaimedBox(), boxes[4]);
  for (int i : {0, 2, 3, 5}) EXPECT_FALSE(boxes[i]->Robot) << i;
  // Only x and z are compared, since the box's height is still changing.
  const Vec3 d = w.robot().Agent()->Destination() - boxes[4]->GetObject().Position();
  EXPECT_LT(glm::length(Vec3{d.x, 0.0f, d.z}), 0.2f);  // the box is still settling

  ASSERT_TRUE(w.shop.RunUntil([&] { return w.robot().Count() == 2; }, 8.0f));
  EXPECT_EQ(boxes[4]->GetObject().Parent(), w.robot().stackPosition.Get());  // the last one first
  EXPECT_EQ(boxes[1]->GetObject().Parent(), w.robot().stackPosition.Get());
  // A claim ends once the box is on the robot's stack, so neither box still names the robot.
  EXPECT_FALSE(boxes[1]->Robot);
  EXPECT_FALSE(boxes[4]->Robot);
}

TEST(RobotSearch, TwoRobotsOfOneColourTheFirstClaimsEverythingTheOtherWaits) {
  Worker w({{"BLUE", 8}, {"BLUE", 8}});
  Box& a = w.shop.Deliver("BLUE");
  Box& b = w.shop.Deliver("BLUE");
  w.shop.Run(2 * kFrame);
  EXPECT_EQ(a.Robot.Get(), &w.robot(0));
  EXPECT_EQ(b.Robot.Get(), &w.robot(0));
  EXPECT_EQ(w.robot(1).ClaimedBox(), nullptr);
  // The second robot works for the same colour but found every box claimed, so its rack stays
  // empty while the first makes the trip.
  ASSERT_TRUE(w.shop.RunUntil([&] { return RobotShop::Stored(*w.shop.racks[0]) == 2; }, 10.0f));
  EXPECT_EQ(RobotShop::Stored(*w.shop.racks[1]), 0);
  EXPECT_LE(DistanceTo(w.robot(1).GetObject(), w.point(1)), Robot::kUnloadReach);

  Box& late = w.shop.Deliver("BLUE");  // nobody's: the first robot to search takes it
  ASSERT_TRUE(
      w.shop.RunUntil([&] { return late.GetObject().Parent() != &w.shop.warehouse->GetObject(); }, 8.0f));
}

TEST(RobotSearch, ABoxAnotherRobotGivesUpIsClaimedByAWaitingOne) {
  Worker w({{"BLUE", 2}, {"BLUE", 2}});
  // The distance keeps robot 0 from reaching the box in the few frames before its rack is filled.
  w.robot(0).GetObject().SetPosition({-8.0f, 0.0f, -8.0f});  // far from the warehouse
  Box& box = w.shop.Deliver("BLUE");
  w.shop.Run(3 * kFrame);
  ASSERT_EQ(box.Robot.Get(), &w.robot(0));
  ASSERT_EQ(w.robot(1).ClaimedBox(), nullptr);  // found it claimed: waits
  // Two boxes fill both slots of rack 0. Robot 0 then has nowhere to unload and drops its claim,
  // and the waiting robot 1 finds the box free on a later search.
  for (int i = 0; i < 2; ++i) w.shop.racks[0]->DropBox(MakeColouredBox(w.shop.world, "BLUE"));
  w.shop.Run(3 * kFrame);  // robot 0's rack is full: it lets the box go
  EXPECT_EQ(box.Robot.Get(), &w.robot(1));
  ASSERT_TRUE(w.shop.RunUntil([&] { return RobotShop::Stored(*w.shop.racks[1]) == 1; }, 8.0f));
}

TEST(RobotFetch, ItFetchesUpToItsCapacityOrTheRacksRoomThenUnloads) {
  struct Case {
    int slots;
    int maxStack;
    int delivered;
    int firstLoad;  // boxes carried on the first trip
  };
  // The first load is the smaller of capacity and free slots: min(3, 5) = 3 and min(3, 2) = 2. The
  // first case then needs a second trip for the remaining 2 slots and leaves 1 of 6 boxes behind.
  const Case cases[] = {{5, 3, 6, 3}, {2, 3, 4, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.slots << " slots, _maxStack " << c.maxStack);
    Worker w({{"BLUE", c.slots}}, c.maxStack);
    for (int i = 0; i < c.delivered; ++i) w.shop.Deliver("BLUE");
    Rack& rack = *w.shop.racks[0];
    int most = 0;
    ASSERT_TRUE(w.shop.RunUntil(
        [&] {
          // Sampled on each check, before the stop condition is tested, so the peak load is kept
          // even though unloading lowers the count.
          most = std::max(most, w.robot().Count());
          return RobotShop::Stored(rack) > 0;
        },
        10.0f));
    EXPECT_EQ(most, c.firstLoad);
    ASSERT_TRUE(w.shop.RunUntil([&] { return w.robot().Count() == 0; }, 2.0f));
    EXPECT_EQ(RobotShop::Stored(rack), c.firstLoad);  // all of them unloaded
    ASSERT_TRUE(w.shop.RunUntil([&] { return RobotShop::Stored(rack) == c.slots; }, 15.0f));
    // Extra time to show that a robot with a full rack does not go back for the boxes left over.
    w.shop.Run(3.0f);
    EXPECT_EQ(RobotShop::Stored(rack), c.slots);
    EXPECT_EQ(w.robot().Count(), 0);
    EXPECT_EQ(static_cast<int>(w.shop.warehouse->Items.size()), c.delivered - c.slots);
    EXPECT_LE(DistanceTo(w.robot().GetObject(), w.point()), Robot::kUnloadReach);
  }
}

TEST(RobotFetch, AClaimedBoxThePlayerTakesIsGivenUpTheNextFrame) {
  Worker w({{"BLUE"}});
  Box& box = w.shop.Deliver("BLUE");
  w.shop.Run(0.2f);  // on its way
  ASSERT_EQ(w.robot().ClaimedBox(), &box);
  // The player's stack takes it out of the warehouse.
  w.shop.warehouse->CheckItems(box.GetObject());
  box.GetObject().SetParent(nullptr);
  // This flag marks the box as the player's. The robot checks its target on the next frame and
  // gives up the claim; its new destination is tested one frame later.
  box.Player = true;
  w.shop.world.Frame(kFrame);
  EXPECT_EQ(w.robot().ClaimedBox(), nullptr);
  EXPECT_FALSE(box.Robot);
  w.shop.world.Frame(kFrame);
  const Vec3 d = w.robot().Agent()->Destination() - w.point().Position();
  EXPECT_LT(glm::length(d), 1e-3f);  // turned back
  w.shop.Run(3.0f);
  EXPECT_EQ(w.robot().Count(), 0);
}

TEST(RobotFetch, ThePlayerFillingTheRackLeavesTheRobotHoldingWhatItCannotUnload) {
  Worker w({{"BLUE", 4}}, 3);
  Rack& rack = *w.shop.racks[0];
  for (int i = 0; i < 3; ++i) w.shop.Deliver("BLUE");
  ASSERT_TRUE(w.shop.RunUntil([&] { return w.robot().Count() == 1; }, 8.0f));
  // The rack is filled while the robot already carries a box meant for it, so the free space it
  // planned for is gone.
  for (int i = 0; i < 4; ++i) rack.DropBox(MakeColouredBox(w.shop.world, "BLUE"));  // the player's boxes
  ASSERT_EQ(rack.EmptySpaces, 0);
  EXPECT_EQ(w.robot().QuantityEmpty(), 0);  // the rack's real count
  w.shop.Run(4.0f);
  EXPECT_EQ(w.robot().Count(), 1);  // it took no more and holds on to its box
  EXPECT_LE(DistanceTo(w.robot().GetObject(), w.point()), Robot::kUnloadReach);
  // Three were delivered and one is on the robot.
  EXPECT_EQ(w.shop.warehouse->Items.size(), 2u);
  EXPECT_EQ(w.robot().ClaimedBox(), nullptr);

  Box* sold = rack.TakeBox();  // the player takes one again
  ASSERT_NE(sold, nullptr);
  // The box is detached from the rack before the spaces are checked again, so that its slot can
  // count as free.
  sold->GetObject().SetParent(nullptr);
  rack.CheckEmptySpaces();
  w.shop.world.Frame(kFrame);
  // The robot was already waiting at its point, so one frame is enough to unload: 3 boxes left
  // plus its own make 4.
  EXPECT_EQ(w.robot().Count(), 0);  // unloaded at once
  EXPECT_EQ(RobotShop::Stored(rack), 4);
}

TEST(RobotFetch, ItTakesABoxStillSettlingAndLaysItsStackOut) {
  Worker w({{"BLUE", 8}}, 3);
  // Starting within reach lets the robot take the box before it has settled, which the IsTake
  // check below confirms is still the case.
  w.robot().GetObject().SetPosition(w.shop.kWarehouse + Vec3{0.25f, 0.0f, 0.25f});  // beside the grid
  Box& box = w.shop.Deliver("BLUE");
  ASSERT_FALSE(box.IsTake);
  ASSERT_TRUE(w.shop.RunUntil([&] { return w.robot().Count() == 1; }, 0.4f));
  EXPECT_FALSE(box.GetObject().Get<BoxCollider>()->enabled);
  w.shop.Run(0.3f);  // flight over, laid out
  ASSERT_EQ(box.GetObject().Parent(), w.robot().stackPosition.Get());
  // The first box lies exactly at the stack's origin; nothing is under it to raise it.
  EXPECT_LT(glm::length(box.GetObject().Position() - w.robot().stackPosition->Position()), 1e-4f);
}

}  // namespace
}  // namespace sr::testing
