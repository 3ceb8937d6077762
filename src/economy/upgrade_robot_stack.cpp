#include "economy/upgrade_robot_stack.h"

#include "platform/registry.h"

namespace sr {

SR_COMPONENT(UpgradeRobotStack) {
  type.State("Level", [](const UpgradeRobotStack& t) { return t.Level(); });
}

void UpgradeRobotStack::LoadUpgrade(int level) { _level = level; }

}  // namespace sr
