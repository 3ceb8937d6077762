/*
 * Sums the slot counts of the active racks into the shared catalogue entries, then tells the
 * listeners. The start ties the recount to the racks' CheckEmpty events and runs it once. Each run
 * resets the sums before adding, so repeated runs do not accumulate.
 */
#include "goods/checking_racks.h"

#include "goods/rack.h"
#include "platform/registry.h"

namespace sr {

SR_COMPONENT(CheckingRacks) {
  type.Field("itemCatalogue", &CheckingRacks::itemCatalogue)
      .Field("racks", &CheckingRacks::racks)
      .Operation("CheckingFullness", &CheckingRacks::CheckingFullness);
}

namespace {
constexpr const char* kStartingColour = "BLUE";
}  // namespace

void CheckingRacks::OnStart() {
  if (racks) {
    // Inactive racks are subscribed too, so one activated later needs no new subscription.
    for (Object* child : racks->Children())
      if (Rack* rack = child->Get<Rack>()) rack->CheckEmpty.Add<&CheckingRacks::CheckingFullness>(this);
  }
  CheckingFullness();
}

void CheckingRacks::CheckingFullness() {
  for (const Ref<ItemCatalogueEntry>& ref : itemCatalogue) {
    ItemCatalogueEntry* entry = ref.Get();
    if (!entry) continue;
    entry->Empty = 0;
    entry->Filled = 0;
    if (entry->NameRack != kStartingColour) entry->IsActivate = false;
  }
  if (racks) {
    for (Object* child : racks->Children()) {
      if (!child->ActiveSelf()) continue;
      const Rack* rack = child->Get<Rack>();
      if (!rack) continue;
      for (const Ref<ItemCatalogueEntry>& ref : itemCatalogue) {
        ItemCatalogueEntry* entry = ref.Get();
        if (!entry || entry->NameRack != rack->ColorRack) continue;
        // Racks of one colour add up: two with 2 and 3 empty slots give Empty = 5.
        entry->Empty += rack->EmptySpaces;
        entry->Filled += rack->FilledSpaces;
        entry->IsActivate = true;
      }
    }
  }
  QuantitySpaces.Raise(*this);
}

}  // namespace sr
