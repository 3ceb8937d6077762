/*
 * Registers the step as a TutorialAction; playerStack is watched for OnTakeRack, not the general
 * OnTake.
 */
#include "tutorial/on_resource_take_rack_action.h"

#include "platform/registry.h"

namespace sr {

SR_COMPONENT(OnResourceTakeRackAction) {
  type.Extends<TutorialAction>().Field("playerStack", &OnResourceTakeRackAction::playerStack);
}

}  // namespace sr
