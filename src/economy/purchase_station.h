#pragma once
// PurchaseStation: the pay-in that the four purchase stations share (BuyRack,
// UpgradeRack, BuyRobot, BuyQueue); each station adds its price list and
// what a completed purchase does.
//
// The player (a collider carrying a Wallet) walks into the station's trigger
// volume with at least the current price. After 0.5 s the price drains into
// the station tick by tick, one tick every 0.05 s: progress `_time` grows by
// exactly 0.05 per tick, the label counts `_moneyValue` down by one share
// (price / ticks, ticks = ((waitingTime * 100) / 0.05) / 100, all in single
// precision) and the progress image fills to _time / waitingTime. The tick
// on which _time reaches waitingTime completes the purchase: the station
// debits the whole price at once and does its part. 0.05 s later the
// routine's last pass returns the station to idle (empty image, the next
// price on the label).
//
// Rules:
// - The wallet is read only on entering; money arriving while the player
//   stands inside starts nothing. Staying inside after a purchase buys
//   nothing more: the next purchase needs leaving and entering again.
// - Leaving clears `_isBuy`; the routine notices at its next check and
//   returns to idle with nothing taken.
// - Leaving and entering again before that check starts a second routine
//   beside the first; both tick the same progress and the first to reach
//   waitingTime completes the purchase, once.
// - A price list with no entry for the current level shows no price and
//   sells nothing.
//
//   class BuyQueue : public ComponentOf<BuyQueue, PurchaseStation> {
//     std::optional<int> CurrentPrice() const override { return money; }
//     void Complete(Wallet& wallet) override { wallet.Buy(money); ...; }
//   };
#include <optional>
#include <vector>

#include "economy/wallet.h"
#include "platform/collider.h"
#include "platform/component.h"
#include "platform/image.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/text_label.h"

namespace sr {

class PurchaseStation : public Component {
 public:
  // --- fields the scene sets ---
  Ref<TextLabel> moneyText;  // the price label ("250$")
  float waitingTime = 1.0f;  // pay-in progress a purchase needs; positive
  Ref<Image> imageLoading;   // the progress image, filled to _time / waitingTime

  // --- public state ---
  bool IsBuy() const { return _isBuy; }             // a pay-in is under way
  float PayInTime() const { return _time; }         // 0 while idle
  float MoneyShown() const { return _moneyValue; }  // what the label counts down from
  // The price of the next purchase; none when the price list has no entry
  // for the station's level.
  virtual std::optional<int> CurrentPrice() const = 0;

  // The price entry at `index`, none past either end of the list.
  static std::optional<int> PriceAt(const std::vector<int> &money, int index);

  // The shared rules of the scene values: waitingTime is above 0, prices are
  // from 0 up and a price list is not empty.
  static bool ValidWaitingTime(float seconds) { return seconds > 0.0f; }
  static bool ValidPrices(const std::vector<int> &money);
  static bool ValidPrice(int money) { return money >= 0; }

 protected:
  void OnTriggerEnter(Collider &other) override;
  void OnTriggerLeave(Collider &other) override;

  // Whether a player with enough money may start a purchase now.
  virtual bool MayStart() const { return true; }
  // The station's part of a completed purchase, the debit of the price
  // included; `_isBuy` is cleared after it.
  virtual void Complete(Wallet &wallet, int price) = 0;

  // The price label: the current price and "$", or nothing without a price.
  void UpdateText();
  // The progress image: _time / waitingTime.
  void UpdateFill();

 private:
  Routine Expectation(Ref<Wallet> wallet);

  bool _isBuy = false;
  float _time = 0.0f;
  float _moneyValue = 0.0f;
};

}  // namespace sr
