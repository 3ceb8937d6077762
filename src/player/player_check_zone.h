#pragma once
// PlayerCheckZone: notices the player walking into and out of the warehouse
// pick-up area (a trigger volume whose object carries a BoxTrigger).
//
// Entering: the carrying pose "RunBox" goes on and the zone marker is shown.
// Leaving: the pose goes off only if the stack is empty, and the marker is
// hidden. On every needs broadcast the marker's ColorName is rebuilt from the
// catalogue entries that still have empty slots.
#include "platform/collider.h"
#include "platform/component.h"
#include "platform/ref.h"
#include "player/check_zone.h"
#include "player/player_move.h"

namespace sr {

class CheckingRacks;
class PlayerStackBox;

class PlayerCheckZone : public ComponentOf<PlayerCheckZone> {
 public:
  // --- fields the scene sets ---
  Ref<CheckZone> zone;
  Ref<CheckingRacks> checkingRacks;
  Ref<PlayerStackBox> playerStackBox;
  Ref<PlayerMove> playerMove;

  // --- operations ---
  // Handler of the needs broadcast.
  void SetMeaning(CheckingRacks& hub);

 protected:
  void OnCreate() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerLeave(Collider& other) override;

 private:
  void ActivateZone();
  void DeactivateZone();
};

}  // namespace sr
