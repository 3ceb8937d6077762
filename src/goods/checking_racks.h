#pragma once
// CheckingRacks: the needs hub. After every rack recount it recomputes, per
// colour, the empty and filled slots of the active racks into the rack
// catalogue and raises the needs broadcast QuantitySpaces; each consumer
// (the player stack, the zone marker, the truck dispatcher, the robot
// manager, the customer spawners) rebuilds its own per-colour table from
// `itemCatalogue` of the argument.
//
// Recomputation: every entry's Empty and Filled go to 0 and, except for the
// "BLUE" entry, IsActivate to false (the "BLUE" entry keeps its value until
// an active BLUE rack sets it); then every active child of `racks` adds its
// counts to every entry named like its colour and sets IsActivate. The
// broadcast follows every recomputation, changed or not.
//
//   hub.QuantitySpaces.Add<&SpawnCar::SetMeaning>(this);   // at creation
//   void SpawnCar::SetMeaning(CheckingRacks& hub) { for (auto& e : hub.itemCatalogue) ... }
#include <vector>

#include "goods/item_catalogue_entry.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/ref.h"

namespace sr {

class CheckingRacks : public ComponentOf<CheckingRacks> {
 public:
  // --- fields the scene sets ---
  std::vector<Ref<ItemCatalogueEntry>> itemCatalogue;  // one entry per colour
  Ref<Object> racks;  // its direct children are all racks of the scene, bought or not

  // --- events ---
  Event<CheckingRacks, CheckingRacks&> QuantitySpaces;  // the needs broadcast

  // --- operations ---
  // Recomputes the catalogue and raises QuantitySpaces.
  void CheckingFullness();

 protected:
  // Subscribes to every rack's CheckEmpty, then recomputes once.
  void OnStart() override;
};

}  // namespace sr
