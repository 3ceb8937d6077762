#pragma once
// OnBuyRackAction: a tutorial step that completes when a rack purchase has finished:
// the first raise of BuyRack::OnBuy after the step has started.
#include "economy/buy_rack.h"
#include "platform/ref.h"
#include "tutorial/watching_action.h"

namespace sr {

class OnBuyRackAction : public WatchingAction<OnBuyRackAction, BuyRack, &BuyRack::OnBuy> {
 public:
  // --- fields the scene sets ---
  Ref<BuyRack> buyRack;

  static constexpr Ref<BuyRack> OnBuyRackAction::*kWatched = &OnBuyRackAction::buyRack;
};

}  // namespace sr
