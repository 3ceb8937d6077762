// The rack purchase station: racks sold in list order at their buy points,
// the station moving on and switching off after the last, upgrade stations
// shown from the third purchase on, the tutorial advanced by the third and
// fourth, the saved level restored; and a rack's upgrade station bought
// through its rack.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "economy/buy_rack.h"
#include "economy/upgrade_rack.h"
#include "persistence/binary_saving_system.h"
#include "persistence/player_data.h"
#include "support/goods.h"
#include "support/station_world.h"
#include "tutorial/tutorial.h"

namespace sr {
namespace {

using testing::Fill;
using testing::Label;

// Each test calls Build once before anything else, since the station, tutorial and save pointers
// are null and the rack list is empty until then. The tests then drive the station through
// Purchase or Load and compare the racks, the wallet and the tutorial.
class BuyRackTest : public ::testing::Test {
 protected:
  // `count` racks for sale (3 shelves of 2 slots each) at x = 5 * i, each
  // with its buy point 3 units in front and its upgrade station behind it,
  // and the station at the origin.
  // With `saveFile` a save file is there at the start: `saved` holds its
  // bytes (by default not a saved game), and with `restoreHere` the save
  // coordinator restores this station and saves each upgrade station's
  // purchases with the player's wallet.
  void Build(int count, std::vector<int> prices, bool saveFile = false, std::string saved = "saved",
             bool restoreHere = false) {
    // The scene stays off while the objects are wired, because they refer to each other: the
    // station needs its racks, and the save coordinator needs the station. Switching it on comes
    // last, so nothing starts with half its references set.
    w.world.SetSceneActive(false);
    tutorial = &w.world.CreateObject("Tutorial").Add<Tutorial>();
    save = &w.world.CreateObject("Save").Add<PlayerDataSaveLoad>();
    // The bytes go into the data folder before the scene is switched on, so the file is already
    // there when the station starts and decides whether to wait for Load.
    if (saveFile) w.world.GetDataFolder().Write("game.QOR", saved);
    Object &racksParent = w.world.CreateObject("Racks");
    for (int i = 0; i < count; ++i) {
      Rack &rack = testing::MakeRack(w.world, "Rack" + std::to_string(i), "BLUE", 3, 2, &racksParent);
      Object &o = rack.GetObject();
      o.SetPosition({5.0f * static_cast<float>(i), 0.0f, 20.0f});
      Object &buyPoint = w.world.CreateObject("BuyPoint", &o);
      buyPoint.SetLocalPosition({0.0f, 0.0f, -3.0f});
      rack.BuyPoint = &buyPoint;
      // The position is built from the rack's world position. Rack 1 stands at (5, 0, 20), so its
      // buy point is at (5, 0, 17) and its upgrade station at (5, 0, 23).
      UpgradeRack &upgrade = w.MakeStation<UpgradeRack>(
          "UpgradeRack", o.Position() + Vec3{0.0f, 0.0f, 3.0f},
          [](UpgradeRack &s) {
            s.money = {100, 250};
          },
          &o);
      // Both the upgrade station and its rack start switched off. Switching on the rack alone must
      // not reveal the station, which is what the first two purchases check.
      upgrade.GetObject().SetActive(false);
      if (restoreHere) upgrade.saveLoad = save;
      rack.upgradeRack = &upgrade;
      o.SetActive(false);
      racks.push_back(&rack);
    }
    station = &w.MakeStation<BuyRack>("BuyRack", {0, 0, 0}, [&](BuyRack &s) {
      for (Rack *r : racks) s.racks.emplace_back(r);
      s.money = prices;
      s.saveLoad = save;
      s.tutorial = tutorial;
    });
    // The counter is attached while the scene is still off, so an OnBuy raised during start-up
    // would be counted too.
    station->OnBuy.Add<&testing::Counter::Hit>(&onBuy);
    if (restoreHere) {
      // The link runs both ways: the station already holds the coordinator, and here the
      // coordinator gets the station to restore and the wallet whose money it saves.
      save->buyRack = station;
      save->wallet = w.wallet;
    }
    w.world.SetSceneActive(true);
  }
  std::vector<bool> RacksActive() const {
    std::vector<bool> a;
    for (const Rack *r : racks) a.push_back(r->GetObject().ActiveSelf());
    return a;
  }
  // ActiveInHierarchy also needs the parent rack to be on, so an upgrade station under an unsold
  // rack reads false whatever its own switch says.
  std::vector<bool> UpgradesShown() const {
    std::vector<bool> a;
    for (const Rack *r : racks) a.push_back(r->upgradeRack->GetObject().ActiveInHierarchy());
    return a;
  }
  float DistanceTo(const Rack &r) const {
    return glm::length(station->GetObject().Position() - r.BuyPoint->Position());
  }

  // The world holds the objects; the pointers below only refer into it and must not be deleted.
  testing::StationWorld w;
  std::vector<Rack *> racks;
  BuyRack *station = nullptr;
  Tutorial *tutorial = nullptr;
  PlayerDataSaveLoad *save = nullptr;
  testing::Counter onBuy;
};

// The price is checked before any frame runs, as it appears on start-up. The move is sampled
// twice: at 0.1 s the station is smaller than its scene scale, and by 0.8 s it has arrived at full
// size.
TEST_F(BuyRackTest, WithoutASaveItShowsTheFirstPriceAtTheFirstRacksBuyPoint) {
  Build(3, {10, 50, 150, 0});
  EXPECT_EQ(Label(*station), "10$");
  EXPECT_EQ(Fill(*station), 0.0f);
  w.Run(0.1f);
  EXPECT_LT(station->GetObject().LocalScale().x, 1.0f) << "shrinking before the move";
  w.Run(0.7f);
  EXPECT_NEAR(DistanceTo(*racks[0]), 0.0f, 1e-4f);
  EXPECT_EQ(station->GetObject().LocalScale(), Vec3(1.0f)) << "grown back to its scene scale";
  EXPECT_EQ(RacksActive(), (std::vector<bool>{false, false, false}));
}

TEST_F(BuyRackTest, EachPurchaseSwitchesOnTheNextRackAndTheStationMovesOn) {
  Build(5, {10, 50, 150, 300, 600, 0});
  // The opening move to the first buy point has to finish before the first purchase.
  w.Run(0.7f);
  w.wallet->LoadSave(10000);
  struct After {
    std::vector<bool> active;
    std::vector<bool> upgrades;
    int tutorialStep;
    const char *label;
  };
  // Row i is the state after purchase i + 1. Row 3, for example, has three racks and their three
  // upgrade stations on, the tutorial at step 1 and the fourth price, 300$, on the label. The last
  // row's label is never compared.
  const std::vector<After> table = {
      {{true, false, false, false, false}, {false, false, false, false, false}, 0, "50$"},
      {{true, true, false, false, false}, {false, false, false, false, false}, 0, "150$"},
      {{true, true, true, false, false}, {true, true, true, false, false}, 1, "300$"},
      {{true, true, true, true, false}, {true, true, true, true, false}, 2, "600$"},
      {{true, true, true, true, true}, {true, true, true, true, true}, 2, "0$"},
  };
  int spent = 0;
  const int prices[] = {10, 50, 150, 300, 600};
  for (size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE("purchase " + std::to_string(i + 1));
    w.Purchase(station->GetObject());
    spent += prices[i];
    EXPECT_EQ(station->Level(), static_cast<int>(i) + 1);
    EXPECT_EQ(onBuy.calls, static_cast<int>(i) + 1);
    EXPECT_EQ(w.wallet->MoneyValue(), 10000 - spent);
    EXPECT_EQ(RacksActive(), table[i].active);
    EXPECT_EQ(UpgradesShown(), table[i].upgrades) << "upgrade stations show from the third purchase on";
    EXPECT_EQ(tutorial->CurrentAction(), table[i].tutorialStep) << "only the third and fourth advance it";
    // After the fifth purchase there is no next rack, and racks[5] would read past the end of the
    // list.
    if (i + 1 < table.size()) {
      EXPECT_EQ(Label(*station), table[i].label);
      EXPECT_NEAR(DistanceTo(*racks[i + 1]), 0.0f, 1e-4f);
    }
  }
  // The default of -1 tells a step that was never stored from a stored 0.
  EXPECT_EQ(w.world.GetStoredSettings().Get("Tutorial", -1), 2);
  EXPECT_FALSE(station->GetObject().ActiveSelf()) << "after the last rack the station is gone";
}

TEST_F(BuyRackTest, SellingThreeRacksEndsWithTheStationOff) {
  Build(3, {10, 20, 30, 0});
  w.Run(0.7f);
  // The wallet holds exactly 10 + 20 + 30, so the last purchase must go through with money equal
  // to the price.
  w.wallet->LoadSave(60);
  for (int i = 0; i < 3; ++i) w.Purchase(station->GetObject());
  EXPECT_EQ(RacksActive(), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(w.wallet->MoneyValue(), 0);
  EXPECT_FALSE(station->GetObject().ActiveSelf());
  // One more second gives a move still in progress the chance to switch the station back on, which
  // must not happen.
  w.Run(1.0f);
  EXPECT_FALSE(station->GetObject().ActiveSelf()) << "and it stays off";
}

// The mere presence of the file makes the station wait. No coordinator is linked to restore it
// here, so it stays at the origin without a label until the test calls Load itself.
TEST_F(BuyRackTest, WithASaveFileCreationWaitsForLoad) {
  Build(4, {10, 50, 150, 300, 0}, /*saveFile=*/true);
  w.Run(0.7f);
  EXPECT_EQ(station->GetObject().Position(), Vec3(0.0f)) << "no move before Load";
  EXPECT_EQ(Label(*station), "");

  // Level 2 means two racks sold: racks 0 and 1 come on, and index 2 gives both the next buy point
  // and the price of 150.
  station->Load(2);
  w.Run(0.7f);
  EXPECT_EQ(station->Level(), 2);
  EXPECT_EQ(RacksActive(), (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(UpgradesShown(), (std::vector<bool>{false, false, false, false}));
  EXPECT_NEAR(DistanceTo(*racks[2]), 0.0f, 1e-4f);
  EXPECT_EQ(Label(*station), "150$");
  EXPECT_EQ(onBuy.calls, 0) << "Load raises no OnBuy";
  EXPECT_EQ(tutorial->CurrentAction(), 0) << "and leaves the tutorial alone";
}

// A saved level with the state it must produce in a shop of three racks. GoogleTest finds PrintTo
// by argument-dependent lookup and uses it in failure messages.
struct Restored {
  int level;
  std::vector<bool> active;
  bool stationOn;
  friend void PrintTo(const Restored &r, std::ostream *os) { *os << "level " << r.level; }
};

class BuyRackLoad : public BuyRackTest, public ::testing::WithParamInterface<Restored> {};

TEST_P(BuyRackLoad, SwitchesOnTheSavedRacksAndTheStationOffAfterTheLast) {
  const Restored &c = GetParam();
  Build(3, {10, 50, 150, 0}, /*saveFile=*/true);
  station->Load(c.level);
  w.Run(0.7f);
  EXPECT_EQ(RacksActive(), c.active);
  EXPECT_EQ(station->GetObject().ActiveSelf(), c.stationOn);
  // The threshold applies to all upgrade stations together: at level 1 rack 0 is on, yet its
  // station stays hidden. Level 7 exceeds the three racks and must end like level 3.
  const bool shown = c.level >= 3;
  EXPECT_EQ(UpgradesShown(), (std::vector<bool>{shown, shown, shown}));
}

INSTANTIATE_TEST_SUITE_P(Levels, BuyRackLoad,
                         ::testing::Values(Restored{0, {false, false, false}, true},
                                           Restored{1, {true, false, false}, true},
                                           Restored{3, {true, true, true}, false},
                                           Restored{7, {true, true, true}, false}),  // a damaged save
                         [](const ::testing::TestParamInfo<Restored> &info) {
                           // GoogleTest needs test name suffixes to be unique and made of letters,
                           // digits or underscores, so the levels in the list must not repeat.
                           return "Level" + std::to_string(info.param.level);
                         });

// Three racks but a single price. The first purchase leaves 990 and raises the level to 1, which
// has no entry in the list, so the second attempt must change neither level nor money.
TEST_F(BuyRackTest, APriceListRunningShortSellsNothing) {
  Build(3, {10});
  w.Run(0.7f);
  w.wallet->LoadSave(1000);
  w.Purchase(station->GetObject());
  EXPECT_EQ(station->Level(), 1);
  EXPECT_EQ(Label(*station), "") << "no entry for the second rack";
  w.Purchase(station->GetObject());
  EXPECT_EQ(station->Level(), 1);
  EXPECT_EQ(w.wallet->MoneyValue(), 990);
}

TEST_F(BuyRackTest, TheUpgradeStationSellsItsRacksShelvesOneByOne) {
  // The racks are free, so the three purchases needed to reveal the upgrade stations work without
  // any money.
  Build(3, {0, 0, 0, 0});
  w.Run(0.7f);
  for (int i = 0; i < 3; ++i) w.Purchase(station->GetObject());
  Rack &rack = *racks[0];
  UpgradeRack &upgrade = *rack.upgradeRack;
  ASSERT_TRUE(upgrade.GetObject().ActiveSelf());
  // A rack starts with one shelf open, so level 1 goes with the first upgrade price, 100, and
  // level 2 with the second, 250.
  EXPECT_EQ(upgrade.LevelRack(), 1);
  EXPECT_EQ(Label(upgrade), "100$");

  // 400 covers both upgrades: 400 - 100 leaves 300, and 300 - 250 leaves 50.
  w.wallet->LoadSave(400);
  w.Purchase(upgrade.GetObject());
  EXPECT_EQ(rack.levelRack, 2) << "one purchase, one shelf, though ActivateUpgrade ran three times";
  EXPECT_EQ(w.wallet->MoneyValue(), 300);
  EXPECT_EQ(Label(upgrade), "250$");
  EXPECT_EQ(w.world.GetStoredSettings().Get("Rack_Rack0"), 2);

  w.Purchase(upgrade.GetObject());
  EXPECT_EQ(rack.levelRack, 3);
  EXPECT_EQ(w.wallet->MoneyValue(), 50);
  EXPECT_FALSE(upgrade.GetObject().ActiveSelf()) << "the last shelf hides the station";
  // With all three shelves open the rack has 3 * 2 slots.
  EXPECT_EQ(rack.Slots().size(), 6u);
}

TEST_F(BuyRackTest, ASavedGameIsRestoredBeforeTheFirstFrame) {
  // Only levelRack is set; the other fields keep their defaults. The test never calls Load, so
  // level 2 after one frame must come from the coordinator.
  Build(3, {10, 50, 150, 0}, /*saveFile=*/true, BinarySavingSystem::Encode(PlayerData{.levelRack = 2}),
        /*restoreHere=*/true);
  w.Frames(1);
  EXPECT_EQ(station->Level(), 2);
  w.Run(0.7f);
  EXPECT_EQ(RacksActive(), (std::vector<bool>{true, true, false}));
  EXPECT_NEAR(DistanceTo(*racks[2]), 0.0f, 1e-4f);
  EXPECT_EQ(Label(*station), "150$");
}

// The file exists, so the station waits at first, but its bytes are no saved game. The station
// must then start at level 0 by itself instead of waiting for a Load with a saved level.
TEST_F(BuyRackTest, ASaveFileThatRestoresNothingStartsTheStationAsANewGame) {
  Build(3, {10, 50, 150, 0}, /*saveFile=*/true, "saved",
        /*restoreHere=*/true);
  w.Run(0.7f);
  EXPECT_EQ(station->Level(), 0);
  EXPECT_TRUE(station->GetObject().ActiveSelf());
  EXPECT_NEAR(DistanceTo(*racks[0]), 0.0f, 1e-4f) << "the first rack is for sale, as in a new game";
  EXPECT_EQ(Label(*station), "10$");
  w.wallet->LoadSave(10);
  w.Purchase(station->GetObject());
  EXPECT_EQ(RacksActive(), (std::vector<bool>{true, false, false}));
}

TEST_F(BuyRackTest, ARackUpgradeSavesTheGameWithItsPriceTaken) {
  Build(3, {0, 0, 0, 0}, false, "", /*restoreHere=*/true);
  w.Run(0.7f);
  for (int i = 0; i < 3; ++i) w.Purchase(station->GetObject());
  UpgradeRack &upgrade = *racks[1]->upgradeRack;
  ASSERT_TRUE(upgrade.GetObject().ActiveSelf());
  // The money is set after the free rack purchases, so the 300 found in the file can only be 400
  // less the upgrade's 100. A save made before the debit would hold 400.
  w.wallet->LoadSave(400);
  w.Purchase(upgrade.GetObject());
  ASSERT_EQ(racks[1]->levelRack, 2);
  const std::optional<std::string> bytes = w.world.GetDataFolder().Read(BinarySavingSystem::kFileName);
  ASSERT_TRUE(bytes);
  const std::optional<PlayerData> saved = BinarySavingSystem::Decode(*bytes);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->money, 300) << "the upgrade's price is out of the save";
  // Two levels are kept apart: the save file's levelRack counts racks sold, here 3, while the
  // shelves open on one rack go to the stored settings under its object name, here 2.
  EXPECT_EQ(saved->levelRack, 3);
  EXPECT_EQ(w.world.GetStoredSettings().Get("Rack_Rack1"), 2);

  // Not enough money for the next shelf: nothing bought, nothing saved.
  w.wallet->LoadSave(249);
  w.Purchase(upgrade.GetObject());
  EXPECT_EQ(racks[1]->levelRack, 2);
  // The file still holds 300; a save made by the refused attempt would have written 249.
  EXPECT_EQ(BinarySavingSystem::Decode(*w.world.GetDataFolder().Read(BinarySavingSystem::kFileName))->money,
            300);
}

// The station stands alone, without a rack. Until SetLevel is called even a wallet of 1000 buys
// nothing; after SetLevel(1) the first price applies and one purchase raises Upgrade once.
TEST(UpgradeRackStation, BeforeItsRackHandsOverALevelItShowsNoPriceAndSellsNothing) {
  testing::StationWorld w;
  UpgradeRack &s = w.MakeStation<UpgradeRack>("UpgradeRack", {0, 0, 0},
                                              [](UpgradeRack &u) { u.money = {100}; });
  testing::Counter upgrades;
  s.Upgrade.Add<&testing::Counter::Hit>(&upgrades);
  w.wallet->LoadSave(1000);
  w.Frames(1);
  EXPECT_EQ(Fill(s), 0.0f);
  w.Purchase(s.GetObject());
  EXPECT_EQ(upgrades.calls, 0);
  s.SetLevel(1);
  EXPECT_EQ(Label(s), "100$");
  w.Purchase(s.GetObject());
  EXPECT_EQ(upgrades.calls, 1);
  EXPECT_EQ(w.wallet->MoneyValue(), 900);
}

}  // namespace
}  // namespace sr
