/*
 * Registers the marker's object reference and colour list by name.
 */
#include "player/check_zone.h"

#include "platform/registry.h"

namespace sr {

SR_COMPONENT(CheckZone) {
  type.Field("scanObj", &CheckZone::scanObj).State("ColorName", &CheckZone::ColorName);
}

}  // namespace sr
