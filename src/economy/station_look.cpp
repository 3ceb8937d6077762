/*
 * Tints a pad image each frame by comparing the wallet's money with the price of the station found
 * on the same object at creation.
 */
#include "economy/station_look.h"

#include "platform/registry.h"

namespace sr {

SR_COMPONENT(StationLook) {
  type.Field("wallet", &StationLook::wallet)
      .Field("pad", &StationLook::pad)
      .Field("affordable", &StationLook::affordable)
      .Field("tooExpensive", &StationLook::tooExpensive)
      .State("Affordable", [](const StationLook &l) { return l.Affordable(); });
}

void StationLook::OnCreate() { _station = Get<PurchaseStation>(); }

bool StationLook::Affordable() const {
  const PurchaseStation *station = _station.Get();
  const Wallet *w = wallet.Get();
  if (!station || !w) return false;
  const std::optional<int> price = station->CurrentPrice();
  // Tests that a price exists, not that it is non-zero, so a price of 0 passes with 0 money.
  return price && w->MoneyValue() >= *price;
}

void StationLook::OnFrame() {
  if (Image *image = pad.Get()) image->colour = Affordable() ? affordable : tooExpensive;
}

}  // namespace sr
