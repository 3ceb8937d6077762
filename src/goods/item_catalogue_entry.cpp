/*
 * Registers the entry's scene fields and, as state, the two counts that the hub overwrites on each
 * recomputation of the catalogue.
 */
#include "goods/item_catalogue_entry.h"

#include "platform/registry.h"

namespace sr {

SR_COMPONENT(ItemCatalogueEntry) {
  type.Field("NameRack", &ItemCatalogueEntry::NameRack)
      .Field("IsActivate", &ItemCatalogueEntry::IsActivate)
      .Field("amountDollars", &ItemCatalogueEntry::amountDollars, SceneCount, kSceneCountExpected)
      .State("Empty", &ItemCatalogueEntry::Empty)
      .State("Filled", &ItemCatalogueEntry::Filled);
}

}  // namespace sr
