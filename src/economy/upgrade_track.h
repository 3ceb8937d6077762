#pragma once
// UpgradeTrack: what the four upgrade tracks share. A track raises one number
// of one target, level by level: buying a level takes its price from the
// wallet, raises the level, adds the track's increment to the target once,
// refreshes the labels ("lvl 2", "120$" or "MAX") and saves the game. Each
// track (UpgradeHeroSpeed, UpgradeHeroStack, UpgradeRobotSpeed,
// UpgradeRobotStack) adds only its increment, its target and how one
// increment reaches that target.
//
// Rules:
// - Going from level L to L + 1 costs money[L]; entry 0 is never read. The
//   scene must hold a price for every level from 1 to maxLevel - 1; a
//   shorter list is refused when the scene loads.
// - At or above maxLevel, or with less money than the price, BuyUpgrade does
//   nothing: no money taken, nothing saved. Exactly the price is enough.
// - LoadUpgrade(level) sets the level and applies the increment level - 1
//   times, so the target holds its scene value plus (Level - 1) increments.
// - The price label takes `unaffordableColour` while the wallet holds less
//   than the next price (checked every frame), and its scene colour
//   otherwise, "MAX" included.
//
//   // a buy button's onClick: "UI/UpgradePanel/BuyHeroStack" -> "Shop/Upgrades.UpgradeHeroStack.BuyUpgrade"
//   track.BuyUpgrade();
#include <string>
#include <vector>

#include "economy/wallet.h"
#include "persistence/player_data_save_load.h"
#include "platform/color.h"
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/text_label.h"

namespace sr {

class UpgradeTrack : public Component {
 public:
  // --- fields the scene sets ---
  std::vector<int> money;  // money[L] buys level L + 1; entry 0 unused
  int maxLevel = 1;        // no purchase at or above it
  Ref<Wallet> wallet;
  Ref<TextLabel> levelText;  // "lvl 3"
  Ref<TextLabel> moneyText;  // "250$" or "MAX"
  Ref<PlayerDataSaveLoad> saveLoad;
  Color unaffordableColour{1.0f, 0.45f, 0.4f, 1.0f};  // the price while it cannot be paid

  // --- public state ---
  int Level() const { return _level; }
  bool IsMax() const { return _level >= maxLevel; }
  // The price of the next level, or 0 at the top.
  int NextPrice() const;
  bool CanAfford() const;

  // --- operations ---
  void BuyUpgrade();
  // Restores a saved level (the save coordinator, before the first frame).
  void LoadUpgrade(int level);

  // The scene's rule for `money`: what was expected there, "" when it holds.
  static std::string CheckPrices(const UpgradeTrack& track);

 protected:
  // Writes the labels of level 1.
  void OnCreate() override;
  // Keeps the price label's look in step with the wallet.
  void OnFrame() override;

  // Adds the track's increment to its target once.
  virtual void ApplyIncrement() = 0;

 private:
  void UpdateText();
  void UpdatePriceLook();

  int _level = 1;
  Color _priceColour{1.0f, 1.0f, 1.0f, 1.0f};  // the label's scene colour
};

}  // namespace sr
