#pragma once
// ShelvingShelf: one slot of a rack shelf. A stored box rests at the slot
// object's world pose, as the slot's child.
#include "goods/box.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace sr {

class ShelvingShelf : public ComponentOf<ShelvingShelf> {
 public:
  // --- public state ---
  Ref<Box> box;  // the stored box, or none (a destroyed box reads as none)

  bool IsEmpty() const { return !box; }
};

}  // namespace sr
