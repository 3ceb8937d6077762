#pragma once
// Desk: the counter in front of one queue. On every physics step in which
// the player (a collider carrying PlayerStackBox) stays in the desk's
// trigger volume and the queue is not empty, the desk hands the front
// customer, once it has ordered, the matching boxes of the player's stack
// (GiveBoxToVisitor, GiveBoxToVisitor2 for the second queue's desk,
// GiveBoxToVisitor3 for a third queue's), and
// raises OnOrderAcceptance whether or not anything was handed over.
// Entering and leaving as such do nothing.
#include "customers/visitors_manager.h"
#include "platform/collider.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/ref.h"

namespace sr {

class Desk : public ComponentOf<Desk> {
 public:
  // --- fields the scene sets ---
  Ref<VisitorsManager> visitorsManager;  // the queue this desk serves
  bool desk2 = false;                    // the second queue's desk
  bool desk3 = false;                    // the third queue's desk (a bigger shop's): its own order list

  // --- events ---
  Event<Desk> OnOrderAcceptance;  // the player is at the desk with someone queued

 protected:
  void OnTriggerStay(Collider& other) override;
};

}  // namespace sr
