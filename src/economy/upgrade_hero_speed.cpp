#include "economy/upgrade_hero_speed.h"

#include "platform/registry.h"

namespace sr {

SR_COMPONENT(UpgradeHeroSpeed) {
  type.Extends<UpgradeTrack>()
      .Field("countSpeed", &UpgradeHeroSpeed::countSpeed)
      .Field("playerMove", &UpgradeHeroSpeed::playerMove);
}

void UpgradeHeroSpeed::ApplyIncrement() {
  if (!playerMove) return;  // no target in this scene: the level still counts and is saved
  playerMove->speed += countSpeed;
}

}  // namespace sr
