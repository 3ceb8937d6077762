#pragma once
// LookAtUI: every frame turns its object so that its forward axis points at
// the main camera, world up kept up (a customer's badge faces the player's
// view wherever the customer walks).
#include "platform/component.h"

namespace sr {

class LookAtUI : public ComponentOf<LookAtUI> {
 protected:
  void OnFrame() override;
};

}  // namespace sr
