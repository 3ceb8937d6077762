#pragma once
// BuyQueue: the queue purchase station. Its one purchase opens the second
// customer queue (`queueObj`: the spawner, its places and its desk, which
// work as soon as the object is active), saves, and removes the station
// with a 0.3 s shrink.
//
//   buyQueue.Load(saved.levelQueue);   // 1: the second queue is open, the
//   station gone
#include <optional>

#include "economy/purchase_station.h"
#include "persistence/player_data_save_load.h"
#include "platform/ref.h"

namespace sr {

class BuyQueue : public ComponentOf<BuyQueue, PurchaseStation> {
 public:
  // --- fields the scene sets ---
  int money = 0;                     // the price
  Ref<Object> queueObj;              // the second queue, inactive until bought
  Ref<PlayerDataSaveLoad> saveLoad;  // saves at the purchase

  // --- public state ---
  int Level() const { return _level; }  // 0 before the purchase, 1 after
  std::optional<int> CurrentPrice() const override { return money; }

  // --- operations ---
  // Restores a saved game: with a level other than 0 the queue opens and the
  // station goes.
  void Load(int level);

 protected:
  void OnStart() override;
  void Complete(Wallet &wallet, int price) override;

 private:
  void ActivateQueue();

  int _level = 0;
};

}  // namespace sr
