#pragma once
// BuyRobot: the robot purchase station. Each completed purchase raises Buy,
// on which the robot manager switches on the next robot; the robot manager
// also decides when the station is shown. The price of the next robot is
// `money` at index Level (robots bought so far). Every purchase saves.
//
//   buyRobot.Buy.Add<&RabotManager::ActivateRobot>(this);
//   buyRobot.Load(saved.levelRobot);   // raises Buy once per saved robot
#include <optional>
#include <vector>

#include "economy/purchase_station.h"
#include "persistence/player_data_save_load.h"
#include "platform/event.h"
#include "platform/ref.h"

namespace sr {

class BuyRobot : public ComponentOf<BuyRobot, PurchaseStation> {
 public:
  // --- fields the scene sets ---
  std::vector<int> money;            // by robots bought; one entry past the last robot for the label
  Ref<PlayerDataSaveLoad> saveLoad;  // saves after each purchase

  // --- events ---
  Event<BuyRobot> Buy;  // once per completed purchase, and once per saved robot at Load

  // --- public state ---
  int Level() const { return _level; }  // robots bought so far
  std::optional<int> CurrentPrice() const override { return PriceAt(money, _level); }

  // --- operations ---
  // Restores the robots bought in a saved game: Level = level, then Buy is
  // raised `level` times.
  void Load(int level);

 protected:
  void OnStart() override;
  void Complete(Wallet &wallet, int price) override;

 private:
  int _level = 0;
};

}  // namespace sr
