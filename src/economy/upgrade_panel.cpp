#include "economy/upgrade_panel.h"

#include "platform/registry.h"
#include "player/player_move.h"

namespace sr {

SR_COMPONENT(UpgradePanel) {
  type.Field("panel", &UpgradePanel::panel).Operation("ClickClosePanel", &UpgradePanel::ClickClosePanel);
}

void UpgradePanel::ClickClosePanel() {
  if (Object* p = panel.Get()) p->SetActive(false);
}

void UpgradePanel::OnTriggerEnter(Collider& other) {
  if (!other.GetObject().Get<PlayerMove>()) return;
  if (Object* p = panel.Get()) p->SetActive(true);
  OnEnter.Raise();
}

void UpgradePanel::OnTriggerLeave(Collider& other) {
  if (other.GetObject().Get<PlayerMove>()) ClickClosePanel();
}

}  // namespace sr
