/*
 * Leads a purchase and a restored game to the same end state through ActivateQueue. Complete takes
 * the price, raises the level and saves first, while Load only sets the level and skips the
 * activation when it is 0.
 */
#include "economy/buy_queue.h"

#include "platform/registry.h"
#include "platform/world.h"

namespace sr {

SR_COMPONENT(BuyQueue) {
  type.Field("money", &BuyQueue::money, &PurchaseStation::ValidPrice, "a price from 0 up")
      .Field("queueObj", &BuyQueue::queueObj)
      .Field<Ref<TextLabel>>("moneyText", &BuyQueue::moneyText)
      .Field<float>("waitingTime", &BuyQueue::waitingTime, &PurchaseStation::ValidWaitingTime,
                    "a number of seconds above 0")
      .Field<Ref<Image>>("imageLoading", &BuyQueue::imageLoading)
      .Field("saveLoad", &BuyQueue::saveLoad)
      .State("_isBuy", [](const BuyQueue &s) { return s.IsBuy(); })
      .State("_time", [](const BuyQueue &s) { return s.PayInTime(); })
      .State("_moneyValue", [](const BuyQueue &s) { return s.MoneyShown(); })
      .State("Level", [](const BuyQueue &s) { return s.Level(); });
}

namespace {
constexpr float kShrinkSeconds = 0.3f;
}  // namespace

void BuyQueue::OnStart() {
  UpdateFill();
  UpdateText();
}

void BuyQueue::Load(int level) {
  _level = level;
  if (level != 0) ActivateQueue();
}

void BuyQueue::Complete(Wallet &wallet, int price) {
  wallet.Buy(price);
  // Raised before the save, so that a save reading Level() records the purchase.
  ++_level;
  if (PlayerDataSaveLoad *save = saveLoad.Get()) save->SaveGame();
  ActivateQueue();
}

void BuyQueue::ActivateQueue() {
  if (Object *queue = queueObj.Get()) queue->SetActive(true);
  // The tween outlives this call, so it holds a Ref that it can test, not a bare pointer. The
  // station is switched off only when the shrink ends; doing it at once would hide the animation.
  Ref<Object> station = &GetObject();
  GetWorld().GetTweens().Scale(GetObject(), Vec3{0.0f}, {.duration = kShrinkSeconds, .onComplete = [station] {
                                                           if (station) station->SetActive(false);
                                                         }});
}

}  // namespace sr
