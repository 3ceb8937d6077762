#include "robots/rabot_manager.h"

#include "platform/registry.h"

namespace sr {

SR_COMPONENT(RabotManager) {
  type.Field("checkingRacks", &RabotManager::checkingRacks)
      .Field("buyRobot", &RabotManager::buyRobot)
      .Field("speed", &RabotManager::speed)
      .Field("maxStack", &RabotManager::maxStack)
      .Operation("CheckRobots", &RabotManager::CheckRobots);
}

void RabotManager::CheckRobots() {}

} // namespace sr
