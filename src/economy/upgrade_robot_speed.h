#pragma once
// UpgradeRobotSpeed: the upgrade track that raises the robots' navigation speed, level by level
// (see economy/upgrade_track.h for the prices, the purchase, the labels and
// the save). One level: its speed += countSpeed, then SetField() hands it to every robot.
#include "economy/upgrade_track.h"
#include "platform/ref.h"
#include "robots/rabot_manager.h"

namespace sr {

class UpgradeRobotSpeed : public ComponentOf<UpgradeRobotSpeed, UpgradeTrack> {
 public:
  // --- fields the scene sets ---
  float countSpeed = 0.0f;  // added to the target once per level
  Ref<RabotManager> rabotManager;

 protected:
  void ApplyIncrement() override;
};

}  // namespace sr
