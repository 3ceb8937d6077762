// The next goal in the default shop: a game restored from a save and the
// stored settings (as a restart would find them), one second in, shows the
// cheapest purchase on offer in its banner, with a line from the player to
// that purchase's station; nothing while a tutorial step runs or once
// everything is bought. And showing it changes nothing in the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>

#include "platform/line_renderer.h"
#include "platform/text_label.h"
#include "platform/world.h"
#include "run/autoplay.h"
#include "scene/state_dump.h"
#include "support/headless_shop.h"
#include "support/repo.h"
#include "support/saved_game.h"
#include "tutorial/next_goal.h"
#include "tutorial/tutorial.h"

namespace sr {
namespace {

namespace fs = std::filesystem;

const std::string kShop = testing::Asset("scenes/shop.json");
constexpr int kTutorialDone = 8;  // past the last step: no step runs

class NextGoalShop : public ::testing::Test, protected testing::HeadlessShop {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("sr_next_goal_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_TRUE(Read(kShop)) << Problems();
  }
  void TearDown() override { fs::remove_all(dir); }

  // A start over a data folder holding `save` (none: a new game) and `settings`.
  void Start(const PlayerData* save, const std::map<std::string, int>& settings) {
    ASSERT_TRUE(testing::WriteSavedGame(dir, save, settings));
    WorldSettings world_settings = loader.Settings();
    world_settings.dataDir = dir.string();
    ASSERT_TRUE(Build(world_settings)) << Problems();
  }

  fs::path dir;
};

TEST_F(NextGoalShop, ShowsTheCheapestPurchaseOnOfferAndWhereItIs) {
  const PlayerData heroesTop{.levelUpgradeHeroSpeed = 5, .levelUpgradeHeroStack = 5};
  auto With = [](PlayerData d, int racks, int robots, int queue, int money) {
    d.levelRack = racks, d.levelRobot = robots, d.levelQueue = queue, d.money = money;
    return d;
  };
  const PlayerData everything = testing::EverythingBought(900);
  PlayerData allButQueue = everything;
  allButQueue.levelQueue = 0;
  allButQueue.money = 10;

  struct Case {
    const char* name;
    bool newGame;
    PlayerData save;
    std::map<std::string, int> settings;
    std::string text;    // "" : hidden
    const char* target;  // the station the line points at
  };
  const Case cases[] = {
      {"a new game: the tutorial's first step runs", true, {}, {}, "", nullptr},
      {"a tutorial step runs", false, With({}, 1, 0, 0, 5), {{"Tutorial", 3}}, "", nullptr},
      {"the tutorial done, one rack: the cheapest upgrade level",
       false,
       With({}, 1, 0, 0, 20),
       {{"Tutorial", kTutorialDone}},
       "Next: Speed lvl 2 \u2014 20 / 40",
       "Shop/UpgradeZone"},
      {"a rack bought: the next rack",
       false,
       With(heroesTop, 1, 0, 0, 20),
       {{"Tutorial", kTutorialDone}},
       "Next: Red rack \u2014 20 / 50",
       "Shop/Stations/BuyRack"},
      {"affordable",
       false,
       With(heroesTop, 2, 0, 0, 150),
       {{"Tutorial", kTutorialDone}},
       "You can buy the Green rack!",
       "Shop/Stations/BuyRack"},
      {"three racks: their shelves are on offer",
       false,
       With(heroesTop, 3, 0, 0, 0),
       {{"Tutorial", kTutorialDone}},
       "Next: Blue rack shelf \u2014 0 / 60",
       "Shop/Racks/RackBlue/UpgradeRack"},
      {"a shelf bought: the next rack's",
       false,
       With(heroesTop, 3, 0, 0, 59),
       {{"Tutorial", kTutorialDone}, {"Rack_RackBlue", 2}},
       "Next: Red rack shelf \u2014 59 / 60",
       "Shop/Racks/RackRed/UpgradeRack"},
      {"four racks, every shelf: a robot", false, With(heroesTop, 4, 0, 0, 100),
       testing::AllShelves(kTutorialDone), "Next: Robot \u2014 100 / 150", "Shop/Stations/BuyRobot"},
      {"a robot bought: the robots' upgrades", false, With(heroesTop, 6, 6, 0, 0),
       testing::AllShelves(kTutorialDone), "Next: Robot speed lvl 2 \u2014 0 / 80", "Shop/UpgradeZone"},
      {"everything but the second counter", false, allButQueue, testing::AllShelves(kTutorialDone),
       "Next: Second counter \u2014 10 / 300", "Shop/Stations/BuyQueue"},
      {"everything bought", false, everything, testing::AllShelves(kTutorialDone), "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.newGame ? nullptr : &c.save, c.settings);
    if (HasFatalFailure()) return;
    RunTo(1.0);  // the rack station has moved to the rack for sale
    const NextGoal* goal = Find<NextGoal>("Shop/NextGoal");
    const LineRenderer* line = Find<LineRenderer>("Shop/NextGoal/Line");
    const Object* banner = world->Find("UI/GoalBanner");
    const TextLabel* text = Find<TextLabel>("UI/GoalBanner/Text");
    const Object* player = world->Find("Shop/Player");
    ASSERT_TRUE(goal && line && banner && text && player);
    EXPECT_EQ(goal->Text(), c.text);
    EXPECT_EQ(goal->AllBought(), std::string(c.name) == "everything bought");
    const bool shown = !c.text.empty();
    EXPECT_EQ(banner->ActiveInHierarchy(), shown);
    EXPECT_EQ(line->Visible(), shown);
    EXPECT_EQ(text->text, c.text);
    if (!shown) {
      EXPECT_EQ(goal->Target(), nullptr);
      continue;
    }
    const Object* target = world->Find(c.target);
    ASSERT_NE(target, nullptr) << c.target;
    EXPECT_EQ(goal->Target(), target);
    EXPECT_EQ(goal->To(), target->Position());
    EXPECT_EQ(line->GetPosition(1), target->Position());
    EXPECT_EQ(goal->From(), player->Position());
    EXPECT_EQ(line->GetPosition(0), player->Position());
    // Never beside the tutorial's own.
    EXPECT_FALSE(world->Find("UI/TutorialBanner")->ActiveInHierarchy());
    EXPECT_FALSE(Find<LineRenderer>("Shop/Tutorial/Arrow")->Visible());
  }
}

// The bot plays a new game for a minute (the first rack, the first sales,
// the goal shown from the end of the tutorial's sixth step on): with the goal,
// the stats and the finale switched off the shop ends exactly the same, their
// own objects aside.
TEST_F(NextGoalShop, ShowingTheGoalChangesNothingInTheShop) {
  const char* const kDisplay[] = {"Shop/NextGoal", "UI/GoalBanner", "Shop/Stats", "Shop/Finale",
                                  "UI/ShopComplete"};
  auto play = [&](bool shown) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    WorldSettings settings = loader.Settings();
    settings.dataDir = dir.string();
    EXPECT_TRUE(Build(settings)) << Problems();
    if (!shown)
      for (const char* path : kDisplay) world->Find(path)->SetActive(false);
    Autoplay bot;
    bool seen = false;
    while (world->Time() < 60.0) {
      bot.Feed(*world, world->Time());
      world->Frame(kHeadlessFrameTime);
      seen = seen || !world->Find("Shop/NextGoal")->Get<NextGoal>()->Text().empty();
    }
    EXPECT_EQ(seen, shown);
    Json dump = DumpState(*world);
    Json kept = Json::array();
    for (const Json& o : dump["objects"]) {
      const std::string path = o["path"].get<std::string>();
      if (std::none_of(std::begin(kDisplay), std::end(kDisplay),
                       [&](const char* d) { return path.rfind(d, 0) == 0; }))
        kept.push_back(o);
    }
    dump["objects"] = kept;
    return dump.dump();
  };
  EXPECT_EQ(play(true), play(false));
}

}  // namespace
}  // namespace sr
