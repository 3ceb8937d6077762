#pragma once
// UpgradePanel: the upgrade zone. While the player (a collider carrying
// PlayerMove) stands in the zone's trigger volume the upgrade panel is shown;
// it goes when the player leaves or taps the close button
// (ClickClosePanel). OnEnter is raised on every entry, after the panel is
// shown. Other colliders are ignored both ways.
//
// For now the zone carries the panel and its event; the robot entries come
// with the upgrade panel itself.
//
//   panel.OnEnter.Add<&OnUpgradeAction::CheckAction>(step);
#include "platform/collider.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace sr {

class UpgradePanel : public ComponentOf<UpgradePanel> {
 public:
  // --- fields the scene sets ---
  Ref<Object> panel;  // shown while the player is in the zone

  // --- events ---
  Event<UpgradePanel> OnEnter;  // the player entered the zone (after the panel is shown)

  // --- operations ---
  // Hides the panel (its close button); walking out and back in opens it again.
  void ClickClosePanel();

 protected:
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerLeave(Collider& other) override;
};

}  // namespace sr
