#include "economy/upgrade_robot_speed.h"

#include "platform/registry.h"

namespace sr {

SR_COMPONENT(UpgradeRobotSpeed) {
  type.State("Level", [](const UpgradeRobotSpeed& t) { return t.Level(); });
}

void UpgradeRobotSpeed::LoadUpgrade(int level) { _level = level; }

}  // namespace sr
