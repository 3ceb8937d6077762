#pragma once
// UpgradeRobotStack: the upgrade track that raises the robots' carrying capacity, level by
// level. Its level starts at 1, goes into the save file and comes back from
// it through LoadUpgrade.
//
// For now the track carries only what the save coordinator needs (Level
// and LoadUpgrade); the prices, the purchase, the labels and the increment
// applied to its target come with the upgrade panel.
#include "platform/component.h"

namespace sr {

class UpgradeRobotStack : public ComponentOf<UpgradeRobotStack> {
 public:
  // --- public state ---
  int Level() const { return _level; }

  // --- operations ---
  // Restores a saved level.
  void LoadUpgrade(int level);

 private:
  int _level = 1;
};

}  // namespace sr
