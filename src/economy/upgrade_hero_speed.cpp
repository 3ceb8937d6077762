#include "economy/upgrade_hero_speed.h"

#include "platform/registry.h"

namespace sr {

SR_COMPONENT(UpgradeHeroSpeed) {
  type.State("Level", [](const UpgradeHeroSpeed& t) { return t.Level(); });
}

void UpgradeHeroSpeed::LoadUpgrade(int level) { _level = level; }

}  // namespace sr
