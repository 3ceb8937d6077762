// The shop's finale and the stats it tells, in the default shop started
// over a data folder as a restart finds it: the "Shop complete!" card comes
// up once per save when nothing is left to buy, with the save's time
// played, customers served, boxes sold and money earned; a tap closes it.
// The stats are counted in play and stored when the game saves; stored
// values out of range are counted from zero.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "economy/shop_finale.h"
#include "economy/wallet.h"
#include "persistence/shop_stats.h"
#include "platform/button.h"
#include "platform/log.h"
#include "platform/stored_settings.h"
#include "platform/text_label.h"
#include "platform/world.h"
#include "run/autoplay.h"
#include "support/headless_shop.h"
#include "support/repo.h"
#include "support/saved_game.h"

namespace sr {
namespace {

namespace fs = std::filesystem;

const std::string kShop = testing::Asset("scenes/shop.json");
constexpr int kTutorialDone = 8;

class ShopFinaleRun : public ::testing::Test, protected testing::HeadlessShop {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("sr_shop_finale_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_TRUE(Read(kShop)) << Problems();
  }
  void TearDown() override { fs::remove_all(dir); }

  // A start over the data folder as it stands.
  void Restart() {
    WorldSettings settings = loader.Settings();
    settings.dataDir = dir.string();
    ASSERT_TRUE(Build(settings)) << Problems();
    world->GetLog().SetQuiet(true);
    finale = Find<ShopFinale>("Shop/Finale");
    stats = Find<ShopStats>("Shop/Stats");
    card = world->Find("UI/ShopComplete");
    ASSERT_TRUE(finale && stats && card);
  }
  std::string Text(const char* path) { return Find<TextLabel>(path)->text; }
  bool Logged(const std::string& part) const {
    for (const auto& e : world->GetLog().Entries())
      if (e.message.find(part) != std::string::npos) return true;
    return false;
  }

  fs::path dir;
  ShopFinale* finale = nullptr;
  ShopStats* stats = nullptr;
  Object* card = nullptr;
};

TEST_F(ShopFinaleRun, ACompleteShopShowsItsCardOnceWithTheSavesStats) {
  const PlayerData done = testing::EverythingBought(900);
  std::map<std::string, int> settings = testing::AllShelves(kTutorialDone);
  settings.insert({{"Stats.PlaySeconds", 2475},
                   {"Stats.CustomersServed", 230},
                   {"Stats.BoxesSold", 812},
                   {"Stats.MoneyEarned", 12345}});
  ASSERT_TRUE(testing::WriteSavedGame(dir, &done, settings));  // an old save: no "ShopComplete"
  Restart();
  RunTo(0.5);
  ASSERT_TRUE(finale->Shown());
  EXPECT_TRUE(card->ActiveInHierarchy());
  ASSERT_TRUE(finale->ShownAt());
  EXPECT_LT(*finale->ShownAt(), 0.1);
  EXPECT_EQ(Text("UI/ShopComplete/Time"), "Time played: 41 min");
  EXPECT_EQ(Text("UI/ShopComplete/Customers"), "Customers served: 230");
  EXPECT_EQ(Text("UI/ShopComplete/Boxes"), "Boxes sold: 812");
  EXPECT_EQ(Text("UI/ShopComplete/Money"), "Money earned: 12.3K");
  EXPECT_EQ(world->GetStoredSettings().Get(ShopFinale::kStoredKey, -1), 1);
  // A tap anywhere on it closes it; the shop plays on.
  ASSERT_TRUE(card->Get<Button>()->Click());
  EXPECT_FALSE(card->ActiveInHierarchy());
  EXPECT_FALSE(finale->Shown());
  RunTo(2.0);
  EXPECT_FALSE(card->ActiveInHierarchy());
  EXPECT_EQ(Find<Wallet>("Shop/Player")->MoneyValue(), 900);

  // Once per save: the next start shows nothing.
  Restart();
  RunTo(0.5);
  EXPECT_FALSE(finale->Shown());
  EXPECT_FALSE(finale->ShownAt());
  EXPECT_FALSE(card->ActiveInHierarchy());

  // Starting over forgets the finale and the stats with the save.
  finale->DeleteSave();
  stats->DeleteSave();
  for (const char* key : {ShopFinale::kStoredKey, ShopStats::kPlaySecondsKey, ShopStats::kCustomersKey,
                          ShopStats::kBoxesKey, ShopStats::kMoneyKey})
    EXPECT_FALSE(world->GetStoredSettings().Has(key)) << key;
  EXPECT_EQ(stats->CustomersServed(), 0);
  Restart();
  RunTo(0.5);
  EXPECT_TRUE(finale->Shown()) << "the save (still complete here) shows it again";
}

TEST_F(ShopFinaleRun, DamagedStoredValuesAreCountedFromZero) {
  struct Case {
    const char* key;
    int value;
    const char* logged;
  };
  const Case cases[] = {
      {"ShopComplete", 7, "\"ShopComplete\" holds 7, expected 0 to 1"},  // not shown yet: the card comes up
      {"Stats.PlaySeconds", -30, "\"Stats.PlaySeconds\" holds -30, expected 0 to 1000000000"},
      {"Stats.CustomersServed", -1, "\"Stats.CustomersServed\" holds -1"},
      {"Stats.BoxesSold", 2'000'000'000, "\"Stats.BoxesSold\" holds 2000000000"},
      {"Stats.MoneyEarned", -5, "\"Stats.MoneyEarned\" holds -5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const PlayerData done = testing::EverythingBought(50);
    std::map<std::string, int> settings = testing::AllShelves(kTutorialDone);
    settings[c.key] = c.value;
    fs::remove(dir / "settings.json.damaged");
    ASSERT_TRUE(testing::WriteSavedGame(dir, &done, settings));
    Restart();
    RunTo(0.5);
    EXPECT_TRUE(Logged(c.logged));
    EXPECT_TRUE(finale->Shown());
    EXPECT_EQ(Text("UI/ShopComplete/Time"), "Time played: 0 min");
    EXPECT_EQ(Text("UI/ShopComplete/Customers"), "Customers served: 0");
    EXPECT_EQ(Text("UI/ShopComplete/Boxes"), "Boxes sold: 0");
    EXPECT_EQ(Text("UI/ShopComplete/Money"), "Money earned: 0");
    EXPECT_TRUE(fs::exists(dir / "settings.json.damaged"));
    // The save itself is untouched: everything is still bought.
    EXPECT_EQ(Find<Wallet>("Shop/Player")->MoneyValue(), 50);
    EXPECT_EQ(world->GetStoredSettings().Get("Rack_RackBlue"), 3);
  }
}

// Two minutes of a new game played by the bot: the stats count what it
// did, are stored whenever the game saves, and a restart goes on from them.
TEST_F(ShopFinaleRun, StatsAreCountedInPlayStoredAtSavesAndKeptOverARestart) {
  Restart();
  Autoplay bot;
  int lastMoney = Find<Wallet>("Shop/Player")->MoneyValue();
  bool saved = false;  // in the frame before
  int saves = 0;
  while (world->Time() < 120.0) {
    bot.Feed(*world, world->Time());
    world->Frame(kHeadlessFrameTime);
    if (saved) {
      // The game saved in the frame before (a purchase or a collection
      // ends in a routine, after the stats' frame step): they are stored.
      ++saves;
      const StoredSettings& stored = world->GetStoredSettings();
      ASSERT_EQ(stored.Get(ShopStats::kCustomersKey, -1), stats->CustomersServed());
      ASSERT_EQ(stored.Get(ShopStats::kBoxesKey, -1), stats->BoxesSold());
      ASSERT_EQ(stored.Get(ShopStats::kMoneyKey, -1), stats->MoneyEarned());
      ASSERT_EQ(stored.Get(ShopStats::kPlaySecondsKey, -1), static_cast<int>(stats->PlaySeconds()));
    }
    const int money = Find<Wallet>("Shop/Player")->MoneyValue();
    saved = money != lastMoney;
    lastMoney = money;
  }
  EXPECT_GT(saves, 3);
  const PacingReport& report = bot.Report();
  bot.Finish(*world);
  const PacingReport::Sample& last = report.money.back();
  EXPECT_EQ(stats->CustomersServed(), last.customersServed);
  EXPECT_EQ(stats->BoxesSold(), last.boxesSold);
  EXPECT_GT(stats->MoneyEarned(), 0);
  EXPECT_NEAR(stats->PlaySeconds(), 120.0, 0.1);
  EXPECT_FALSE(finale->Shown()) << "nothing like everything is bought yet";

  const int served = world->GetStoredSettings().Get(ShopStats::kCustomersKey);
  const int played = world->GetStoredSettings().Get(ShopStats::kPlaySecondsKey);
  Restart();
  RunTo(1.0);
  EXPECT_EQ(stats->CustomersServed(), served);
  EXPECT_NEAR(stats->PlaySeconds(), played + 1.0, 0.1);
}

}  // namespace
}  // namespace sr
