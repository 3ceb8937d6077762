// The four upgrade tracks: labels of a new game, the purchase at exactly the
// price and one below it, the top level, restoring a saved level, the robot
// tracks reaching every robot, the price's look while it cannot be paid, and
// the scene rule that every level has a price.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "scene/scene_loader.h"
#include "support/upgrade_shop.h"

namespace sr {
namespace {

using testing::kFrame;
using testing::UpgradeShop;

// What one level of a track changes, read from its target.
struct TrackCase {
  const char* name;
  // Picks the track out of whichever shop is passed in, so one row serves both the fixture's own
  // shop and the fresh shops built inside the loops.
  std::function<UpgradeTrack*(UpgradeShop&)> track;
  // Reads the value the track changes from the object that owns it, as a float even for the
  // whole-number capacities, so speeds and capacities share the same checks.
  std::function<float(UpgradeShop&)> target;
  // The target's value at level 1, before any increment.
  float start;
  // Added once per level gained, so level n means start + (n - 1) * increment; the hero's stack at
  // level 3 carries 2 * 2 = 4 more than at level 1.
  float increment;
};

// One row per track. A new track added here is covered by every loop over the table, but the
// spending total in the top-level test is written out by hand and has to be extended with its
// prices.
const TrackCase kTracks[] = {
    {"hero speed", [](UpgradeShop& s) { return s.heroSpeed; }, [](UpgradeShop& s) { return s.move->speed; },
     UpgradeShop::kPlayerSpeed, 0.5f},
    {"hero stack", [](UpgradeShop& s) { return s.heroStack; },
     [](UpgradeShop& s) { return static_cast<float>(s.stack->maxQuantity); }, UpgradeShop::kPlayerCapacity,
     2},
    {"robot speed", [](UpgradeShop& s) { return s.robotSpeed; },
     [](UpgradeShop& s) { return s.manager->speed; }, UpgradeShop::kRobotSpeed, 0.5f},
    {"robot stack", [](UpgradeShop& s) { return s.robotStack; },
     [](UpgradeShop& s) { return static_cast<float>(s.manager->maxStack); }, UpgradeShop::kRobotCapacity, 1},
};

std::string LevelText(const UpgradeTrack& t) { return t.levelText->text; }
std::string PriceText(const UpgradeTrack& t) { return t.moneyText->text; }

class UpgradeTrackTest : public ::testing::Test, public UpgradeShop {};

TEST_F(UpgradeTrackTest, ANewGameShowsLevelOneAndTheFirstPriceOnEveryTrack) {
  Start();
  for (const TrackCase& c : kTracks) {
    UpgradeTrack& t = *c.track(*this);
    EXPECT_EQ(t.Level(), 1) << c.name;
    EXPECT_EQ(LevelText(t), "lvl 1") << c.name;
    // The price list is indexed by the current level: money[1] is what it costs to go from level 1
    // to level 2, and money[0] is never charged.
    EXPECT_EQ(PriceText(t), std::to_string(t.money[1]) + "$") << c.name;
    EXPECT_FLOAT_EQ(c.target(*this), c.start) << c.name << ": nothing added at level 1";
  }
}

TEST_F(UpgradeTrackTest, ExactlyThePriceBuysALevelLeavesNothingAndSaves) {
  for (const TrackCase& c : kTracks) {
    // A fresh shop for each row: the wallet is shared by all tracks of a shop, so an earlier
    // purchase would spoil the exact amount this one needs.
    UpgradeShop shop;
    UpgradeTrack& t = *c.track(shop);
    // For the hero's speed this is 60 for a price of 60. The comparison must let equal amounts
    // through, leaving 0 and asking 120 for the next level.
    shop.Start(t.money[1]);
    t.BuyUpgrade();
    EXPECT_EQ(shop.wallet->MoneyValue(), 0) << c.name;
    EXPECT_EQ(shop.moneyLabel->text, "0") << c.name << ": the wallet label follows";
    EXPECT_EQ(t.Level(), 2) << c.name;
    EXPECT_EQ(LevelText(t), "lvl 2") << c.name;
    EXPECT_EQ(PriceText(t), std::to_string(t.money[2]) + "$") << c.name;
    EXPECT_FLOAT_EQ(c.target(shop), c.start + c.increment) << c.name;
    EXPECT_TRUE(shop.Saved()) << c.name;
  }
}

TEST_F(UpgradeTrackTest, OneBelowThePriceBuysNothingAndSavesNothing) {
  for (const TrackCase& c : kTracks) {
    UpgradeShop shop;
    UpgradeTrack& t = *c.track(shop);
    // The other side of the same edge: 59 for the hero's speed. Wallet, level, label and target
    // must all stay put, and a refused purchase must not write a save either.
    shop.Start(t.money[1] - 1);
    t.BuyUpgrade();
    EXPECT_EQ(shop.wallet->MoneyValue(), t.money[1] - 1) << c.name;
    EXPECT_EQ(t.Level(), 1) << c.name;
    EXPECT_EQ(LevelText(t), "lvl 1") << c.name;
    EXPECT_FLOAT_EQ(c.target(shop), c.start) << c.name;
    EXPECT_FALSE(shop.Saved()) << c.name;
  }
}

TEST_F(UpgradeTrackTest, AtTheTopLevelThePriceReadsMaxAndATapTakesNothing) {
  // Enough for every level of all four tracks, so that it is the top level and not an empty wallet
  // that stops the buying.
  Start(100000);
  for (const TrackCase& c : kTracks) {
    UpgradeTrack& t = *c.track(*this);
    // Going from level 1 to maxLevel takes maxLevel - 1 purchases: four for a top level of 5,
    // which brings the hero's speed to its start plus 4 * 0.5 = 2.
    for (int level = 1; level < t.maxLevel; ++level) t.BuyUpgrade();
    ASSERT_EQ(t.Level(), t.maxLevel) << c.name;
    EXPECT_EQ(PriceText(t), "MAX") << c.name;
    EXPECT_EQ(LevelText(t), "lvl " + std::to_string(t.maxLevel)) << c.name;
    // Noted anew for each track, because the rows draw on one wallet and it shrinks from row to
    // row.
    const int money = wallet->MoneyValue();
    const float target = c.target(*this);
    EXPECT_FLOAT_EQ(target, c.start + c.increment * static_cast<float>(t.maxLevel - 1)) << c.name;
    t.BuyUpgrade();
    EXPECT_EQ(wallet->MoneyValue(), money) << c.name;
    EXPECT_EQ(t.Level(), t.maxLevel) << c.name;
    EXPECT_FLOAT_EQ(c.target(*this), target) << c.name;
    EXPECT_EQ(PriceText(t), "MAX") << c.name;
  }
  // The brackets follow the order of the table: 930, 1200, 1050 and 1400, together 4580, so 95420
  // must be left. A charge for the extra tap at the top would show up here as well.
  EXPECT_EQ(wallet->MoneyValue(),
            100000 - (60 + 120 + 250 + 500) - (80 + 160 + 320 + 640) - (150 + 300 + 600) - (200 + 400 + 800));
}

TEST_F(UpgradeTrackTest, LoadingLevelThreeAddsTwoIncrementsAndLevelOneNone) {
  for (const TrackCase& c : kTracks) {
    UpgradeShop shop;
    shop.Start();
    UpgradeTrack& t = *c.track(shop);
    // Level 1 is the scene's own state. If loading it added an increment, the load of level 3
    // below would also end one increment too high.
    t.LoadUpgrade(1);
    EXPECT_FLOAT_EQ(c.target(shop), c.start) << c.name;
    EXPECT_EQ(LevelText(t), "lvl 1") << c.name;
    t.LoadUpgrade(3);
    EXPECT_EQ(t.Level(), 3) << c.name;
    EXPECT_FLOAT_EQ(c.target(shop), c.start + 2 * c.increment) << c.name;
    EXPECT_EQ(LevelText(t), "lvl 3") << c.name;
    EXPECT_EQ(PriceText(t), std::to_string(t.money[3]) + "$") << c.name;
  }
}

TEST_F(UpgradeTrackTest, ASavedLevelComesBackOnTheTargetAfterARestart) {
  const std::string dir = DataFolder::MakeTemporary();
  {
    // The inner block ends the first shop before the second one opens the same folder, so the
    // level can only come back from what was saved on disk.
    UpgradeShop first(dir);
    first.Start(100);
    first.heroStack->BuyUpgrade();
    ASSERT_EQ(first.stack->maxQuantity, kPlayerCapacity + 2);
  }
  UpgradeShop again(dir);
  again.Start(100);
  EXPECT_EQ(again.heroStack->Level(), 2);
  EXPECT_EQ(again.stack->maxQuantity, kPlayerCapacity + 2) << "the scene value plus one increment";
  // The saved amount wins over the 100 passed to Start: 100 - 80 for the first level leaves 20.
  EXPECT_EQ(again.wallet->MoneyValue(), 20);
  EXPECT_EQ(LevelText(*again.heroStack), "lvl 2");
  EXPECT_EQ(PriceText(*again.heroStack), "160$");
}

TEST_F(UpgradeTrackTest, RobotTracksReachEveryRobotOnOrOffThroughSetField) {
  // The tracks have to reach robots that are switched off too, or a robot activated later would
  // work with outdated values.
  robots[0]->GetObject().SetActive(true);  // one robot working, one still off
  Start(100000);
  for (Robot* r : robots) {
    EXPECT_FLOAT_EQ(r->Agent()->speed, kRobotSpeed) << "the manager hands its values out at creation";
    EXPECT_EQ(r->MaxStack(), kRobotCapacity);
  }
  robotSpeed->BuyUpgrade();
  robotStack->BuyUpgrade();
  for (Robot* r : robots) {
    EXPECT_FLOAT_EQ(r->Agent()->speed, kRobotSpeed + 0.5f) << r->GetObject().Name();
    EXPECT_EQ(r->MaxStack(), kRobotCapacity + 1) << r->GetObject().Name();
  }
  // Restoring a save goes through SetField the same way, one call per level.
  UpgradeShop restored;
  restored.Start();
  // Level 4 is three increments of 0.5, hence 1.5 more speed; level 3 of the stack is two
  // increments of 1.
  restored.robotSpeed->LoadUpgrade(4);
  restored.robotStack->LoadUpgrade(3);
  for (Robot* r : restored.robots) {
    EXPECT_FLOAT_EQ(r->Agent()->speed, kRobotSpeed + 1.5f) << r->GetObject().Name();
    EXPECT_EQ(r->MaxStack(), kRobotCapacity + 2) << r->GetObject().Name();
  }
}

TEST_F(UpgradeTrackTest, APriceThatCannotBePaidLooksDifferentUntilTheMoneyIsThere) {
  // A colour of its own, set before Start, so that a return to the label's scene colour can be
  // told from a return to some fixed default.
  const Color scene{0.9f, 0.9f, 0.2f, 1.0f};
  heroSpeed->moneyText->colour = scene;
  Start(59);
  EXPECT_EQ(heroSpeed->moneyText->colour, heroSpeed->unaffordableColour) << "59 for a price of 60";
  EXPECT_NE(heroSpeed->unaffordableColour, scene);
  wallet->AddMoney(1);
  // The money came from outside the track, and the price's look is checked once a frame has
  // passed. After BuyUpgrade and LoadUpgrade below it is checked at once, with no frame between.
  world.Frame(kFrame);
  EXPECT_EQ(heroSpeed->moneyText->colour, scene) << "exactly the price";
  heroSpeed->BuyUpgrade();
  EXPECT_EQ(heroSpeed->moneyText->colour, heroSpeed->unaffordableColour) << "0 left for 120";
  // The wallet is at 0 here, so the colour comes back because nothing is left to buy, not because
  // the money is there.
  heroSpeed->LoadUpgrade(5);
  EXPECT_EQ(heroSpeed->moneyText->text, "MAX");
  EXPECT_EQ(heroSpeed->moneyText->colour, scene) << "MAX is not a price";
}

// A track in a scene file with its price list and top level.
struct PriceListCase {
  // Shown in the failure messages to tell the rows apart.
  const char* name;
  // The JSON array exactly as it is pasted into the scene text.
  const char* money;
  int maxLevel;
  const char* path;  // empty: the scene loads
  // A part of the expected message, looked for anywhere in it; left empty in the rows that load.
  const char* problem;
};

// With a top level of 5 the last purchase starts at level 4 and reads money[4], so five entries
// are the least. Extra entries do no harm, and a top level of 1 has no purchase and needs none.
const PriceListCase kPriceLists[] = {
    {"a price for every level", "[0, 60, 120, 250, 500]", 5, "", ""},
    {"more prices than levels", "[0, 60, 120, 250, 500, 900]", 5, "", ""},
    {"one level, no price needed", "[]", 1, "", ""},
    {"the last level has no price", "[0, 60, 120, 250]", 5,
     "upgrades.json: /objects/0/components/0/money (Track)",
     "expected a price for every level from 1 to maxLevel - 1 = 4: at least 5 entries"},
    {"no prices at all", "[]", 2, "upgrades.json: /objects/0/components/0/money (Track)",
     "expected a price for every level"},
    {"a top level below 1", "[0]", 0, "upgrades.json: /objects/0/components/0/maxLevel (Track)",
     "expected a top level of at least 1"},
};

TEST(UpgradeTrackScene, APriceListShortOfTheTopLevelIsRefusedWhereItStands) {
  for (const PriceListCase& c : kPriceLists) {
    SceneLoader loader("upgrades.json");
    // The text is valid JSON in every row, so parsing has to succeed; a short price list is found
    // only when the world is built.
    ASSERT_TRUE(loader.Parse(std::string(R"({"objects": [{"name": "Track", "components": [
        {"type": "UpgradeHeroStack", "countQuantity": 2, "money": )") +
                             c.money + R"(, "maxLevel": )" + std::to_string(c.maxLevel) + "}]}]}"))
        << c.name;
    World world(loader.Settings());
    const bool built = loader.Build(world);
    std::string all;
    for (const std::string& p : loader.Problems()) all += p + "\n";
    if (std::string(c.path).empty()) {
      EXPECT_TRUE(built) << c.name << ": " << all;
    } else {
      EXPECT_FALSE(built) << c.name;
      // Exactly one problem, so the joined text begins with it and rfind from position 0 works as
      // a "starts with" test for the path.
      ASSERT_EQ(loader.Problems().size(), 1u) << c.name << ": " << all;
      EXPECT_EQ(all.rfind(c.path, 0), 0u) << c.name << ": " << all;
      EXPECT_NE(all.find(c.problem), std::string::npos) << c.name << ": " << all;
    }
  }
}

}  // namespace
}  // namespace sr
