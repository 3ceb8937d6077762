#pragma once
// Wallet: the player's money, a whole number shown on a screen label in the
// compact form of money_format.h (850, 12.3K) with the device's decimal
// separator (World::Locale), read at each refresh.
//
// It sits on the player character: the purchase stations and the cash pile
// find it on the collider that enters their volume; the upgrade tracks and
// the save coordinator hold a reference. The wallet never refuses: whoever
// spends tests MoneyValue first, and Buy may take the amount below zero.
// Sums stop at the ends of the int range instead of wrapping round.
//
//   wallet.AddMoney(35);                 // the player collected a cash pile
//   if (wallet.MoneyValue() >= price) wallet.Buy(price);
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/text_label.h"

namespace sr {

class Wallet : public ComponentOf<Wallet> {
 public:
  // --- fields the scene sets ---
  int startMoney = 0;        // money at the start of a game without a save
  Ref<TextLabel> moneyText;  // shows the amount

  // --- public state ---
  int MoneyValue() const { return _moneyValue; }

  // --- operations ---
  void AddMoney(int count);  // the cash pile
  void Buy(int count);       // purchase stations and upgrade tracks; no test for enough money
  void LoadSave(int count);  // the saved amount replaces the current one

 protected:
  // Takes the start money (a loaded save overwrites it later).
  void OnCreate() override;

 private:
  void UpdateText();

  int _moneyValue = 0;
};

}  // namespace sr
