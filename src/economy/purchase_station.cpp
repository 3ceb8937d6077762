#include "economy/purchase_station.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace sr {

namespace {
constexpr float kWaitBeforePayIn = 0.5f;  // seconds between entering and the first tick
constexpr float kTick = 0.05f;            // progress per tick, and seconds between ticks
}  // namespace

std::optional<int> PurchaseStation::PriceAt(const std::vector<int> &money, int index) {
  if (index < 0 || index >= static_cast<int>(money.size())) return std::nullopt;
  return money[static_cast<size_t>(index)];
}

bool PurchaseStation::ValidPrices(const std::vector<int> &money) {
  return !money.empty() && std::all_of(money.begin(), money.end(), ValidPrice);
}

void PurchaseStation::OnTriggerEnter(Collider &other) {
  Wallet *wallet = other.GetObject().Get<Wallet>();
  if (!wallet) return;
  const std::optional<int> price = CurrentPrice();
  if (!price || wallet->MoneyValue() < *price) return;
  if (!MayStart()) return;
  _isBuy = true;
  StartRoutine(Expectation(Ref<Wallet>(wallet)));
}

void PurchaseStation::OnTriggerLeave(Collider &other) {
  if (other.GetObject().Get<Wallet>()) _isBuy = false;
}

Routine PurchaseStation::Expectation(Ref<Wallet> wallet) {
  co_await WaitSeconds{kWaitBeforePayIn};
  // The price is read again here: a second routine started by leaving and
  // entering again sets the label back to the full price.
  const std::optional<int> price = CurrentPrice();
  const float full = price ? static_cast<float>(*price) : 0.0f;
  _moneyValue = full;
  // In single precision and in this order: ticks is waitingTime / 0.05 up
  // to rounding, and the progress compared with waitingTime is a sum of
  // 0.05s, so 2 s take 41 ticks, not 40.
  const float ticks = ((waitingTime * 100.0f) / kTick) / 100.0f;
  const float share = full / ticks;
  for (;;) {
    // A vanished wallet or price ends the pay-in like leaving does.
    if (!_isBuy || !wallet || !price) {
      _time = 0.0f;
      UpdateFill();
      UpdateText();
      co_await NextFrame{};
      co_return;
    }
    _time += kTick;
    _moneyValue -= share;
    // The last share may drain the label a little below zero; it stops at 0$.
    if (TextLabel *label = moneyText.Get())
      label->text = std::to_string(std::lround(std::max(_moneyValue, 0.0f))) + "$";
    UpdateFill();
    if (_time >= waitingTime) {
      Complete(*wallet, CurrentPrice().value_or(*price));
      _isBuy = false;
    }
    co_await WaitSeconds{kTick};
  }
}

void PurchaseStation::UpdateText() {
  TextLabel *label = moneyText.Get();
  if (!label) return;
  const std::optional<int> price = CurrentPrice();
  label->text = price ? std::to_string(*price) + "$" : std::string();
}

void PurchaseStation::UpdateFill() {
  if (Image *image = imageLoading.Get()) image->SetFillAmount(_time / waitingTime);
}

}  // namespace sr
