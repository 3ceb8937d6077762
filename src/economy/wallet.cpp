/*
 * Holds one int amount and rewrites the label after each change, be it start money, income, a
 * debit or a loaded save.
 */
#include "economy/wallet.h"

#include <algorithm>
#include <climits>

#include "economy/money_format.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace sr {

SR_COMPONENT(Wallet) {
  type.Field("startMoney", &Wallet::startMoney)
      .Field("moneyText", &Wallet::moneyText)
      .State("MoneyValue", [](const Wallet& w) { return w.MoneyValue(); });
}

void Wallet::OnCreate() {
  _moneyValue = startMoney;
  UpdateText();
}

namespace {
// Callers add or subtract in long long, so the true result arrives here before it is cut: INT_MAX
// plus 1 stays INT_MAX.
int Saturated(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }
}  // namespace

void Wallet::AddMoney(int count) {
  _moneyValue = Saturated(static_cast<long long>(_moneyValue) + count);
  UpdateText();
}

void Wallet::Buy(int count) {
  // Widened before subtracting, so even a count of INT_MIN cannot overflow.
  _moneyValue = Saturated(static_cast<long long>(_moneyValue) - count);
  UpdateText();
}

void Wallet::LoadSave(int count) {
  _moneyValue = count;
  UpdateText();
}

void Wallet::UpdateText() {
  if (TextLabel* label = moneyText.Get())
    label->text = CompactMoney(_moneyValue, GetWorld().GetDeviceLocale().decimalSeparator);
}

}  // namespace sr
