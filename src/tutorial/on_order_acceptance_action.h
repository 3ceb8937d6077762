#pragma once
// OnOrderAcceptanceAction: a tutorial step that completes when the player stands at the desk with a customer
// queued: the first raise of Desk::OnOrderAcceptance after the step has started.
#include "customers/desk.h"
#include "platform/ref.h"
#include "tutorial/watching_action.h"

namespace sr {

class OnOrderAcceptanceAction
    : public WatchingAction<OnOrderAcceptanceAction, Desk, &Desk::OnOrderAcceptance> {
 public:
  // --- fields the scene sets ---
  Ref<Desk> desk;

  static constexpr Ref<Desk> OnOrderAcceptanceAction::*kWatched = &OnOrderAcceptanceAction::desk;
};

}  // namespace sr
