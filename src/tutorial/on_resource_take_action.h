#pragma once
// OnResourceTakeAction: a tutorial step that completes when a box has landed on the player's stack, from the
// warehouse or a rack: the first raise of PlayerStackBox::OnTake after the step has started.
#include "goods/player_stack_box.h"
#include "platform/ref.h"
#include "tutorial/watching_action.h"

namespace sr {

class OnResourceTakeAction
    : public WatchingAction<OnResourceTakeAction, PlayerStackBox, &PlayerStackBox::OnTake> {
 public:
  // --- fields the scene sets ---
  Ref<PlayerStackBox> playerStack;

  static constexpr Ref<PlayerStackBox> OnResourceTakeAction::*kWatched = &OnResourceTakeAction::playerStack;
};

}  // namespace sr
