#pragma once
// OnUpgradeAction: a tutorial step that completes when the player has walked into the upgrade zone:
// the first raise of UpgradePanel::OnEnter after the step has started.
#include "economy/upgrade_panel.h"
#include "platform/ref.h"
#include "tutorial/watching_action.h"

namespace sr {

class OnUpgradeAction : public WatchingAction<OnUpgradeAction, UpgradePanel, &UpgradePanel::OnEnter> {
 public:
  // --- fields the scene sets ---
  Ref<UpgradePanel> upgradePanel;

  static constexpr Ref<UpgradePanel> OnUpgradeAction::*kWatched = &OnUpgradeAction::upgradePanel;
};

}  // namespace sr
