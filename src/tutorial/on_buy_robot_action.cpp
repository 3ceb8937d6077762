/*
 * Registers the step as a TutorialAction whose watched buyRobot comes from the scene.
 */
#include "tutorial/on_buy_robot_action.h"

#include "platform/registry.h"

namespace sr {

SR_COMPONENT(OnBuyRobotAction) {
  type.Extends<TutorialAction>().Field("buyRobot", &OnBuyRobotAction::buyRobot);
}

}  // namespace sr
