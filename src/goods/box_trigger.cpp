/*
 * Catches loose boxes for the warehouse: each is frozen before the hand-over, so a later entry of
 * the same box stops at the kinematic test.
 */
#include "goods/box_trigger.h"

#include "goods/box.h"
#include "platform/registry.h"
#include "platform/rigid_body.h"

namespace sr {

SR_COMPONENT(BoxTrigger) { type.Field("itemWarehousing", &BoxTrigger::itemWarehousing); }

void BoxTrigger::OnTriggerEnter(Collider& other) {
  Box* box = other.GetObject().Get<Box>();
  if (!box) return;
  RigidBody* body = box->RigidBody ? box->RigidBody.Get() : box->Get<RigidBody>();
  if (!body || body->isKinematic) return;
  box->ActivakeKinematic();
  if (itemWarehousing) itemWarehousing->TakeItem(box->GetObject());
}

}  // namespace sr
