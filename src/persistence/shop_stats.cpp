/*
 * Keeps four running totals and stores them when the wallet moves. OnCreate subscribes to the
 * hand-over and queue events, OnStart replaces the totals with the stored ones, and OnFrame adds
 * time and compares the wallet with the amount last seen; a difference triggers Write. Totals stay
 * within 0..kMost, the range ReadStored asks for.
 */
#include "persistence/shop_stats.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "customers/visitors_manager.h"
#include "economy/wallet.h"
#include "goods/player_stack_box.h"
#include "platform/registry.h"
#include "platform/stored_settings.h"
#include "platform/world.h"

namespace sr {

SR_COMPONENT(ShopStats) {
  type.Field("wallet", &ShopStats::wallet)
      .Field("playerStack", &ShopStats::playerStack)
      .Field("queues", &ShopStats::queues)
      .State("PlaySeconds", [](const ShopStats& s) { return static_cast<float>(s.PlaySeconds()); })
      .State("CustomersServed", [](const ShopStats& s) { return s.CustomersServed(); })
      .State("BoxesSold", [](const ShopStats& s) { return s.BoxesSold(); })
      .State("MoneyEarned", [](const ShopStats& s) { return s.MoneyEarned(); })
      .Operation("Write", &ShopStats::Write)
      .Operation("DeleteSave", &ShopStats::DeleteSave);
}

namespace {

// Sums are formed in long long and cut here, so a total at kMost stays there instead of
// overflowing or storing a value outside the range of the next read.
int Capped(long long value) { return static_cast<int>(std::clamp<long long>(value, 0, ShopStats::kMost)); }

}  // namespace

void ShopStats::OnCreate() {
  if (PlayerStackBox* stack = playerStack.Get()) stack->OnDropVisitor.Add<&ShopStats::BoxSold>(this);
  for (const Ref<VisitorsManager>& q : queues)
    if (VisitorsManager* queue = q.Get()) queue->Next.Add<&ShopStats::CustomerServed>(this);
}

int ShopStats::ReadStored(const char* key) const {
  return GetWorld().GetStoredSettings().GetWithin(key, 0, kMost, 0);
}

void ShopStats::OnStart() {
  _playSeconds = ReadStored(kPlaySecondsKey);
  _customersServed = ReadStored(kCustomersKey);
  _boxesSold = ReadStored(kBoxesKey);
  _moneyEarned = ReadStored(kMoneyKey);
}

void ShopStats::OnFrame() {
  _playSeconds = std::min(_playSeconds + GetWorld().FrameDt(), static_cast<double>(kMost));
  const Wallet* purse = wallet.Get();
  // Without a wallet only the play time advances here, and no frame calls Write.
  if (!purse) return;
  const int money = purse->MoneyValue();
  // The first frame takes the amount (a restored save earned nothing now).
  if (!_moneySeen) {
    _moneySeen = true;
    _lastMoney = money;
    return;
  }
  if (money == _lastMoney) return;
  if (money > _lastMoney)
    _moneyEarned = Capped(static_cast<long long>(_moneyEarned) + money - static_cast<long long>(_lastMoney));
  // Updated on a fall too: 400 to 250 earns nothing, and a following 300 adds 50, not 0.
  _lastMoney = money;
  Write();  // the game has just saved
}

void ShopStats::BoxSold() { _boxesSold = Capped(static_cast<long long>(_boxesSold) + 1); }

void ShopStats::CustomerServed() { _customersServed = Capped(static_cast<long long>(_customersServed) + 1); }

// _lastMoney and _moneySeen stay, so the next rise is measured from the amount last seen, not
// taken as a new first frame.
void ShopStats::DeleteSave() {
  StoredSettings& settings = GetWorld().GetStoredSettings();
  for (const char* key : {kPlaySecondsKey, kCustomersKey, kBoxesKey, kMoneyKey}) settings.Delete(key);
  _playSeconds = 0.0;
  _customersServed = _boxesSold = _moneyEarned = 0;
}

void ShopStats::Write() {
  // The fraction of a second is dropped: 12.9 is stored as 12.
  GetWorld().GetStoredSettings().Set(
      std::map<std::string, int>{{kPlaySecondsKey, static_cast<int>(std::floor(_playSeconds))},
                                 {kCustomersKey, _customersServed},
                                 {kBoxesKey, _boxesSold},
                                 {kMoneyKey, _moneyEarned}});
}

}  // namespace sr
