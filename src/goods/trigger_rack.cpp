/*
 * Registers the component that links a trigger volume to its rack.
 */
#include "goods/trigger_rack.h"

#include "platform/registry.h"

namespace sr {

SR_COMPONENT(TriggerRack) { type.Field("rack", &TriggerRack::rack); }

}  // namespace sr
