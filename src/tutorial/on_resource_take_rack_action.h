#pragma once
// OnResourceTakeRackAction: a tutorial step that completes when the player has taken a box from a rack:
// the first raise of PlayerStackBox::OnTakeRack after the step has started.
#include "goods/player_stack_box.h"
#include "platform/ref.h"
#include "tutorial/watching_action.h"

namespace sr {

class OnResourceTakeRackAction
    : public WatchingAction<OnResourceTakeRackAction, PlayerStackBox, &PlayerStackBox::OnTakeRack> {
 public:
  // --- fields the scene sets ---
  Ref<PlayerStackBox> playerStack;

  static constexpr Ref<PlayerStackBox> OnResourceTakeRackAction::*kWatched =
      &OnResourceTakeRackAction::playerStack;
};

}  // namespace sr
