#pragma once
// Trashcan: the trash bin. The player's stack hands it boxes one at a time;
// each goes under `point`, slides there in 0.2 s and is destroyed on arrival.
// Its animation controller's bool "Open" (the lid) is opened by the player
// entering the bin's trigger volume and closed on leaving.
#include "goods/box.h"
#include "platform/animator.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace sr {

class Trashcan : public ComponentOf<Trashcan> {
 public:
  // --- fields the scene sets ---
  Ref<Object> point;   // where discarded boxes go (the bin itself when unset)
  Ref<Animator> anim;  // the lid: bool "Open"

  // --- operations ---
  // Takes one box: re-parents it to `point`, tweens it there over 0.2 s with
  // no easing, then destroys it.
  void DropBox(Box& box);
  // Sets the lid's "Open" parameter.
  void SetOpen(bool open);
};

}  // namespace sr
