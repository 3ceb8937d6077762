/*
 * Builds a complete upgrade scene in code and lets a test drive it one frame at a time. The
 * constructor creates and wires everything while the scene is switched off, Start() sets the money
 * and switches it on, and then Enter() and Leave() move the player in and out of the zone, so
 * Start() has to come before them. The components refer to each other through plain pointers,
 * which fixes the build order: wallet and save coordinator first, then the tracks that use them,
 * then the coordinator's links back to the tracks.
 */
#pragma once
// A small shop for the upgrades: the player (wallet with its label,
// PlayerMove, PlayerStackBox, a collider), the robot manager with two
// robots that start switched off, the save coordinator over a fresh data
// folder, the four tracks with their labels, and the upgrade zone with its
// panel and two robot entries (image + button). The player walks into the
// zone and out again through real trigger pairs (Enter(), Leave()).
// Fixtures derive from ::testing::Test and this; a test may also make a
// second shop over the same data folder (a restart).
#include <functional>
#include <string>
#include <vector>

#include "economy/upgrade_hero_speed.h"
#include "economy/upgrade_hero_stack.h"
#include "economy/upgrade_panel.h"
#include "economy/upgrade_robot_speed.h"
#include "economy/upgrade_robot_stack.h"
#include "economy/wallet.h"
#include "goods/player_stack_box.h"
#include "persistence/binary_saving_system.h"
#include "persistence/player_data_save_load.h"
#include "platform/box_collider.h"
#include "platform/button.h"
#include "platform/data_folder.h"
#include "platform/image.h"
#include "platform/nav_agent.h"
#include "platform/rigid_body.h"
#include "platform/text_label.h"
#include "platform/world.h"
#include "player/player_move.h"
#include "robots/rabot_manager.h"
#include "robots/robot.h"
#include "support/clock.h"

namespace sr::testing {

class UpgradeShop {
 public:
  // Starting place, well outside the zone's volume, so the first frame does not begin with the
  // player inside it.
  const Vec3 kAway{0, 0, -20};
  const Vec3 kZone{5, 0, 5};
  // Starting values that the constructor writes into the components; a test can measure the effect
  // of an upgrade against them.
  static constexpr float kPlayerSpeed = 3.5f;
  static constexpr int kPlayerCapacity = 5;
  static constexpr float kRobotSpeed = 2.5f;
  static constexpr int kRobotCapacity = 2;

  // The default argument is evaluated at each call, so each shop made without a folder asks for a
  // temporary one of its own. Passing the dataDir of an earlier shop gives the restart case.
  explicit UpgradeShop(std::string dir = DataFolder::MakeTemporary())
      : dataDir(std::move(dir)), world(WorldSettings{.dataDir = dataDir}) {
    // Off until Start(), because the components below are added first and get their fields and
    // links afterwards.
    world.SetSceneActive(false);
    player = &world.CreateObject("Player");
    player->SetPosition(kAway);
    player->Add<RigidBody>().isKinematic = true;
    player->Add<BoxCollider>().size = {0.6f, 1.0f, 0.6f};
    move = &player->Add<PlayerMove>();
    move->speed = kPlayerSpeed;
    stack = &player->Add<PlayerStackBox>();
    stack->maxQuantity = kPlayerCapacity;
    moneyLabel = &world.CreateObject("Money").Add<TextLabel>();
    wallet = &player->Add<Wallet>();
    wallet->moneyText = moneyLabel;

    Object& robotsParent = world.CreateObject("Robots");
    for (const char* name : {"Robot1", "Robot2"}) {
      Object& r = world.CreateObject(name, &robotsParent);
      r.Add<NavAgent>();
      robots.push_back(&r.Add<Robot>());
      r.SetActive(false);
    }
    manager = &world.CreateObject("RabotManager").Add<RabotManager>();
    // Same order as robots, so index 0 is Robot1 in both lists.
    for (Robot* r : robots) manager->robots.push_back(r);
    manager->speed = kRobotSpeed;
    manager->maxStack = kRobotCapacity;

    // Created before the tracks because Track() copies this pointer into each of them; the links
    // from the coordinator to the tracks can only follow once the tracks exist.
    save = &world.CreateObject("SaveLoad").Add<PlayerDataSaveLoad>();
    save->wallet = wallet;

    Object& tracksObject = world.CreateObject("Upgrades");
    // Each price list has as many entries as its maxLevel (five for the hero tracks, four for the
    // robot tracks) and holds 0 at index 0. Keep list and maxLevel in step when changing either.
    heroSpeed = &Track<UpgradeHeroSpeed>(tracksObject, "HeroSpeed", {0, 60, 120, 250, 500}, 5);
    heroSpeed->countSpeed = 0.5f;
    heroSpeed->playerMove = move;
    heroStack = &Track<UpgradeHeroStack>(tracksObject, "HeroStack", {0, 80, 160, 320, 640}, 5);
    heroStack->countQuantity = 2;
    heroStack->playerStackBox = stack;
    robotSpeed = &Track<UpgradeRobotSpeed>(tracksObject, "RobotSpeed", {0, 150, 300, 600}, 4);
    robotSpeed->countSpeed = 0.5f;
    robotSpeed->rabotManager = manager;
    robotStack = &Track<UpgradeRobotStack>(tracksObject, "RobotStack", {0, 200, 400, 800}, 4);
    robotStack->countStack = 1;
    robotStack->rabotManager = manager;
    save->upgradeHeroSpeed = heroSpeed;
    save->upgradeHeroStack = heroStack;
    save->upgradeRobotSpeed = robotSpeed;
    save->upgradeRobotStack = robotStack;

    zone = &world.CreateObject("UpgradeZone");
    zone->SetPosition(kZone);
    auto& volume = zone->Add<BoxCollider>();
    volume.isTrigger = true;
    volume.size = {2, 2, 2};
    upgradePanel = &zone->Add<UpgradePanel>();
    panelObject = &world.CreateObject("Panel");
    // The panel starts switched off, and the rows created under it below are hidden with it.
    panelObject->SetActive(false);
    upgradePanel->panel = panelObject;
    upgradePanel->playerMove = move;
    upgradePanel->rabotManager = manager;
    for (const char* name : {"RobotSpeedRow", "RobotStackRow"}) {
      Object& row = world.CreateObject(name, panelObject);
      robotImages.push_back(&row.Add<Image>());
      robotButtons.push_back(&row.Add<Button>());
      // The panel component gets the same Image pointers that tests read through robotImages, in
      // the order speed row, stack row.
      upgradePanel->robotPanels.push_back(robotImages.back());
    }
  }

  // Switches the scene on and runs the first frame (the coordinator loads).
  void Start(int startMoney = 0) {
    // Has to be set before the scene comes on, so that the wallet already holds it when its first
    // frame runs.
    wallet->startMoney = startMoney;
    world.SetSceneActive(true);
    world.Frame(kStep);
  }

  // Fills in what the four kinds of track share; T must have these fields. The wallet and save
  // members must be set before the call, as their values are copied here. The step per level and
  // the upgraded component differ by kind and are left to the caller.
  template <class T>
  T& Track(Object& parent, const char* name, std::vector<int> prices, int maxLevel) {
    Object& o = world.CreateObject(name, &parent);
    auto& track = o.Add<T>();
    track.money = std::move(prices);
    track.maxLevel = maxLevel;
    track.wallet = wallet;
    track.saveLoad = save;
    track.levelText = &world.CreateObject("Level", &o).Add<TextLabel>();
    track.moneyText = &world.CreateObject("Price", &o).Add<TextLabel>();
    return track;
  }

  // Fixed order, the same in which the constructor makes them, so a test can pair an index with a
  // kind.
  std::vector<UpgradeTrack*> Tracks() const { return {heroSpeed, heroStack, robotSpeed, robotStack}; }

  // Puts the player at the centre of the zone without crossing the space between; the single frame
  // is what lets physics notice the overlap.
  void Enter() {
    player->SetPosition(kZone);
    world.Frame(kStep);
  }
  void Leave() {
    player->SetPosition(kAway);
    world.Frame(kStep);
  }
  // Tells only that a save file exists, not what it holds. In a shop made over a used folder it
  // can be true before this shop has saved.
  bool Saved() { return world.GetDataFolder().Exists(BinarySavingSystem::kFileName); }

  // Must stay declared before world: members are initialised in declaration order, and the world's
  // settings are built from this string.
  std::string dataDir;
  World world;
  Object* player = nullptr;
  PlayerMove* move = nullptr;
  PlayerStackBox* stack = nullptr;
  Wallet* wallet = nullptr;
  TextLabel* moneyLabel = nullptr;
  std::vector<Robot*> robots;
  RabotManager* manager = nullptr;
  PlayerDataSaveLoad* save = nullptr;
  UpgradeHeroSpeed* heroSpeed = nullptr;
  UpgradeHeroStack* heroStack = nullptr;
  UpgradeRobotSpeed* robotSpeed = nullptr;
  UpgradeRobotStack* robotStack = nullptr;
  Object* zone = nullptr;
  UpgradePanel* upgradePanel = nullptr;
  Object* panelObject = nullptr;
  std::vector<Image*> robotImages;
  std::vector<Button*> robotButtons;
};

}  // namespace sr::testing
