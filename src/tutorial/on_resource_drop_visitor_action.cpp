/*
 * Registers the step as a TutorialAction; its playerStack field names the stack watched for
 * OnDropVisitor.
 */
#include "tutorial/on_resource_drop_visitor_action.h"

#include "platform/registry.h"

namespace sr {

SR_COMPONENT(OnResourceDropVisitorAction) {
  type.Extends<TutorialAction>().Field("playerStack", &OnResourceDropVisitorAction::playerStack);
}

}  // namespace sr
