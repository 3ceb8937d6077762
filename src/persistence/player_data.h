#pragma once
// PlayerData: the saved progress, one record in the save file "game.QOR".
// The fields are the file's members, in the file's order; their names are
// written into every save and must never change.
//
//   PlayerData data{.levelRack = 2, .money = 400};
//   std::string bytes = BinarySavingSystem::Encode(data);
#include <cstdint>

namespace sr {

struct PlayerData {
  int32_t levelUpgradeHeroSpeed = 1;   // Level of UpgradeHeroSpeed
  int32_t levelUpgradeHeroStack = 1;   // Level of UpgradeHeroStack
  int32_t levelUpgradeRobotSpeed = 1;  // Level of UpgradeRobotSpeed
  int32_t levelUpgradeRobotStack = 1;  // Level of UpgradeRobotStack
  int32_t levelRack = 0;               // Level of BuyRack: racks bought
  int32_t levelRobot = 0;              // Level of BuyRobot: robots bought
  int32_t levelQueue =
      0;              // Level of BuyQueue: 0, or 1 once the second queue is bought (2: a bigger shop's third)
  int32_t money = 0;  // MoneyValue of Wallet

  friend bool operator==(const PlayerData&, const PlayerData&) = default;
};

}  // namespace sr
