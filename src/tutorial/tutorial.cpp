#include "tutorial/tutorial.h"

#include "platform/registry.h"
#include "platform/world.h"

namespace sr {

SR_COMPONENT(Tutorial) {
  type.State("CurrentAction",
             [](const Tutorial &t) { return t.CurrentAction(); })
      .State("Tutor", [](const Tutorial &t) { return t.Tutor(); })
      .Operation("AddCurrentAction", &Tutorial::AddCurrentAction);
}

void Tutorial::AddCurrentAction() {
  if (_tutor)
    return;
  ++_currentAction;
  GetWorld().GetStoredSettings().Set("Tutorial", _currentAction);
}

} // namespace sr
