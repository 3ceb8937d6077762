// The save coordinator over a real data folder: saving, restoring at start-up,
// damaged files that apply nothing and are kept, deleting only the file.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "economy/buy_queue.h"
#include "economy/buy_robot.h"
#include "economy/upgrade_hero_speed.h"
#include "economy/upgrade_hero_stack.h"
#include "economy/upgrade_robot_speed.h"
#include "economy/upgrade_robot_stack.h"
#include "economy/wallet.h"
#include "persistence/binary_saving_system.h"
#include "persistence/player_data_save_load.h"
#include "persistence/save_fixture.h"
#include "platform/text_label.h"
#include "platform/world.h"
#include "player/player_move.h"

namespace sr {
namespace {

// Drives the save coordinator through whole game runs over one temporary data folder. Each GameRun
// builds a small scene, wires the stations, tracks and wallet to a PlayerDataSaveLoad, and runs
// one frame so that the load has happened before a test looks. A test then changes levels or
// money, or plants a file, and usually opens a second GameRun on the same folder to see what came
// back. The folder is what links the runs, so a file must be written before the run that is meant
// to load it is constructed.
constexpr float kSceneSpeed = 3.5f;  // the player's speed in the scene
constexpr float kSpeedStep = 0.5f;   // one hero-speed level

// One run of the game over a data folder that outlives it.
struct GameRun {
  // The world holds the objects; the raw pointers below are borrowed from it and must not be used
  // after this run is gone.
  std::unique_ptr<World> world;
  Wallet* wallet = nullptr;
  TextLabel* label = nullptr;
  PlayerMove* move = nullptr;
  TextLabel* heroSpeedLevel = nullptr;
  PlayerDataSaveLoad* save = nullptr;
  UpgradeHeroSpeed* heroSpeed = nullptr;
  UpgradeHeroStack* heroStack = nullptr;
  UpgradeRobotSpeed* robotSpeed = nullptr;
  UpgradeRobotStack* robotStack = nullptr;
  BuyRobot* buyRobot = nullptr;
  BuyQueue* buyQueue = nullptr;
  Object* secondQueue = nullptr;

  explicit GameRun(const std::string& dir, int startMoney = 500) {
    world = std::make_unique<World>(WorldSettings{.dataDir = dir});
    // The scene stays inactive while the fields below are filled in, and is switched on once the
    // coordinator and every component it uses are wired together.
    world->SetSceneActive(false);
    Object& player = world->CreateObject("Player");
    label = &world->CreateObject("MoneyText").Add<TextLabel>();
    wallet = &player.Add<Wallet>();
    wallet->startMoney = startMoney;
    wallet->moneyText = label;
    move = &player.Add<PlayerMove>();
    move->speed = kSceneSpeed;
    Object& panel = world->CreateObject("UpgradePanel");
    heroSpeedLevel = &world->CreateObject("HeroSpeedLevel").Add<TextLabel>();
    heroSpeed = &panel.Add<UpgradeHeroSpeed>();
    // The first purchase, from level 1 to 2, costs the entry at index 1: 500 - 100 leaves the 400
    // that the purchase test expects. The next one costs 200.
    heroSpeed->money = {0, 100, 200};
    heroSpeed->maxLevel = 3;
    heroSpeed->countSpeed = kSpeedStep;
    heroSpeed->playerMove = move;
    heroSpeed->wallet = wallet;
    heroSpeed->levelText = heroSpeedLevel;
    heroStack = &panel.Add<UpgradeHeroStack>();
    robotSpeed = &panel.Add<UpgradeRobotSpeed>();
    robotStack = &panel.Add<UpgradeRobotStack>();
    // A top of 6 leaves room for the levels the tests load into these tracks: 3, 4 and 5 in the
    // round trip, and 6 exactly at the limit in the table of damaged tracks.
    for (UpgradeTrack* track : std::initializer_list<UpgradeTrack*>{heroStack, robotSpeed, robotStack})
      track->maxLevel = 6;
    buyRobot = &world->CreateObject("BuyRobot").Add<BuyRobot>();
    buyRobot->money = {100, 200, 300, 400};
    secondQueue = &world->CreateObject("SecondQueue");
    // Starts switched off, so finding it active after a restart proves that loading the queue
    // level opened it.
    secondQueue->SetActive(false);
    buyQueue = &world->CreateObject("BuyQueue").Add<BuyQueue>();
    buyQueue->money = 250;
    buyQueue->queueObj = secondQueue;
    save = &world->CreateObject("SaveLoad").Add<PlayerDataSaveLoad>();
    heroSpeed->saveLoad = save;
    save->buyRobot = buyRobot;
    save->buyQueue = buyQueue;
    save->upgradeHeroSpeed = heroSpeed;
    save->upgradeHeroStack = heroStack;
    save->upgradeRobotSpeed = robotSpeed;
    save->upgradeRobotStack = robotStack;
    save->wallet = wallet;
    world->SetSceneActive(true);
    // Without this frame the constructor would return before the load, and the checks would see
    // the scene's values instead of the saved ones.
    world->Frame(1.0f / 60);  // before the first frame: the coordinator loads
  }
  DataFolder& GetDataFolder() { return world->GetDataFolder(); }
  const Log& GetLog() { return world->GetLog(); }
};

struct SaveTest : ::testing::Test {
  // GoogleTest builds a new fixture object for each test, so each test gets its own folder and no
  // save leaks into the next one.
  std::string dir = DataFolder::MakeTemporary();
};

TEST_F(SaveTest, FirstStartHasNoFileKeepsStartValuesAndLogsNothing) {
  GameRun run(dir);
  EXPECT_EQ(run.wallet->MoneyValue(), 500);
  EXPECT_FALSE(run.GetDataFolder().Exists(BinarySavingSystem::kFileName));
  EXPECT_FALSE(run.GetLog().Contains("Save file not found")) << "start-up only loads when the file exists";
}

TEST_F(SaveTest, MoneySavedIsRestoredAtTheNextStartWithItsLabel) {
  {
    // The inner scope destroys the first run before the second starts, so the restored money can
    // come from the folder alone.
    GameRun run(dir);
    // Tops the starting 500 up to exactly 12345, which the label shortens to 12.3K.
    run.wallet->AddMoney(12345 - 500);
    run.save->SaveGame();
  }
  GameRun again(dir);
  EXPECT_EQ(again.wallet->MoneyValue(), 12345);
  EXPECT_EQ(again.label->text, "12.3K");
}

TEST_F(SaveTest, TrackLevelsSavedAreRestoredEachToItsOwnTrack) {
  {
    GameRun run(dir);
    // Four different levels, each within its track's top, so two tracks swapped in saving or
    // loading would show up as a mismatch.
    run.heroSpeed->LoadUpgrade(2);
    run.heroStack->LoadUpgrade(3);
    run.robotSpeed->LoadUpgrade(4);
    run.robotStack->LoadUpgrade(5);
    run.save->SaveGame();
  }
  GameRun again(dir);
  EXPECT_EQ(again.heroSpeed->Level(), 2);
  EXPECT_EQ(again.heroStack->Level(), 3);
  EXPECT_EQ(again.robotSpeed->Level(), 4);
  EXPECT_EQ(again.robotStack->Level(), 5);
}

TEST_F(SaveTest, AHeroSpeedLevelBoughtIsPaidForAndFasterAfterARestart) {
  {
    GameRun run(dir);
    // The test never calls SaveGame itself; the restart below still has to find level 2 and 400
    // left, so a purchase must reach the file without that call.
    run.heroSpeed->BuyUpgrade();
    ASSERT_EQ(run.wallet->MoneyValue(), 400);
  }
  GameRun again(dir);
  EXPECT_EQ(again.wallet->MoneyValue(), 400);
  EXPECT_EQ(again.label->text, "400");
  EXPECT_EQ(again.heroSpeed->Level(), 2);
  EXPECT_EQ(again.heroSpeedLevel->text, "lvl 2");
  // The record carries the level and no speed. Each run begins at 3.5 again and loading adds the
  // step for level 2, giving 4.0; applying the step twice would give 4.5.
  EXPECT_FLOAT_EQ(again.move->speed, kSceneSpeed + kSpeedStep) << "the scene speed and one increment";

  // A level that cannot be paid for is not bought and not saved.
  again.wallet->LoadSave(199);
  // Level 3 costs 200, so 199 is one short. The third run finds 400 and not 199, which shows that
  // the refused purchase wrote nothing.
  again.heroSpeed->BuyUpgrade();
  GameRun third(dir);
  EXPECT_EQ(third.wallet->MoneyValue(), 400);
  EXPECT_EQ(third.heroSpeed->Level(), 2);
  EXPECT_FLOAT_EQ(third.move->speed, kSceneSpeed + kSpeedStep);
}

TEST_F(SaveTest, StationLevelsSavedAreRestoredThroughTheirLoad) {
  {
    GameRun run(dir);
    run.buyRobot->Load(2);
    run.buyQueue->Load(1);
    run.save->SaveGame();
  }
  // Decoding the file before the restart separates the two directions: a failure here lies in
  // saving, a failure further down lies in loading.
  const auto data = BinarySavingSystem::Decode(*DataFolder(dir).Read(BinarySavingSystem::kFileName));
  ASSERT_TRUE(data);
  EXPECT_EQ(data->levelRobot, 2);
  EXPECT_EQ(data->levelQueue, 1);
  GameRun again(dir);
  EXPECT_EQ(again.buyRobot->Level(), 2);
  EXPECT_EQ(again.buyQueue->Level(), 1);
  EXPECT_TRUE(again.secondQueue->ActiveSelf()) << "the second queue is open again";
}

TEST_F(SaveTest, ComponentsNotInTheSceneSaveTheirStartLevelsAndTakeNothing) {
  {
    GameRun run(dir);
    run.heroSpeed->LoadUpgrade(3);
    // Detaches the track after it has reached level 3. The save must then write the start level 1
    // for it, not the 3 held by a component the coordinator no longer knows.
    run.save->upgradeHeroSpeed = nullptr;
    run.save->SaveGame();
  }
  const auto data = BinarySavingSystem::Decode(*DataFolder(dir).Read(BinarySavingSystem::kFileName));
  ASSERT_TRUE(data);
  EXPECT_EQ(data->levelUpgradeHeroSpeed, 1);
  EXPECT_EQ(data->money, 500);
}

TEST_F(SaveTest, LoadGameWithoutAFileLogsThePathAndAppliesNothing) {
  GameRun run(dir);
  // Moves the wallet off its start value, so 507 proves that the failed load neither reset the
  // money to 500 nor applied an empty record.
  run.wallet->AddMoney(7);
  // Called directly, LoadGame reports the missing file, whereas start-up checks for the file first
  // and stays silent.
  run.save->LoadGame();
  EXPECT_EQ(run.wallet->MoneyValue(), 507);
  EXPECT_TRUE(run.GetLog().Contains("Save file not found in " + run.GetDataFolder().PathOf("game.QOR")));
}

TEST_F(SaveTest, DamagedFilesApplyNothingAndAreKeptBesideUntilTheNextSave) {
  // An empty file, one cut off seven letters into the class name, a complete one with a byte after
  // its end, and plain text that is not in the format at all.
  for (const std::string& bytes : {std::string(), FixtureBytes().substr(0, 100), FixtureBytes() + "x",
                                   std::string("PlayerData money=400\n")}) {
    {
      DataFolder folder(dir);
      // The passes share one folder, so the copy from the previous pass is removed; otherwise it
      // would still be there when this pass looks for its own.
      folder.Delete(BinarySavingSystem::kDamagedName);
      ASSERT_TRUE(folder.Write(BinarySavingSystem::kFileName, bytes));
    }
    GameRun run(dir);
    EXPECT_EQ(run.wallet->MoneyValue(), 500) << "scene start value";
    EXPECT_TRUE(run.GetLog().Contains("is not a saved game")) << bytes.size() << " bytes";
    EXPECT_EQ(run.GetDataFolder().Read(BinarySavingSystem::kFileName), bytes)
        << "the file itself is untouched";
    EXPECT_EQ(run.GetDataFolder().Read(BinarySavingSystem::kDamagedName), bytes) << "and a copy kept beside";
    run.save->SaveGame();
    EXPECT_EQ(run.GetDataFolder().Read(BinarySavingSystem::kDamagedName), bytes)
        << "the copy survives the next save";
    // The save has replaced the damaged bytes with a record that decodes, while the copy beside it
    // keeps the old ones.
    EXPECT_TRUE(BinarySavingSystem::Decode(*run.GetDataFolder().Read(BinarySavingSystem::kFileName)));
  }
}

TEST_F(SaveTest, ATrackAtLevelZeroIsALevelOneAndOneBeyondItsTopIsDamageOfThatTrack) {
  // 0: a .NET writer that never set the tracks (refused as damaged before).
  // Beyond the top (3 for the hero speed): that track starts at level 1,
  // the rest of the save is restored, the file is kept aside.
  struct Case {
    PlayerData saved;
    int heroSpeed, heroStack;
    // True when the level must be reported in the log and the file copied aside; a level of 0 is
    // accepted without either.
    bool damaged;
  };
  const Case cases[] = {
      {{.levelUpgradeHeroSpeed = 0, .levelUpgradeHeroStack = 0, .money = 77}, 1, 1, false},
      {{.levelUpgradeHeroSpeed = 4, .levelUpgradeHeroStack = 2, .money = 77}, 1, 2, true},
      {{.levelUpgradeHeroSpeed = 1000, .levelUpgradeHeroStack = 6, .money = 77}, 1, 6, true},
  };
  for (const Case& c : cases) {
    const std::string bytes = BinarySavingSystem::Encode(c.saved);
    ASSERT_TRUE(DataFolder(dir).Write(BinarySavingSystem::kFileName, bytes));
    // Clears the copy left by the row before. Without this the third row would pass on the second
    // row's copy even if it made none itself.
    DataFolder(dir).Delete(BinarySavingSystem::kDamagedName);
    GameRun run(dir);
    const std::string name = std::to_string(c.saved.levelUpgradeHeroSpeed);
    EXPECT_EQ(run.wallet->MoneyValue(), 77) << name;
    EXPECT_EQ(run.heroSpeed->Level(), c.heroSpeed) << name;
    // An exact comparison is enough because level 1 adds no step, so the speed is still the value
    // the scene assigned.
    EXPECT_EQ(run.move->speed, kSceneSpeed) << name << ": no increment applied";
    EXPECT_EQ(run.heroStack->Level(), c.heroStack) << name;
    EXPECT_EQ(run.GetLog().Contains("is outside 1..3; this track starts at level 1"), c.damaged) << name;
    EXPECT_EQ(run.GetDataFolder().Read(BinarySavingSystem::kDamagedName).has_value(), c.damaged) << name;
  }
}

TEST_F(SaveTest, AWellFormedRecordWithLevelsNoGameReachesAppliesNothing) {
  // Each record encodes properly but holds a level that makes the whole load fail. This differs
  // from a hero speed of 4, which costs that one track its level and keeps the money.
  for (const PlayerData& bad : {PlayerData{.levelUpgradeHeroSpeed = -1}, PlayerData{.levelRobot = -1},
                                PlayerData{.levelRobot = 2000000000}, PlayerData{.levelQueue = 2}}) {
    const std::string bytes = BinarySavingSystem::Encode(bad);
    ASSERT_TRUE(DataFolder(dir).Write(BinarySavingSystem::kFileName, bytes));
    GameRun run(dir);
    EXPECT_EQ(run.wallet->MoneyValue(), 500);
    EXPECT_EQ(run.heroSpeed->Level(), 1);
    EXPECT_TRUE(run.GetLog().Contains("outside"));
    // No copy is deleted between passes: the four records encode to different bytes, so an older
    // copy could not match this one.
    EXPECT_EQ(run.GetDataFolder().Read(BinarySavingSystem::kDamagedName), bytes);
  }
}

TEST_F(SaveTest, AFileTooLargeToBeASaveIsMovedAsideUnread) {
  {
    DataFolder folder(dir);
    // One byte over the limit. The log must say the file cannot be read, not that it is no saved
    // game, because the size is refused before any decoding.
    ASSERT_TRUE(
        folder.Write(BinarySavingSystem::kFileName, std::string(BinarySavingSystem::kMaxFileSize + 1, 'x')));
  }
  GameRun run(dir);
  EXPECT_EQ(run.wallet->MoneyValue(), 500);
  EXPECT_TRUE(run.GetLog().Contains("cannot be read"));
  EXPECT_EQ(run.GetDataFolder().Read(BinarySavingSystem::kDamagedName)->size(),
            BinarySavingSystem::kMaxFileSize + 1);
}

TEST_F(SaveTest, TheHandWrittenFileLoads) {
  {
    DataFolder folder(dir);
    // These bytes do not come from Encode, so a mistake that Encode and Decode share, which a
    // round trip would hide, shows up here.
    ASSERT_TRUE(folder.Write(BinarySavingSystem::kFileName, FixtureBytes()));
  }
  GameRun run(dir);
  EXPECT_EQ(run.wallet->MoneyValue(), 12345);
  EXPECT_EQ(run.label->text, "12.3K");
  EXPECT_EQ(run.heroSpeed->Level(), 2);
  EXPECT_EQ(run.heroStack->Level(), 3);
  EXPECT_EQ(run.robotSpeed->Level(), 1);
  EXPECT_EQ(run.robotStack->Level(), 4);
}

TEST_F(SaveTest, DeleteSaveRemovesOnlyTheFile) {
  GameRun run(dir);
  // These two values live in the stored settings, outside the save record, so deleting the save
  // must leave them alone.
  run.world->GetStoredSettings().Set("Tutorial", 3);
  run.world->GetStoredSettings().Set("Rack_RackRed", 2);
  run.save->SaveGame();
  run.save->DeleteSave();
  EXPECT_FALSE(run.GetDataFolder().Exists(BinarySavingSystem::kFileName));
  run.save->DeleteSave();  // nothing left to delete: no harm
  // The first run is still alive here, so the settings have to be available to a new run without
  // waiting for the old one to close.
  GameRun again(dir);
  EXPECT_EQ(again.world->GetStoredSettings().Get("Tutorial"), 3);
  EXPECT_EQ(again.world->GetStoredSettings().Get("Rack_RackRed"), 2);
  EXPECT_EQ(again.wallet->MoneyValue(), 500);
}

}  // namespace
}  // namespace sr
