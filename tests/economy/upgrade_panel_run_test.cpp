// The default shop, headless, through the scene file and the input script
// assets/input/upgrade_stack.json: the player walks onto the upgrade zone,
// the panel opens, the script taps the hero-stack buy button, the labels
// change, and back in the warehouse the stack carries its scene capacity
// plus one increment.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "economy/upgrade_hero_stack.h"
#include "economy/upgrade_panel.h"
#include "economy/wallet.h"
#include "goods/item_warehousing.h"
#include "goods/player_stack_box.h"
#include "platform/button.h"
#include "platform/text_label.h"
#include "platform/world.h"
#include "scene/scene_override.h"
#include "support/headless_shop.h"
#include "support/repo.h"

namespace sr {
namespace {

class UpgradeRun : public ::testing::Test, protected testing::HeadlessShop {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Read(testing::Asset("scenes/shop.json"))) << Problems();
    // Enough for the first hero-stack level (50) and not the second (100) after it.
    std::string error;
    const auto money = ParseOverride("Shop/Player:Wallet.startMoney=100", error);
    ASSERT_TRUE(money) << error;
    ASSERT_TRUE(loader.Apply(*money, error)) << error;
    ASSERT_TRUE(Build()) << Problems();

    std::ifstream in(testing::Asset("input/upgrade_stack.json"));
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> problems;
    ASSERT_TRUE(Play(text.str(), "upgrade_stack.json", problems)) << problems.front();

    stack = Find<PlayerStackBox>("Shop/Player");
    wallet = Find<Wallet>("Shop/Player");
    track = Find<UpgradeHeroStack>("Shop/Upgrades/HeroStack");
    warehouse = Find<ItemWarehousing>("Shop/Warehouse/Grid");
    panel = world->Find("UI/UpgradePanel");
    ASSERT_NE(panel, nullptr);
  }

  PlayerStackBox* stack = nullptr;
  Wallet* wallet = nullptr;
  UpgradeHeroStack* track = nullptr;
  ItemWarehousing* warehouse = nullptr;
  Object* panel = nullptr;
};

TEST_F(UpgradeRun, ThePlayerBuysAStackLevelOnThePanelAndCarriesTwoMoreBoxes) {
  ASSERT_TRUE(stack && wallet && track && warehouse);
  const int capacity = stack->maxQuantity;
  RunTo(0.1);
  EXPECT_FALSE(panel->ActiveSelf()) << "the panel waits for the zone";
  EXPECT_EQ(track->levelText->text, "lvl 1");
  EXPECT_EQ(track->moneyText->text, "50$");

  RunTo(1.7);  // standing on the zone
  EXPECT_TRUE(panel->ActiveSelf());
  EXPECT_EQ(wallet->MoneyValue(), 100);

  RunTo(1.9);  // the tap on the hero-stack buy button
  EXPECT_EQ(input->Presses(), 1);
  EXPECT_EQ(wallet->MoneyValue(), 50);
  EXPECT_EQ(track->Level(), 2);
  EXPECT_EQ(track->levelText->text, "lvl 2");
  EXPECT_EQ(track->moneyText->text, "100$");
  EXPECT_EQ(track->moneyText->colour, track->unaffordableColour) << "50 left for a price of 100";
  EXPECT_EQ(stack->maxQuantity, capacity + 2);
  EXPECT_TRUE(panel->ActiveSelf()) << "the tap did not move the player off the zone";

  RunTo(6.0);  // walking away closes the panel
  EXPECT_FALSE(panel->ActiveSelf());

  RunTo(8.5);  // in the warehouse, after the first delivery has settled
  ASSERT_GE(static_cast<int>(warehouse->Items.size()) + stack->Count(), capacity + 2)
      << "the run needs enough boxes delivered";
  EXPECT_EQ(stack->Count(), capacity + 2);
}

}  // namespace
}  // namespace sr
