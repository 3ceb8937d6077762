/*
 * Shows and hides a panel as a PlayerMove collider enters and leaves, and sets the robot entries
 * anew on each entry. Leaving and the ClickClosePanel operation share one hiding path, which
 * raises no event.
 */
#include "economy/upgrade_panel.h"

#include "platform/button.h"
#include "platform/registry.h"

namespace sr {

SR_COMPONENT(UpgradePanel) {
  type.Field("panel", &UpgradePanel::panel)
      .Field("playerMove", &UpgradePanel::playerMove)
      .Field("robotPanels", &UpgradePanel::robotPanels)
      .Field("rabotManager", &UpgradePanel::rabotManager)
      .Operation("ClickClosePanel", &UpgradePanel::ClickClosePanel);
}

namespace {
constexpr Color kUnlocked{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kLocked{1.0f, 1.0f, 1.0f, 0.5f};
}  // namespace

bool UpgradePanel::RobotsActive() const {
  const RabotManager* manager = rabotManager.Get();
  return manager && manager->IsRobots();
}

void UpgradePanel::OnTriggerEnter(Collider& other) {
  if (!other.GetObject().Get<PlayerMove>()) return;
  // Read once per entry so that all images and buttons agree; a missing manager counts as locked.
  const bool unlocked = RobotsActive();
  for (const Ref<Image>& entry : robotPanels) {
    Image* image = entry.Get();
    if (!image) continue;
    image->colour = unlocked ? kUnlocked : kLocked;
    if (Button* button = image->GetObject().Get<Button>()) button->enabled = unlocked;
  }
  // The entries are already set when the panel appears. OnEnter comes last and is raised even when
  // no panel is set.
  if (Object* p = panel.Get()) p->SetActive(true);
  OnEnter.Raise();
}

void UpgradePanel::OnTriggerLeave(Collider& other) {
  if (!other.GetObject().Get<PlayerMove>()) return;
  ClickClosePanel();
}

void UpgradePanel::ClickClosePanel() {
  if (Object* p = panel.Get()) p->SetActive(false);
}

}  // namespace sr
