#pragma once
// UpgradeRack: a rack's upgrade station, selling the rack's next shelf. The
// price of going up from level n is `money` at index n - 1. The rack hands
// its level over (SetLevel), switches the station on and off, and listens
// to Upgrade, which the station raises once per completed purchase. The
// station does not save: the rack stores its new level itself.
//
//   station.SetLevel(rack.levelRack);          // the label shows the next
//   shelf's price station.Upgrade.Add<&Rack::Upgrade>(&rack);
#include <optional>
#include <vector>

#include "economy/purchase_station.h"
#include "platform/event.h"

namespace sr {

class UpgradeRack : public ComponentOf<UpgradeRack, PurchaseStation> {
public:
  // --- fields the scene sets ---
  std::vector<int> money; // entry 0: from level 1 to level 2

  // --- public state ---
  int LevelRack() const {
    return _levelRack;
  } // the rack's level; 0 until it is handed over
  std::optional<int> CurrentPrice() const override {
    return PriceAt(money, _levelRack - 1);
  }

  // --- events ---
  Event<UpgradeRack> Upgrade; // once per completed purchase

  // --- operations ---
  // Takes the rack's current level and shows the price of its next shelf.
  void SetLevel(int level);

protected:
  void OnStart() override;
  void Complete(Wallet &wallet, int price) override;

private:
  int _levelRack = 0;
};

} // namespace sr
