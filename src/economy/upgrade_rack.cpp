/*
 * Sells by a level handed in from outside: SetLevel picks the price, the inherited pay-in ends in
 * Complete, and Complete debits, raises Upgrade and saves, in that order. The station never raises
 * its own level, so the price moves on only when SetLevel is called again.
 */
#include "economy/upgrade_rack.h"

#include "platform/registry.h"

namespace sr {

SR_COMPONENT(UpgradeRack) {
  type.Field("money", &UpgradeRack::money, &PurchaseStation::ValidPrices,
             "a non-empty list of prices from 0 up")
      .Field<Ref<TextLabel>>("moneyText", &UpgradeRack::moneyText)
      .Field<float>("waitingTime", &UpgradeRack::waitingTime, &PurchaseStation::ValidWaitingTime,
                    "a number of seconds above 0")
      .Field<Ref<Image>>("imageLoading", &UpgradeRack::imageLoading)
      .Field("saveLoad", &UpgradeRack::saveLoad)
      .State("_levelRack", [](const UpgradeRack &s) { return s.LevelRack(); })
      .State("_isBuy", [](const UpgradeRack &s) { return s.IsBuy(); })
      .State("_time", [](const UpgradeRack &s) { return s.PayInTime(); })
      .State("_moneyValue", [](const UpgradeRack &s) { return s.MoneyShown(); });
}

void UpgradeRack::OnStart() { UpdateFill(); }

void UpgradeRack::SetLevel(int level) {
  // Set before UpdateText, which looks the price up by it: level 1 shows money[0], and a level
  // without an entry empties the label.
  _levelRack = level;
  UpdateText();
}

void UpgradeRack::Complete(Wallet &wallet, int price) {
  wallet.Buy(price);
  Upgrade.Raise();
  // The rack has stored its new level; the debit goes into the save file
  // now, not with whatever saves next.
  if (PlayerDataSaveLoad *save = saveLoad.Get()) save->SaveGame();
}

}  // namespace sr
