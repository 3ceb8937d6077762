/*
 * Registers the slot component with its one field, the stored box.
 */
#include "goods/shelving_shelf.h"

#include "platform/registry.h"

namespace sr {

SR_COMPONENT(ShelvingShelf) { type.Field("box", &ShelvingShelf::box); }

}  // namespace sr
