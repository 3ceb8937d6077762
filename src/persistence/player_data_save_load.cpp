#include "persistence/player_data_save_load.h"

#include "persistence/binary_saving_system.h"
#include "persistence/player_data.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace sr {

SR_COMPONENT(PlayerDataSaveLoad) {
  type.Field("wallet", &PlayerDataSaveLoad::wallet).Operation("SaveGame", &PlayerDataSaveLoad::SaveGame);
}

void PlayerDataSaveLoad::SaveGame() {
  PlayerData data;
  if (Wallet* w = wallet.Get()) data.money = w->MoneyValue();
  World& world = GetWorld();
  if (!world.Data().Write(kFileName, BinarySavingSystem::Encode(data)))
    world.GetLog().Error("could not write the save file " + world.Data().PathOf(kFileName));
}

}  // namespace sr
