#include "economy/upgrade_hero_stack.h"

#include "platform/registry.h"

namespace sr {

SR_COMPONENT(UpgradeHeroStack) {
  type.State("Level", [](const UpgradeHeroStack& t) { return t.Level(); });
}

void UpgradeHeroStack::LoadUpgrade(int level) { _level = level; }

}  // namespace sr
