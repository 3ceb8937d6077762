#include "economy/upgrade_robot_stack.h"

#include "platform/registry.h"

namespace sr {

SR_COMPONENT(UpgradeRobotStack) {
  type.Extends<UpgradeTrack>()
      .Field("countStack", &UpgradeRobotStack::countStack)
      .Field("rabotManager", &UpgradeRobotStack::rabotManager);
}

void UpgradeRobotStack::ApplyIncrement() {
  if (!rabotManager) return;  // no target in this scene: the level still counts and is saved
  rabotManager->maxStack = SaturatedSum(rabotManager->maxStack, countStack);
  rabotManager->SetField();
}

}  // namespace sr
