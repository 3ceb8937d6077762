#include "economy/upgrade_hero_stack.h"

#include "platform/registry.h"

namespace sr {

SR_COMPONENT(UpgradeHeroStack) {
  type.Extends<UpgradeTrack>()
      .Field("countQuantity", &UpgradeHeroStack::countQuantity)
      .Field("playerStackBox", &UpgradeHeroStack::playerStackBox);
}

void UpgradeHeroStack::ApplyIncrement() {
  if (!playerStackBox) return;  // no target in this scene: the level still counts and is saved
  playerStackBox->maxQuantity = SaturatedSum(playerStackBox->maxQuantity, countQuantity);
}

}  // namespace sr
