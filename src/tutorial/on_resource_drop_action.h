#pragma once
// OnResourceDropAction: a tutorial step that completes when the player has put a box into a rack:
// the first raise of PlayerStackBox::OnDrop after the step has started.
#include "goods/player_stack_box.h"
#include "platform/ref.h"
#include "tutorial/watching_action.h"

namespace sr {

class OnResourceDropAction
    : public WatchingAction<OnResourceDropAction, PlayerStackBox, &PlayerStackBox::OnDrop> {
 public:
  // --- fields the scene sets ---
  Ref<PlayerStackBox> playerStack;

  static constexpr Ref<PlayerStackBox> OnResourceDropAction::*kWatched = &OnResourceDropAction::playerStack;
};

}  // namespace sr
