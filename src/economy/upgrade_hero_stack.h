#pragma once
// UpgradeHeroStack: the upgrade track that raises the player's stack capacity, level by level
// (see economy/upgrade_track.h for the prices, the purchase, the labels and
// the save). One level: its maxQuantity += countQuantity.
#include "economy/upgrade_track.h"
#include "goods/player_stack_box.h"
#include "platform/ref.h"

namespace sr {

class UpgradeHeroStack : public ComponentOf<UpgradeHeroStack, UpgradeTrack> {
 public:
  // --- fields the scene sets ---
  int countQuantity = 0;  // added to the target once per level
  Ref<PlayerStackBox> playerStackBox;

 protected:
  void ApplyIncrement() override;
};

}  // namespace sr
