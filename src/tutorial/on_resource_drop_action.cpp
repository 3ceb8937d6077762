/*
 * Registers the step as a TutorialAction and lets the scene choose the watched playerStack.
 */
#include "tutorial/on_resource_drop_action.h"

#include "platform/registry.h"

namespace sr {

SR_COMPONENT(OnResourceDropAction) {
  type.Extends<TutorialAction>().Field("playerStack", &OnResourceDropAction::playerStack);
}

}  // namespace sr
