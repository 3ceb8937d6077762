#pragma once
// BoxTrigger: the warehouse's unloading trigger. A falling box (a Box whose
// rigid body is not kinematic) that enters is frozen (made kinematic) and
// handed to the warehouse; kinematic boxes are ignored. Its object also marks
// the warehouse pick-up area for the player's zone marker.
#include "goods/item_warehousing.h"
#include "platform/collider.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace sr {

class BoxTrigger : public ComponentOf<BoxTrigger> {
 public:
  // --- fields the scene sets ---
  Ref<ItemWarehousing> itemWarehousing;

 protected:
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace sr
