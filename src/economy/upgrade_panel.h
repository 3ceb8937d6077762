#pragma once
// UpgradePanel: the upgrade zone. While the player (a collider carrying
// PlayerMove) stands in the zone's trigger volume the upgrade panel is shown;
// it goes when the player leaves or taps the close button
// (ClickClosePanel). OnEnter is raised on every entry, after the panel is
// shown. Other colliders are ignored both ways.
//
// The robot entries (robotPanels: images whose objects also carry the
// entry's buy button) are decided on entering: opaque white with their
// buttons enabled once the robot manager's first robot is switched on,
// otherwise white at half opacity with their buttons disabled. The look is
// not updated while the player stays inside; the next entry catches up.
//
//   panel.OnEnter.Add<&OnUpgradeAction::CheckAction>(step);
#include <vector>

#include "platform/collider.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/image.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "player/player_move.h"
#include "robots/rabot_manager.h"

namespace sr {

class UpgradePanel : public ComponentOf<UpgradePanel> {
 public:
  // --- fields the scene sets ---
  Ref<Object> panel;                    // shown while the player is in the zone
  Ref<PlayerMove> playerMove;           // not read: the player is the collider carrying PlayerMove
  std::vector<Ref<Image>> robotPanels;  // robot entries; each object also carries a Button
  Ref<RabotManager> rabotManager;       // its first robot unlocks the robot entries

  // --- events ---
  Event<UpgradePanel> OnEnter;  // the player entered the zone (after the panel is shown)

  // --- operations ---
  // Hides the panel (its close button); walking out and back in opens it again.
  void ClickClosePanel();

 protected:
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerLeave(Collider& other) override;

 private:
  bool RobotsActive() const;
};

}  // namespace sr
