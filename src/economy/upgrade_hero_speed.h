#pragma once
// UpgradeHeroSpeed: the upgrade track that raises the player's running speed, level by level
// (see economy/upgrade_track.h for the prices, the purchase, the labels and
// the save). One level: its speed += countSpeed.
#include "economy/upgrade_track.h"
#include "platform/ref.h"
#include "player/player_move.h"

namespace sr {

class UpgradeHeroSpeed : public ComponentOf<UpgradeHeroSpeed, UpgradeTrack> {
 public:
  // --- fields the scene sets ---
  float countSpeed = 0.0f;  // added to the target once per level
  Ref<PlayerMove> playerMove;

 protected:
  void ApplyIncrement() override;
};

}  // namespace sr
