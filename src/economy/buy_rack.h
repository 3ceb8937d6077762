#pragma once
// BuyRack: the rack purchase station. It sells the racks of `racks` one by
// one, in list order, standing at the BuyPoint of the rack for sale next;
// the price of the next rack is `money` at index Level (racks bought so
// far). A purchase switches the rack on with its upgrade station hidden,
// moves the station on to the next rack (a 0.3 s shrink, the move, a 0.3 s
// grow; after the last rack it stays off), raises OnBuy, asks the robot
// manager whether robots are offered now, and saves. From the third
// purchase on every rack shows its upgrade station again; the third and
// the fourth purchase also advance the tutorial.
//
// While the tutorial runs a step other than step 0, entering buys nothing.
// A reference left unset (robot manager, save coordinator, tutorial) means
// that part is not in this scene and is skipped.
//
//   buyRack.OnBuy.Add<&TutorialAction::Complete>(this);
//   buyRack.Load(saved.levelRack);   // the saved racks are on again
#include <optional>
#include <vector>

#include "economy/purchase_station.h"
#include "goods/rack.h"
#include "persistence/player_data_save_load.h"
#include "platform/event.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "robots/rabot_manager.h"
#include "tutorial/tutorial.h"

namespace sr {

class BuyRack : public ComponentOf<BuyRack, PurchaseStation> {
 public:
  // --- fields the scene sets ---
  std::vector<Ref<Rack>> racks;      // the racks for sale, in the order of sale
  std::vector<int> money;            // by racks bought; one entry past the last rack for the label
  Ref<RabotManager> rabotManager;    // asked after every rack that comes on
  Ref<PlayerDataSaveLoad> saveLoad;  // saves after each purchase; with a save file, Load restores
  Ref<Tutorial> tutorial;            // gates purchases, advanced by the third and fourth

  // --- public state ---
  int Level() const { return _level; }  // racks bought so far
  std::optional<int> CurrentPrice() const override { return PriceAt(money, _level); }

  // --- events ---
  Event<BuyRack> OnBuy;  // a purchase has switched a rack on

  // --- operations ---
  // Restores a saved game: the first `level` racks are switched on (their
  // upgrade stations hidden, the robot manager asked after each), then the
  // station moves on to the next rack. Raises no OnBuy and leaves the
  // tutorial alone. A level beyond the racks counts as all of them.
  void Load(int level);

 protected:
  // Without a save to restore, the station shows the first rack's price and
  // moves to that rack's BuyPoint.
  void OnCreate() override;
  bool MayStart() const override;
  void Complete(Wallet &wallet, int price) override;

 private:
  // Switches the first inactive rack on.
  void Buy();
  // Moves the station to the rack for sale next, or switches it off after
  // the last; from three racks bought on, shows every rack's upgrade station.
  void CheckRacks();

  int _level = 0;
  // The station's scene scale, taken at its first move: a move that starts
  // while the last one is still running must not take a shrunken scale.
  Vec3 _startScale{1.0f};
  bool _startScaleTaken = false;
};

}  // namespace sr
