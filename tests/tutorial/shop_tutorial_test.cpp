// The default shop's tutorial, headless, from a new game: an input script
// plays steps 0 to 5 (buy the first rack, pick up boxes, fill the rack,
// take from the full rack, go to the counter, serve the customer) while the
// guide line and the banner follow along; a restart over the same data
// folder resumes where the tutorial stood. Then the two steps the rack
// station starts: the upgrade zone and the first robot. And a restart in
// the middle of a step: the bought rack is back and the step can be done.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "economy/buy_rack.h"
#include "economy/buy_robot.h"
#include "economy/wallet.h"
#include "goods/player_stack_box.h"
#include "goods/rack.h"
#include "platform/line_renderer.h"
#include "platform/stored_settings.h"
#include "platform/text_label.h"
#include "platform/world.h"
#include "scene/scene_override.h"
#include "support/headless_shop.h"
#include "support/repo.h"
#include "tutorial/tutorial.h"
#include "tutorial/tutorial_action.h"

namespace sr {
namespace {

namespace fs = std::filesystem;

const std::string kShop = testing::Asset("scenes/shop.json");

// From the start at (1.5, 0.6), beside the warehouse: right (-Z) to the
// road and up (+X) onto the rack station at the BLUE rack's buy point, in front of the rack's +Z side;
// down to the road, left into the warehouse; right and up into the BLUE
// rack's trigger volume (four boxes go in, one is left); left out of it and
// right into it again (the full rack gives its boxes); up the road along the
// racks to the desk's row and right (-Z) onto the desk's area, staying there.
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
  {"at": 10.5, "joystick": [-1, 0]},
  {"at": 10.8, "joystick": [0, 0]},
  {"at": 11.2, "joystick": [1, 0]},
  {"at": 11.5, "joystick": [0, 0]},
  {"at": 12.0, "joystick": [0, 1]},
  {"at": 13.757, "joystick": [1, 0]},
  {"at": 14.971, "joystick": [0, 0]}
]})";

// After a restart, from the start: left into the warehouse, right back to the road and up into the BLUE
// rack's trigger volume (the same moves as above).
const char* const kRefill = R"({"events": [
  {"at": 7.0, "joystick": [-1, 0]},
  {"at": 7.457, "joystick": [0, 0]},
  {"at": 8.5, "joystick": [1, 0]},
  {"at": 9.057, "joystick": [0, 1]},
  {"at": 9.486, "joystick": [0, 0]}
]})";

class ShopTutorial : public ::testing::Test, protected testing::HeadlessShop {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("sr_shop_tutorial_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_TRUE(Read(kShop)) << Problems();
  }
  void TearDown() override { fs::remove_all(dir); }

  // A start of the game over the data folder, with or without the script.
  void Start(bool withScript) {
    WorldSettings settings = loader.Settings();
    settings.dataDir = dir.string();
    ASSERT_TRUE(Build(settings)) << Problems();
    if (withScript) {
      std::vector<std::string> problems;
      ASSERT_TRUE(Play(kScript, "script", problems)) << problems.front();
    }
    tutorial = Find<Tutorial>("Shop/Tutorial");
    line = Find<LineRenderer>("Shop/Tutorial/Arrow");
    banner = world->Find("UI/TutorialBanner");
    bannerText = Find<TextLabel>("UI/TutorialBanner/Text");
    player = world->Find("Shop/Player");
    ASSERT_TRUE(tutorial && line && banner && bannerText && player);
  }

  // Step k runs, and the player sees it: the line from the player to the
  // step, the step's text in the banner.
  void ExpectRunning(int k) {
    SCOPED_TRACE("step " + std::to_string(k) + " at " + std::to_string(world->Time()) + " s");
    EXPECT_EQ(tutorial->CurrentAction(), k);
    EXPECT_TRUE(tutorial->Tutor());
    TutorialAction* step = tutorial->point.at(static_cast<size_t>(k)).Get();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(tutorial->ActiveAction(), step);
    EXPECT_TRUE(line->Visible());
    EXPECT_EQ(line->GetPosition(1), step->GetObject().Position());
    EXPECT_LT(glm::length(line->GetPosition(0) - player->Position()), 0.2f)
        << "the line starts at the player";
    EXPECT_TRUE(banner->ActiveInHierarchy());
    EXPECT_TRUE(bannerText->Visible());
    EXPECT_EQ(bannerText->text, step->text);
    EXPECT_FALSE(step->text.empty());
  }
  void ExpectIdle(int index) {
    SCOPED_TRACE("idle at " + std::to_string(world->Time()) + " s");
    EXPECT_EQ(tutorial->CurrentAction(), index);
    EXPECT_FALSE(tutorial->Tutor());
    EXPECT_FALSE(line->Visible());
    EXPECT_FALSE(banner->ActiveInHierarchy());
  }
  int Stored() { return world->GetStoredSettings().Get(Tutorial::kStoredKey, -1); }

  fs::path dir;
  Tutorial* tutorial = nullptr;
  LineRenderer* line = nullptr;
  Object* banner = nullptr;
  TextLabel* bannerText = nullptr;
  Object* player = nullptr;
};

TEST_F(ShopTutorial, ANewPlayerIsLedFromTheFirstRackToTheFirstCustomerAndARestartResumes) {
  Start(true);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(tutorial->point.size(), 8u);
  RunTo(0.05);
  ExpectRunning(0);
  EXPECT_EQ(Stored(), -1) << "nothing stored before the first step is done";
  EXPECT_EQ(bannerText->text, "Buy your first rack");

  RunTo(3.0);  // the BLUE rack is bought
  EXPECT_TRUE(Find<Rack>("Shop/Racks/RackBlue")->GetObject().ActiveSelf());
  ExpectRunning(1);
  EXPECT_EQ(Stored(), 1);

  RunTo(8.4);  // boxes picked up in the warehouse
  ExpectRunning(2);

  RunTo(10.4);  // boxes put into the BLUE rack
  ExpectRunning(3);

  RunTo(11.9);  // boxes taken from the full rack
  ExpectRunning(4);
  EXPECT_EQ(Stored(), 4);

  RunTo(15.5);  // at the counter with a customer queued
  ExpectRunning(5);
  EXPECT_EQ(Stored(), 5);

  // The desk hands over before it tells that the player is there, so the
  // customer at the counter may have had its boxes before step 5 started;
  // the next customer's order completes it then.
  while (tutorial->Tutor() && world->Time() < 40.0) RunTo(world->Time() + 0.5);
  ExpectIdle(5);
  EXPECT_EQ(Stored(), 5) << "completing step 5 stores nothing";
  EXPECT_LT(Find<PlayerStackBox>("Shop/Player")->Count(), 5) << "boxes went to customers";

  Start(false);  // a restart over the same data folder
  ASSERT_FALSE(HasFatalFailure());
  RunTo(0.5);
  ExpectIdle(5);  // step 5 is not resumed; the rack station's third purchase moves on
  EXPECT_TRUE(Find<Rack>("Shop/Racks/RackBlue")->GetObject().ActiveSelf()) << "the bought rack is back";
}

// Past step 5 the rack station drives the tutorial: its third purchase
// starts "Open the upgrades", during which the station refuses, until the
// player walks into the upgrade zone; its fourth starts "Buy a robot", the
// robot station comes up with it, and buying a robot ends the tutorial.
// Rack purchases go through again after each of the two steps.
TEST_F(ShopTutorial, TheThirdAndFourthRackPurchasesLeadToTheUpgradeZoneAndTheRobotStation) {
  std::string error;
  const auto money = ParseOverride("Shop/Player:Wallet.startMoney=2000", error);
  ASSERT_TRUE(money) << error;
  ASSERT_TRUE(loader.Apply(*money, error)) << error;
  Start(false);
  ASSERT_FALSE(HasFatalFailure());
  world->GetStoredSettings().Set(Tutorial::kStoredKey, 5);  // steps 0 to 5 done
  Start(false);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(tutorial->point.size(), 8u);
  BuyRack* buyRack = Find<BuyRack>("Shop/Stations/BuyRack");
  BuyRobot* buyRobot = Find<BuyRobot>("Shop/Stations/BuyRobot");
  Wallet* wallet = Find<Wallet>("Shop/Player");
  ASSERT_TRUE(buyRack && buyRobot && wallet);
  const Vec3 away = player->Position();
  // The player steps onto a place and stays there for a while.
  auto standOn = [&](const Vec3& place, double seconds) {
    player->SetPosition(Vec3{place.x, away.y, place.z});
    RunTo(world->Time() + seconds);
    player->SetPosition(away);
    RunTo(world->Time() + 0.3);
  };
  const Vec3 zone = world->Find("Shop/UpgradeZone")->Position();
  RunTo(0.2);
  ExpectIdle(5);

  standOn(buyRack->GetObject().Position(), 2.0);
  standOn(buyRack->GetObject().Position(), 2.0);
  EXPECT_EQ(buyRack->Level(), 2);
  ExpectIdle(5);

  standOn(buyRack->GetObject().Position(), 2.0);  // the third rack
  EXPECT_EQ(buyRack->Level(), 3);
  ExpectRunning(6);
  EXPECT_EQ(bannerText->text, "Open the upgrades");
  EXPECT_EQ(line->GetPosition(1), zone);
  EXPECT_EQ(Stored(), 6);

  const int before = wallet->MoneyValue();
  standOn(buyRack->GetObject().Position(), 3.0);  // refused while the step runs
  EXPECT_EQ(buyRack->Level(), 3);
  EXPECT_EQ(wallet->MoneyValue(), before);
  ExpectRunning(6);

  standOn(zone, 0.5);
  ExpectIdle(6);
  EXPECT_EQ(Stored(), 6) << "completing step 6 stores nothing";

  standOn(buyRack->GetObject().Position(), 2.0);  // the fourth rack
  EXPECT_EQ(buyRack->Level(), 4);
  ExpectRunning(7);
  EXPECT_EQ(bannerText->text, "Buy a robot");
  EXPECT_EQ(Stored(), 7);
  ASSERT_TRUE(buyRobot->GetObject().ActiveSelf()) << "four racks offer the robot station";
  EXPECT_EQ(line->GetPosition(1), buyRobot->GetObject().Position()) << "the step stands on the robot station";

  standOn(buyRobot->GetObject().Position(), 2.0);
  EXPECT_EQ(buyRobot->Level(), 1);
  EXPECT_TRUE(world->Find("Shop/Robots/RobotBlue")->ActiveSelf());
  ExpectIdle(7);

  standOn(buyRack->GetObject().Position(), 2.0);  // the fifth rack, nothing left to lead to
  EXPECT_EQ(buyRack->Level(), 5);
  ExpectIdle(7);
  EXPECT_EQ(Stored(), 7);
}

// A restart while step 2 runs: the rack bought in step 0 is back, step 2 is
// resumed, and the player can complete it (fetch boxes again, put them in).
TEST_F(ShopTutorial, ARestartDuringAStepKeepsTheBoughtRackAndTheStepCanBeCompleted) {
  Start(true);
  ASSERT_FALSE(HasFatalFailure());
  RunTo(8.4);  // the BLUE rack bought, boxes picked up
  ExpectRunning(2);

  // The same walk from the start into the warehouse and into the rack.
  Start(false);
  ASSERT_FALSE(HasFatalFailure());
  std::vector<std::string> problems;
  ASSERT_TRUE(Play(kRefill, "refill", problems)) << problems.front();
  RunTo(0.05);
  EXPECT_TRUE(Find<Rack>("Shop/Racks/RackBlue")->GetObject().ActiveSelf()) << "the bought rack survives";
  EXPECT_EQ(Find<BuyRack>("Shop/Stations/BuyRack")->Level(), 1);
  ExpectRunning(2);
  RunTo(8.4);
  ExpectRunning(2);
  EXPECT_GT(Find<PlayerStackBox>("Shop/Player")->Count(), 0) << "boxes picked up again";
  RunTo(10.4);
  ExpectRunning(3);
  EXPECT_EQ(Stored(), 3);
}

}  // namespace
}  // namespace sr
