#pragma once
// StationLook: how a purchase station reads at a glance on a phone. Each
// frame it colours the station's floor pad by whether the player can pay
// the station's current price: `affordable` when the wallet holds at least
// the price, `tooExpensive` when it does not or the station has no price.
// It sits on the station's own object beside the station component.
//
//   {"type": "StationLook", "wallet": "Shop/Player", "pad": "Shop/BuyRack/Pad",
//    "affordable": "#3ddc84", "tooExpensive": "#9e9e9e"}
#include "economy/purchase_station.h"
#include "economy/wallet.h"
#include "platform/color.h"
#include "platform/component.h"
#include "platform/image.h"
#include "platform/ref.h"

namespace sr {

class StationLook : public ComponentOf<StationLook> {
 public:
  // --- fields the scene sets ---
  Ref<Wallet> wallet;  // the player's
  Ref<Image> pad;      // the floor pad that changes colour
  Color affordable{0.24f, 0.86f, 0.52f, 1.0f};
  Color tooExpensive{0.62f, 0.62f, 0.62f, 1.0f};

  // --- public state ---
  bool Affordable() const;

 protected:
  void OnCreate() override;
  void OnFrame() override;

 private:
  Ref<PurchaseStation> _station;
};

}  // namespace sr
