// The warehouse zone marker: shown inside the pick-up area, the carrying
// pose on entering and off on leaving only with an empty stack, and the list
// of colours with room.
#include <gtest/gtest.h>

#include "goods/box_trigger.h"
#include "player/check_zone.h"
#include "player/player_check_zone.h"
#include "support/stack_shop.h"

namespace sr::testing {
namespace {

class ZoneMarker : public StackShop {
 protected:
  // Wires everything up before a test switches the scene on, so the zone finds its references when
  // it is created.
  ZoneMarker() {
    Object& area = world.CreateObject("WarehouseArea");
    area.SetPosition(kArea);
    auto& volume = area.Add<BoxCollider>();
    volume.isTrigger = true;
    // The player is placed at the centre of this trigger volume, well inside its edges.
    volume.size = {2, 1, 2};
    area.Add<BoxTrigger>().itemWarehousing = warehouse;
    Object& markerObject = world.CreateObject("Zone");
    marker = &markerObject.Add<CheckZone>();
    // Starts hidden, so a marker seen as active later must have been shown by the zone.
    markerObject.SetActive(false);
    zone = &player->Add<PlayerCheckZone>();
    zone->zone = marker;
    zone->checkingRacks = hub;
    zone->playerStackBox = stack;
    zone->playerMove = move;
  }
  // Setting the position alone triggers nothing; the frame afterwards lets the physics step notice
  // the overlap. Leave depends on the same order.
  void Enter() {
    player->SetPosition(kArea);
    world.Frame(kStep);
  }
  void Leave() {
    player->SetPosition(kAway);
    world.Frame(kStep);
  }

  const Vec3 kArea{-5, 0, 5};
  CheckZone* marker = nullptr;
  PlayerCheckZone* zone = nullptr;
};

TEST_F(ZoneMarker, EnteringShowsTheMarkerAndTheCarryingPoseBeforeAnyBoxIsTaken) {
  Start();
  Enter();
  EXPECT_TRUE(marker->GetObject().ActiveSelf());
  EXPECT_TRUE(animator->GetBool("RunBox"));
  // No box has been taken, so the pose must come from entering the area itself.
  EXPECT_EQ(stack->Count(), 0);
  Leave();
  EXPECT_FALSE(marker->GetObject().ActiveSelf());
  EXPECT_FALSE(animator->GetBool("RunBox")) << "empty stack: the pose goes off";
}

TEST_F(ZoneMarker, LeavingWithBoxesKeepsTheCarryingPose) {
  Start();
  Fill(*blue, {"BLUE"});
  Touch(TriggerOf(*blue));
  // Gives the pick-up time to finish, so exactly one box is on the stack before the area is
  // entered.
  Wait(0.3f);
  ASSERT_EQ(stack->Count(), 1);
  Enter();
  Leave();
  EXPECT_FALSE(marker->GetObject().ActiveSelf());
  // The count is 1 on leaving, so the pose stays on while the marker still goes off.
  EXPECT_TRUE(animator->GetBool("RunBox"));
}

TEST_F(ZoneMarker, OtherTriggersAreIgnored) {
  Start();
  // Another trigger, away from the warehouse area: touching it must not show the marker.
  Touch(kBin);
  EXPECT_FALSE(marker->GetObject().ActiveSelf());
}

TEST_F(ZoneMarker, TheColourListFollowsEveryBroadcast) {
  Start();
  // Four boxes fill a rack, so RED drops out of the list and BLUE is left.
  Fill(*red, {"RED", "RED", "RED", "RED"});
  EXPECT_EQ(marker->ColorName, (std::vector<std::string>{"BLUE"})) << "RED is full";
  Fill(*blue, {"BLUE", "BLUE", "BLUE", "BLUE"});
  EXPECT_TRUE(marker->ColorName.empty()) << "no entry has room";
  red->TakeBox();
  // Reports the free place after the box is taken. With three of four places used RED has room
  // again, and the list is rebuilt rather than added to.
  red->CheckEmptySpaces();
  EXPECT_EQ(marker->ColorName, (std::vector<std::string>{"RED"}));
}

TEST_F(ZoneMarker, SubscribesAtCreation) {
  // Switches the scene on without running a frame, so the one subscriber must have signed up
  // during creation.
  world.SetSceneActive(true);
  EXPECT_EQ(hub->QuantitySpaces.Count(), 1u) << "before any first frame, the stack not yet";
}

}  // namespace
}  // namespace sr::testing
