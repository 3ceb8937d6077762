/*
 * Keeps a level and turns it into a price, a purchase and label text, leaving the effect of one
 * level to ApplyIncrement. A purchase and a loaded save both reach the target through that hook.
 * The price colour is recomputed every frame because the wallet's money can change without the
 * track being told.
 */
#include "economy/upgrade_track.h"

#include <string>

#include "platform/registry.h"

namespace sr {

SR_COMPONENT(UpgradeTrack) {
  type.Field("money", &UpgradeTrack::money)
      .Rule(&UpgradeTrack::CheckPrices)
      .Field(
          "maxLevel", &UpgradeTrack::maxLevel, [](int level) { return level >= 1; },
          "a top level of at least 1 (levels start at 1)")
      .Field("wallet", &UpgradeTrack::wallet)
      .Field("levelText", &UpgradeTrack::levelText)
      .Field("moneyText", &UpgradeTrack::moneyText)
      .Field("saveLoad", &UpgradeTrack::saveLoad)
      .Field("unaffordableColour", &UpgradeTrack::unaffordableColour)
      .State("Level", [](const UpgradeTrack& t) { return t.Level(); })
      .Operation("BuyUpgrade", &UpgradeTrack::BuyUpgrade);
}

std::string UpgradeTrack::CheckPrices(const UpgradeTrack& track) {
  // Entries 0 .. maxLevel - 1; a track of one level sells nothing (and a
  // top level below 1 is reported at maxLevel).
  const size_t needed = track.maxLevel > 1 ? static_cast<size_t>(track.maxLevel) : 0;
  // With maxLevel 3 the list needs 3 entries: money[1] and money[2] are prices, money[0] only
  // fills its slot.
  if (track.money.size() >= needed) return "";
  return "a price for every level from 1 to maxLevel - 1 = " + std::to_string(track.maxLevel - 1) +
         ": at least " + std::to_string(needed) + " entries, entry 0 unused (there are " +
         std::to_string(track.money.size()) + ")";
}

// 0 also stands for a level without an entry, so the result alone does not tell a free level from
// an unsold one.
int UpgradeTrack::NextPrice() const {
  if (IsMax() || _level < 0 || static_cast<size_t>(_level) >= money.size()) return 0;
  return money[static_cast<size_t>(_level)];
}

bool UpgradeTrack::CanAfford() const {
  const Wallet* w = wallet.Get();
  // The bound is tested before NextPrice, whose 0 for a missing entry would otherwise pass as
  // affordable. A negative level becomes a huge size_t and fails here too.
  return !IsMax() && w && static_cast<size_t>(_level) < money.size() && w->MoneyValue() >= NextPrice();
}

void UpgradeTrack::OnCreate() {
  // Taken before UpdatePriceLook first overwrites the label's colour; read later, it could be the
  // unaffordable one.
  if (const TextLabel* label = moneyText.Get()) _priceColour = label->colour;
  UpdateText();
  UpdatePriceLook();
}

void UpgradeTrack::OnFrame() { UpdatePriceLook(); }

void UpgradeTrack::BuyUpgrade() {
  // A price list cut short (a scene built in code) buys nothing rather than
  // reading past its end.
  if (IsMax() || static_cast<size_t>(_level) >= money.size()) return;
  Wallet* w = wallet.Get();
  // Read before the level rises, since the same index would then give the following level's price.
  const int price = money[static_cast<size_t>(_level)];
  if (!w || w->MoneyValue() < price) return;
  w->Buy(price);
  ++_level;
  ApplyIncrement();
  UpdateText();
  UpdatePriceLook();
  // Saved last, once the debit, the new level and the increment are all in place.
  if (PlayerDataSaveLoad* save = saveLoad.Get()) save->SaveGame();
}

void UpgradeTrack::LoadUpgrade(int level) {
  _level = level;
  // Level 3 runs l = 2 and 3, two increments; level 1 runs none. They add to what the target
  // holds, so it must still have its scene value.
  for (int l = 2; l <= level; ++l) {
    ApplyIncrement();
    UpdateText();
  }
  UpdatePriceLook();
}

void UpgradeTrack::UpdateText() {
  if (TextLabel* label = levelText.Get()) label->text = "lvl " + std::to_string(_level);
  if (TextLabel* label = moneyText.Get()) {
    if (IsMax()) label->text = "MAX";
    else if (static_cast<size_t>(_level) < money.size())
      label->text = std::to_string(money[static_cast<size_t>(_level)]) + "$";
    else label->text.clear();  // no price in the scene for this level: show none rather than a wrong one
  }
}

void UpgradeTrack::UpdatePriceLook() {
  // CanAfford is false at the top level, so IsMax is tested separately to keep "MAX" in the scene
  // colour.
  if (TextLabel* label = moneyText.Get())
    label->colour = (IsMax() || CanAfford()) ? _priceColour : unaffordableColour;
}

}  // namespace sr
