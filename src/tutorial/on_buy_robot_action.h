#pragma once
// OnBuyRobotAction: a tutorial step that completes when a robot purchase has finished (also the raises of a
// save being loaded): the first raise of BuyRobot::Buy after the step has started.
#include "economy/buy_robot.h"
#include "platform/ref.h"
#include "tutorial/watching_action.h"

namespace sr {

class OnBuyRobotAction : public WatchingAction<OnBuyRobotAction, BuyRobot, &BuyRobot::Buy> {
 public:
  // --- fields the scene sets ---
  Ref<BuyRobot> buyRobot;

  static constexpr Ref<BuyRobot> OnBuyRobotAction::*kWatched = &OnBuyRobotAction::buyRobot;
};

}  // namespace sr
