/*
 * Counts robot purchases and announces them through Buy, leaving the robots themselves to the
 * subscribers. Complete raises the event once for a purchase and Load repeats it for a restored
 * game, so handlers must be subscribed before Load runs.
 */
#include "economy/buy_robot.h"

#include "platform/registry.h"

namespace sr {

SR_COMPONENT(BuyRobot) {
  type.Field("money", &BuyRobot::money, &PurchaseStation::ValidPrices, "a non-empty list of prices from 0 up")
      .Field<Ref<TextLabel>>("moneyText", &BuyRobot::moneyText)
      .Field<float>("waitingTime", &BuyRobot::waitingTime, &PurchaseStation::ValidWaitingTime,
                    "a number of seconds above 0")
      .Field<Ref<Image>>("imageLoading", &BuyRobot::imageLoading)
      .Field("saveLoad", &BuyRobot::saveLoad)
      .State("_isBuy", [](const BuyRobot &s) { return s.IsBuy(); })
      .State("_time", [](const BuyRobot &s) { return s.PayInTime(); })
      .State("_moneyValue", [](const BuyRobot &s) { return s.MoneyShown(); })
      .State("Level", [](const BuyRobot &s) { return s.Level(); });
}

void BuyRobot::OnStart() {
  UpdateFill();
  UpdateText();
}

void BuyRobot::Load(int level) {
  // Set in full before the loop, so with level 3 each of the three raises finds Level() at 3, not
  // 1, 2 and 3.
  _level = level;
  for (int i = 0; i < level; ++i) {
    UpdateText();
    Buy.Raise();
  }
}

void BuyRobot::Complete(Wallet &wallet, int price) {
  wallet.Buy(price);
  // Goes first, so that the save and the Buy handlers see the new count and the label can move on
  // to the next price.
  ++_level;
  if (PlayerDataSaveLoad *save = saveLoad.Get()) save->SaveGame();
  UpdateText();
  Buy.Raise();
}

}  // namespace sr
