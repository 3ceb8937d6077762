/*
 * Registers the step on top of TutorialAction, with buyRack settable by scenes.
 */
#include "tutorial/on_buy_rack_action.h"

#include "platform/registry.h"

namespace sr {

SR_COMPONENT(OnBuyRackAction) { type.Extends<TutorialAction>().Field("buyRack", &OnBuyRackAction::buyRack); }

}  // namespace sr
