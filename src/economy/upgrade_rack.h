#pragma once
// UpgradeRack: a rack's upgrade station, selling the rack's next shelf. The
// price of going up from level n is `money` at index n - 1. The rack hands
// its level over (SetLevel), switches the station on and off, and listens
// to Upgrade, which the station raises once per completed purchase. The
// rack stores its new level itself; the station then saves the game, so the
// money the shelf cost stays spent after a restart.
//
//   station.SetLevel(rack.levelRack);   // the label shows the next shelf's price
//   station.Upgrade.Add<&Rack::Upgrade>(&rack);
#include <optional>
#include <vector>

#include "economy/purchase_station.h"
#include "persistence/player_data_save_load.h"
#include "platform/event.h"
#include "platform/ref.h"

namespace sr {

class UpgradeRack : public ComponentOf<UpgradeRack, PurchaseStation> {
 public:
  // --- fields the scene sets ---
  std::vector<int> money;            // entry 0: from level 1 to level 2
  Ref<PlayerDataSaveLoad> saveLoad;  // saves after each purchase

  // --- public state ---
  int LevelRack() const { return _levelRack; }  // the rack's level; 0 until it is handed over
  std::optional<int> CurrentPrice() const override { return PriceAt(money, _levelRack - 1); }

  // --- events ---
  Event<UpgradeRack> Upgrade;  // once per completed purchase

  // --- operations ---
  // Takes the rack's current level and shows the price of its next shelf.
  void SetLevel(int level);

 protected:
  void OnStart() override;
  void Complete(Wallet &wallet, int price) override;

 private:
  int _levelRack = 0;
};

}  // namespace sr
