#pragma once
// CheckZone: the warehouse zone marker, shown while the player is in the
// warehouse pick-up area. It only holds data: the colours for which some
// active rack still has an empty slot, rebuilt by PlayerCheckZone on every
// needs broadcast.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace sr {

class CheckZone : public ComponentOf<CheckZone> {
 public:
  // --- fields the scene sets ---
  Ref<Object> scanObj;  // part of the marker's looks; the game logic does not read it

  // --- public state ---
  std::vector<std::string> ColorName;  // in catalogue order, one per entry with room
};

}  // namespace sr
