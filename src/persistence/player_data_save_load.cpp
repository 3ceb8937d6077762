#include "persistence/player_data_save_load.h"

#include <algorithm>

#include "economy/buy_queue.h"
#include "economy/buy_rack.h"
#include "economy/buy_robot.h"
#include "economy/upgrade_hero_speed.h"
#include "economy/upgrade_hero_stack.h"
#include "economy/upgrade_robot_speed.h"
#include "economy/upgrade_robot_stack.h"
#include "economy/wallet.h"
#include "persistence/binary_saving_system.h"
#include "persistence/player_data.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace sr {

SR_COMPONENT(PlayerDataSaveLoad) {
  type.Field("upgradeHeroSpeed", &PlayerDataSaveLoad::upgradeHeroSpeed)
      .Field("upgradeHeroStack", &PlayerDataSaveLoad::upgradeHeroStack)
      .Field("upgradeRobotSpeed", &PlayerDataSaveLoad::upgradeRobotSpeed)
      .Field("upgradeRobotStack", &PlayerDataSaveLoad::upgradeRobotStack)
      .Field("buyRack", &PlayerDataSaveLoad::buyRack)
      .Field("buyRobot", &PlayerDataSaveLoad::buyRobot)
      .Field("buyQueue", &PlayerDataSaveLoad::buyQueue)
      .Field("wallet", &PlayerDataSaveLoad::wallet)
      .Field("buyQueue2", &PlayerDataSaveLoad::buyQueue2)
      .OmittedWhileEmpty()
      .Operation("SaveGame", &PlayerDataSaveLoad::SaveGame)
      .Operation("LoadGame", &PlayerDataSaveLoad::LoadGame)
      .Operation("DeleteSave", &PlayerDataSaveLoad::DeleteSave);
}

PlayerDataSaveLoad::PlayerDataSaveLoad() = default;
PlayerDataSaveLoad::PlayerDataSaveLoad(const PlayerDataSaveLoad& other) = default;

void PlayerDataSaveLoad::OnStart() {
  // A new game has no file, and LoadPlayer would log that as an error, so the test comes first.
  if (!GetWorld().GetDataFolder().Exists(BinarySavingSystem::kFileName)) return;
  if (Restore()) return;
  // The rack purchase station saw the file and left its start-up to the
  // restore; with nothing restored it starts as in a new game, or no rack
  // could ever be bought.
  if (BuyRack* b = buyRack.Get()) b->Load(0);
}

// The result is dropped: a failed write shows up in the log only, and play goes on.
void PlayerDataSaveLoad::SaveGame() {
  World& world = GetWorld();
  BinarySavingSystem::SavePlayer(world.GetDataFolder(), world.GetLog(), Collect());
}

// Unlike OnStart, a failed load here does not restart the rack station; the game in progress
// simply continues as it was.
void PlayerDataSaveLoad::LoadGame() { Restore(); }

bool PlayerDataSaveLoad::Restore() {
  World& world = GetWorld();
  const std::optional<PlayerData> data = BinarySavingSystem::LoadPlayer(world.GetDataFolder(), world.GetLog(),
                                                                        buyQueue2 ? 2 : 1);
  if (data) Apply(*data);
  return data.has_value();
}

// Removes the save file alone. Progress in the running game stays, and so do the levels that racks
// keep in the stored settings under their own keys.
void PlayerDataSaveLoad::DeleteSave() {
  DataFolder& data = GetWorld().GetDataFolder();
  if (data.Exists(BinarySavingSystem::kFileName)) data.Delete(BinarySavingSystem::kFileName);
}

PlayerData PlayerDataSaveLoad::Collect() const {
  PlayerData data;
  if (const auto* t = upgradeHeroSpeed.Get()) data.levelUpgradeHeroSpeed = t->Level();
  if (const auto* t = upgradeHeroStack.Get()) data.levelUpgradeHeroStack = t->Level();
  if (const auto* t = upgradeRobotSpeed.Get()) data.levelUpgradeRobotSpeed = t->Level();
  if (const auto* t = upgradeRobotStack.Get()) data.levelUpgradeRobotStack = t->Level();
  if (const BuyRack* b = buyRack.Get()) data.levelRack = b->Level();
  if (const BuyRobot* b = buyRobot.Get()) data.levelRobot = b->Level();
  if (const BuyQueue* b = buyQueue.Get()) data.levelQueue = b->Level();
  if (const BuyQueue* b = buyQueue2.Get()) data.levelQueue += b->Level();
  if (const Wallet* w = wallet.Get()) data.money = w->MoneyValue();
  return data;
}

int PlayerDataSaveLoad::TrackLevel(const UpgradeTrack& track, int saved) {
  // A level beyond the track's top would apply increments no game can buy
  // (the shop's tracks end at their price list); it is damage of that track:
  // said, the save kept aside, level 1.
  if (saved >= 1 && saved <= track.maxLevel) return saved;
  World& world = GetWorld();
  DataFolder& folder = world.GetDataFolder();
  const bool kept = folder.KeepCopyAside(BinarySavingSystem::kFileName);
  world.GetLog().Error(
      track.GetObject().Path() + ": the saved level " + std::to_string(saved) + " is outside 1.." +
      std::to_string(track.maxLevel) + "; this track starts at level 1" +
      (kept ? "; the save is kept as " + folder.PathOf(BinarySavingSystem::kDamagedName) : ""));
  return 1;
}

void PlayerDataSaveLoad::Apply(const PlayerData& data) {
  // The robot tracks come before the robots are switched on, so that each
  // robot starts with the restored speed and capacity; the money comes last,
  // after every station has been restored.
  if (auto* t = upgradeHeroSpeed.Get()) t->LoadUpgrade(TrackLevel(*t, data.levelUpgradeHeroSpeed));
  if (auto* t = upgradeHeroStack.Get()) t->LoadUpgrade(TrackLevel(*t, data.levelUpgradeHeroStack));
  if (auto* t = upgradeRobotSpeed.Get()) t->LoadUpgrade(TrackLevel(*t, data.levelUpgradeRobotSpeed));
  if (auto* t = upgradeRobotStack.Get()) t->LoadUpgrade(TrackLevel(*t, data.levelUpgradeRobotStack));
  if (BuyRack* b = buyRack.Get()) b->Load(data.levelRack);
  if (BuyRobot* b = buyRobot.Get()) b->Load(data.levelRobot);
  // With a third queue, levelQueue counts the queues bought: the second
  // opens the third, so 2 means both.
  if (BuyQueue* b = buyQueue.Get()) b->Load(buyQueue2 ? std::min(data.levelQueue, 1) : data.levelQueue);
  if (BuyQueue* b = buyQueue2.Get()) b->Load(data.levelQueue >= 2 ? 1 : 0);
  if (Wallet* w = wallet.Get()) w->LoadSave(data.money);
}

}  // namespace sr
