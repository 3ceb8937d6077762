#pragma once
// ItemCatalogueEntry: the rack catalogue's entry for one colour, shared by
// reference (the hub writes it, customers and the other needs consumers read
// it). The counts are recomputed by CheckingRacks while the game runs.
#include <string>

#include "platform/component.h"

namespace sr {

class ItemCatalogueEntry : public ComponentOf<ItemCatalogueEntry> {
 public:
  // --- fields the scene sets ---
  std::string NameRack;     // the colour name
  bool IsActivate = false;  // an active rack of this colour exists ("BLUE": see CheckingRacks)
  int amountDollars = 0;    // banknotes a customer pays per box of this colour

  // --- public state (the last recomputation) ---
  int Empty = 0;   // empty slots over all active racks of this colour
  int Filled = 0;  // filled slots over all active racks of this colour
};

}  // namespace sr
