/*
 * Registers the step as a TutorialAction, with the watched upgradePanel set by the scene.
 */
#include "tutorial/on_upgrade_action.h"

#include "platform/registry.h"

namespace sr {

SR_COMPONENT(OnUpgradeAction) {
  type.Extends<TutorialAction>().Field("upgradePanel", &OnUpgradeAction::upgradePanel);
}

}  // namespace sr
