#include "persistence/player_data_save_load.h"

#include "persistence/binary_saving_system.h"
#include "persistence/player_data.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace sr {

SR_COMPONENT(PlayerDataSaveLoad) {
  type.Field("wallet", &PlayerDataSaveLoad::wallet)
      .Operation("SaveGame", &PlayerDataSaveLoad::SaveGame)
      .Operation("LoadGame", &PlayerDataSaveLoad::LoadGame)
      .Operation("DeleteSave", &PlayerDataSaveLoad::DeleteSave);
}

void PlayerDataSaveLoad::OnStart() {
  if (GetWorld().Data().Exists(BinarySavingSystem::kFileName)) LoadGame();
}

void PlayerDataSaveLoad::SaveGame() {
  World& world = GetWorld();
  BinarySavingSystem::SavePlayer(world.Data(), world.GetLog(), Collect());
}

void PlayerDataSaveLoad::LoadGame() {
  World& world = GetWorld();
  if (const std::optional<PlayerData> data = BinarySavingSystem::LoadPlayer(world.Data(), world.GetLog()))
    Apply(*data);
}

void PlayerDataSaveLoad::DeleteSave() {
  DataFolder& data = GetWorld().Data();
  if (data.Exists(BinarySavingSystem::kFileName)) data.Delete(BinarySavingSystem::kFileName);
}

PlayerData PlayerDataSaveLoad::Collect() const {
  PlayerData data;
  if (const Wallet* w = wallet.Get()) data.money = w->MoneyValue();
  return data;
}

void PlayerDataSaveLoad::Apply(const PlayerData& data) {
  if (Wallet* w = wallet.Get()) w->LoadSave(data.money);
}

}  // namespace sr
