/*
 * Registers the step as a TutorialAction and exposes desk, the reference kWatched points at.
 */
#include "tutorial/on_order_acceptance_action.h"

#include "platform/registry.h"

namespace sr {

SR_COMPONENT(OnOrderAcceptanceAction) {
  type.Extends<TutorialAction>().Field("desk", &OnOrderAcceptanceAction::desk);
}

}  // namespace sr
