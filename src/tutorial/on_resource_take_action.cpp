/*
 * Registers the step as a TutorialAction; its playerStack field supplies the source of OnTake.
 */
#include "tutorial/on_resource_take_action.h"

#include "platform/registry.h"

namespace sr {

SR_COMPONENT(OnResourceTakeAction) {
  type.Extends<TutorialAction>().Field("playerStack", &OnResourceTakeAction::playerStack);
}

}  // namespace sr
