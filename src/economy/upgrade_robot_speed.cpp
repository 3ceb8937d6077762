#include "economy/upgrade_robot_speed.h"

#include "platform/registry.h"

namespace sr {

SR_COMPONENT(UpgradeRobotSpeed) {
  type.Extends<UpgradeTrack>()
      .Field("countSpeed", &UpgradeRobotSpeed::countSpeed)
      .Field("rabotManager", &UpgradeRobotSpeed::rabotManager);
}

void UpgradeRobotSpeed::ApplyIncrement() {
  if (!rabotManager) return;  // no target in this scene: the level still counts and is saved
  rabotManager->speed += countSpeed;
  rabotManager->SetField();
}

}  // namespace sr
