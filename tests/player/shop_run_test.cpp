// The default shop, headless, through the scene file and an input script:
// the shop opens with no rack, the player buys the BLUE rack with the start
// money at the rack purchase station, the truck delivers, the player walks into the warehouse and picks up
// the settled boxes, walks to the BLUE rack, the boxes move into its slots, the needs broadcast reaches the
// truck's colour list, and the low warehouse brings the truck back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/buy_rack.h"
#include "economy/wallet.h"
#include "goods/box.h"
#include "goods/item_catalogue_entry.h"
#include "goods/item_warehousing.h"
#include "goods/player_stack_box.h"
#include "goods/rack.h"
#include "platform/animator.h"
#include "platform/world.h"
#include "supply/car.h"
#include "support/headless_shop.h"
#include "support/repo.h"

namespace sr {
namespace {

const std::string kShop = testing::Asset("scenes/shop.json");

// From the start at (1.5, 0.6), beside the warehouse: stick right (world
// -Z) to the road and up (+X) onto the rack purchase station at the BLUE rack's buy point, in front of the
// rack's +Z side, and stand there for the pay-in; down to the road between
// the racks and the warehouse, then left into the warehouse and rest there;
// right and up into the BLUE rack's trigger volume; then down (-X) past the
// racks, right (-Z) along them, clear of the upgrade zone, and down to the
// trash bin in the bottom corner.
const char* const kScript = R"({"events": [
  {"at": 0.8, "joystick": [1, 0]},
  {"at": 0.9, "joystick": [0, 0]},
  {"at": 1.243, "joystick": [0, 1]},
  {"at": 1.671, "joystick": [0, 0]},
  {"at": 3.0, "joystick": [0, -1]},
  {"at": 3.429, "joystick": [0, 0]},
  {"at": 7.0, "joystick": [-1, 0]},
  {"at": 7.557, "joystick": [0, 0]},
  {"at": 8.5, "joystick": [1, 0]},
  {"at": 9.057, "joystick": [0, 1]},
  {"at": 9.486, "joystick": [0, 0]},
  {"at": 10.5, "joystick": [0, -1]},
  {"at": 11.071, "joystick": [1, 0]},
  {"at": 12.686, "joystick": [0, -1]},
  {"at": 13.214, "joystick": [0, 0]}
]})";

class ShopRun : public ::testing::Test, protected testing::HeadlessShop {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Read(kShop)) << Problems();
    ASSERT_TRUE(Build()) << Problems();
    std::vector<std::string> problems;
    ASSERT_TRUE(Play(kScript, "script", problems)) << problems.front();
    warehouse = Find<ItemWarehousing>("Shop/Warehouse/Grid");
    stack = Find<PlayerStackBox>("Shop/Player");
    blue = Find<Rack>("Shop/Racks/RackBlue");
    truck = Find<Car>("Shop/Truck");
    blueEntry = Find<ItemCatalogueEntry>("Shop/Catalogue/BLUE");
  }

  int SettledInWarehouse() const {
    int n = 0;
    for (const Ref<Object>& item : warehouse->Items)
      if (item && item->Get<Box>() && item->Get<Box>()->IsTake) ++n;
    return n;
  }

  ItemWarehousing* warehouse = nullptr;
  PlayerStackBox* stack = nullptr;
  Rack* blue = nullptr;
  Car* truck = nullptr;
  ItemCatalogueEntry* blueEntry = nullptr;
};

TEST_F(ShopRun, BoxesGoFromTheTruckThroughTheWarehouseOntoTheStackAndIntoTheBlueRack) {
  ASSERT_TRUE(warehouse && stack && blue && truck && blueEntry);
  EXPECT_FALSE(blue->GetObject().ActiveSelf()) << "no rack at the start";
  RunTo(0.05);  // the needs hub's first broadcast, before its first frame
  EXPECT_TRUE(truck->ColorName.empty()) << "no rack, no room";

  BuyRack* buyRack = Find<BuyRack>("Shop/Stations/BuyRack");
  Wallet* wallet = Find<Wallet>("Shop/Player");
  ASSERT_TRUE(buyRack && wallet);
  RunTo(4.0);  // the BLUE rack is bought, the station has moved on to the RED one
  EXPECT_EQ(buyRack->Level(), 1);
  EXPECT_TRUE(blue->GetObject().ActiveSelf());
  EXPECT_EQ(wallet->MoneyValue(), 0) << "the start money was exactly the price";
  EXPECT_EQ(buyRack->moneyText->text, "50$");
  const Rack* red = Find<Rack>("Shop/Racks/RackRed");
  ASSERT_TRUE(red);
  EXPECT_NEAR(glm::length(buyRack->GetObject().Position() - red->BuyPoint->Position()), 0.0f, 1e-4f);
  EXPECT_EQ(truck->ColorName, (std::vector<std::string>{"BLUE"})) << "only the BLUE rack has room";
  const int slots = blue->EmptySpaces + blue->FilledSpaces;
  const int capacity = stack->maxQuantity;
  ASSERT_GT(slots, 0);
  ASSERT_GT(capacity, slots) << "the run expects a box left over on the stack";

  RunTo(6.9);  // the truck has delivered and left
  const int delivered = static_cast<int>(warehouse->Items.size());
  ASSERT_GT(delivered, capacity);
  EXPECT_EQ(SettledInWarehouse(), delivered);
  EXPECT_FALSE(truck->GetObject().ActiveSelf());
  EXPECT_EQ(stack->Count(), 0);

  RunTo(8.4);  // in the warehouse
  EXPECT_EQ(stack->Count(), capacity);
  EXPECT_EQ(static_cast<int>(warehouse->Items.size()), delivered - capacity);
  EXPECT_TRUE(stack->StorageOfBoxes);
  for (Object* carried : stack->stackPosition->Children()) {
    ASSERT_NE(carried->Get<Box>(), nullptr);
    EXPECT_TRUE(carried->Get<Box>()->Player);
    EXPECT_EQ(carried->Get<Box>()->ColorBox, "BLUE");
  }
  Object* zone = world->Find("Shop/WarehouseZone");
  ASSERT_NE(zone, nullptr);
  EXPECT_TRUE(zone->ActiveSelf()) << "the zone marker is shown in the warehouse";

  RunTo(10.5);  // at the BLUE rack
  EXPECT_EQ(blue->FilledSpaces, slots);
  EXPECT_EQ(stack->Count(), capacity - slots);
  EXPECT_EQ(blueEntry->Empty, 0);
  EXPECT_TRUE(truck->ColorName.empty()) << "the needs broadcast reached the truck";
  EXPECT_TRUE(truck->GetObject().ActiveSelf()) << "the low warehouse asked for a delivery";
  for (const Ref<ShelvingShelf>& slot : blue->Slots()) {
    ASSERT_TRUE(slot->box);
    EXPECT_NEAR(glm::length(slot->box->GetObject().Position() - slot->GetObject().Position()), 0.0f, 1e-3f);
  }

  std::vector<Ref<Object>> leftOver;
  for (Object* carried : stack->stackPosition->Children()) leftOver.push_back(carried);
  RunTo(14.0);  // at the trash bin
  EXPECT_EQ(stack->Count(), 0);
  EXPECT_FALSE(stack->StorageOfBoxes);
  for (const Ref<Object>& gone : leftOver) EXPECT_FALSE(gone) << "discarded boxes are destroyed";
  EXPECT_TRUE(Find<Animator>("Shop/TrashBin")->GetBool("Open"));

  RunTo(16.0);  // the second delivery has landed
  EXPECT_GT(static_cast<int>(warehouse->Items.size()), delivered - capacity);
}

}  // namespace
}  // namespace sr
