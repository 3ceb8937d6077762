#pragma once
// GameManager: the start-up object. At creation it initialises the
// publisher's SDK; it has no fields and offers nothing to other components.
#include "platform/component.h"

namespace sr {

class GameManager : public ComponentOf<GameManager> {
 protected:
  void OnCreate() override;
};

}  // namespace sr
