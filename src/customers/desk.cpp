/*
 * While a player stays in the desk's trigger, passes the queue's front visitor to the player's
 * box-giving method once that visitor's order is accepted.
 */
#include "customers/desk.h"

#include "goods/player_stack_box.h"
#include "platform/registry.h"

namespace sr {

SR_COMPONENT(Desk) {
  type.Field("visitorsManager", &Desk::visitorsManager)
      .Field("desk2", &Desk::desk2)
      .Field("desk3", &Desk::desk3)
      .OmittedWhileEmpty();
}

void Desk::OnTriggerStay(Collider& other) {
  PlayerStackBox* player = other.GetObject().Get<PlayerStackBox>();
  VisitorsManager* queue = visitorsManager.Get();
  if (!player || !queue || queue->Visitors().empty()) return;
  if (Visitor* front = queue->Visitors().front().Get(); front && front->OrderAccepted()) {
    // desk3 is tested first, so it wins if both flags are set.
    if (desk3) player->GiveBoxToVisitor3(*front);
    else if (desk2) player->GiveBoxToVisitor2(*front);
    else player->GiveBoxToVisitor(*front);
  }
  // Runs on each stay callback with a non-empty queue, even when no box method was called.
  OnOrderAcceptance.Raise();
}

}  // namespace sr
