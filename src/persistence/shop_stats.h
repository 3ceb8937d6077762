#pragma once
// ShopStats: how long this save has been played and what the shop has done
// in it — customers served, boxes sold, money earned — for the shop's
// finale card. It only counts: it listens to the player's hand-overs and the
// queues moving up, watches the wallet rise, and changes nothing it watches.
//
// The counts live in stored settings of their own ("Stats.PlaySeconds",
// "Stats.CustomersServed", "Stats.BoxesSold", "Stats.MoneyEarned"), read
// before the first frame (absent: 0, so an older save starts from zero) and
// written whenever the wallet's amount changes, which is when the game
// saves (every cash collection and purchase), in one write of the settings
// file. A stored value that is not in 0..kMost is damage of that key
// (StoredSettings::GetWithin): logged, kept aside, and counted from zero;
// nothing else is touched.
//
//   stats.PlaySeconds();      // this save's seconds of play, this session's included
//   stats.Write();            // now, e.g. when the finale shows
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace sr {

class PlayerStackBox;
class VisitorsManager;
class Wallet;

class ShopStats : public ComponentOf<ShopStats> {
 public:
  static constexpr const char* kPlaySecondsKey = "Stats.PlaySeconds";
  static constexpr const char* kCustomersKey = "Stats.CustomersServed";
  static constexpr const char* kBoxesKey = "Stats.BoxesSold";
  static constexpr const char* kMoneyKey = "Stats.MoneyEarned";
  static constexpr int kMost = 1'000'000'000;  // the largest count a stored value may hold

  // --- fields the scene sets ---
  Ref<Wallet> wallet;                        // money earned: every rise of its amount
  Ref<PlayerStackBox> playerStack;           // boxes sold: every box handed to a customer
  std::vector<Ref<VisitorsManager>> queues;  // customers served: every move up of a queue

  // --- public state ---
  double PlaySeconds() const { return _playSeconds; }
  int CustomersServed() const { return _customersServed; }
  int BoxesSold() const { return _boxesSold; }
  int MoneyEarned() const { return _moneyEarned; }

  // --- operations ---
  // Stores the counts now.
  void Write();
  // Starting over: the stored counts deleted, the counts from zero.
  void DeleteSave();

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

 private:
  void BoxSold();
  void CustomerServed();
  int ReadStored(const char* key) const;

  double _playSeconds = 0.0;
  int _customersServed = 0;
  int _boxesSold = 0;
  int _moneyEarned = 0;
  int _lastMoney = 0;
  bool _moneySeen = false;
};

}  // namespace sr
