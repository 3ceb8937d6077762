#pragma once
// TriggerRack: on a rack's trigger volume, where the player drops boxes into
// the rack and takes boxes from it.
#include "goods/rack.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace sr {

class TriggerRack : public ComponentOf<TriggerRack> {
 public:
  // --- fields the scene sets ---
  Ref<Rack> rack;
};

}  // namespace sr
