/*
 * Polls the goal tracker each frame until everything is bought, then settles once per run whether
 * the card comes up. The stored setting carries that decision across runs, while _decided ends the
 * polling within one. Showing stamps the game time, fills the labels from the statistics and then
 * switches the card on. Closing hides the card but keeps the stamp, so ShownAt still answers
 * afterwards.
 */
#include "economy/shop_finale.h"

#include <cmath>
#include <string>

#include "economy/money_format.h"
#include "persistence/shop_stats.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/stored_settings.h"
#include "platform/text_label.h"
#include "platform/world.h"
#include "tutorial/next_goal.h"

namespace sr {

SR_COMPONENT(ShopFinale) {
  // The ShownAt state is a plain float, so -1 stands for a card that has not come up in this run.
  type.Field("nextGoal", &ShopFinale::nextGoal)
      .Field("stats", &ShopFinale::stats)
      .Field("card", &ShopFinale::card)
      .Field("timeText", &ShopFinale::timeText)
      .Field("customersText", &ShopFinale::customersText)
      .Field("boxesText", &ShopFinale::boxesText)
      .Field("moneyText", &ShopFinale::moneyText)
      .State("Shown", [](const ShopFinale& f) { return f.Shown(); })
      .State("ShownAt", [](const ShopFinale& f) { return static_cast<float>(f.ShownAt().value_or(-1.0)); })
      .Operation("Close", &ShopFinale::Close)
      .Operation("DeleteSave", &ShopFinale::DeleteSave);
}

bool ShopFinale::Shown() const {
  const Object* c = card.Get();
  // The stamp alone is not enough, since it outlives Close; the card's own switch tells whether it
  // is still up.
  return _shownAt && c && c->ActiveSelf();
}

std::string ShopFinale::PlayTime(double seconds) {
  // Negative seconds count as 0 and a started minute is dropped: 3950 s gives 65 minutes, which
  // reads "1 h 05 min".
  const long long minutes = static_cast<long long>(std::floor(std::max(seconds, 0.0) / 60.0));
  if (minutes < 60) return std::to_string(minutes) + " min";
  const long long m = minutes % 60;
  return std::to_string(minutes / 60) + " h " + (m < 10 ? "0" : "") + std::to_string(m) + " min";
}

void ShopFinale::OnFrame() {
  if (_decided) return;
  const NextGoal* goal = nextGoal.Get();
  if (!goal || !goal->AllBought()) return;
  // Set before the stored value is looked at, so a save that has already had its card also stops
  // the polling.
  _decided = true;
  StoredSettings& settings = GetWorld().GetStoredSettings();
  const int stored = settings.GetWithin(kStoredKey, 0, 1, 0);
  if (stored == 1) return;
  settings.Set(kStoredKey, 1);
  Show();
}

void ShopFinale::Show() {
  _shownAt = GetWorld().Time();
  // Without statistics the labels keep the text they had, and the card still comes up.
  if (ShopStats* s = stats.Get()) {
    s->Write();
    const std::string separator = GetWorld().GetDeviceLocale().decimalSeparator;
    if (TextLabel* t = timeText.Get()) t->text = "Time played: " + PlayTime(s->PlaySeconds());
    if (TextLabel* t = customersText.Get())
      t->text = "Customers served: " + std::to_string(s->CustomersServed());
    if (TextLabel* t = boxesText.Get()) t->text = "Boxes sold: " + std::to_string(s->BoxesSold());
    if (TextLabel* t = moneyText.Get())
      t->text = "Money earned: " + CompactMoney(s->MoneyEarned(), separator);
  }
  if (Object* c = card.Get()) c->SetActive(true);
}

void ShopFinale::DeleteSave() { GetWorld().GetStoredSettings().Delete(kStoredKey); }

void ShopFinale::Close() {
  if (Object* c = card.Get()) c->SetActive(false);
}

}  // namespace sr
