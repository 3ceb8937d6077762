#pragma once
// OnResourceDropVisitorAction: a tutorial step that completes when the player has handed a box to a customer:
// the first raise of PlayerStackBox::OnDropVisitor after the step has started.
#include "goods/player_stack_box.h"
#include "platform/ref.h"
#include "tutorial/watching_action.h"

namespace sr {

class OnResourceDropVisitorAction
    : public WatchingAction<OnResourceDropVisitorAction, PlayerStackBox, &PlayerStackBox::OnDropVisitor> {
 public:
  // --- fields the scene sets ---
  Ref<PlayerStackBox> playerStack;

  static constexpr Ref<PlayerStackBox> OnResourceDropVisitorAction::*kWatched =
      &OnResourceDropVisitorAction::playerStack;
};

}  // namespace sr
