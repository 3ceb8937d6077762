#pragma once
// UpgradeRobotStack: the upgrade track that raises the robots' carrying capacity, level by level
// (see economy/upgrade_track.h for the prices, the purchase, the labels and
// the save). One level: its maxStack += countStack, then SetField() hands it to every robot.
#include "economy/upgrade_track.h"
#include "platform/ref.h"
#include "robots/rabot_manager.h"

namespace sr {

class UpgradeRobotStack : public ComponentOf<UpgradeRobotStack, UpgradeTrack> {
 public:
  // --- fields the scene sets ---
  int countStack = 0;  // added to the target once per level
  Ref<RabotManager> rabotManager;

 protected:
  void ApplyIncrement() override;
};

}  // namespace sr
