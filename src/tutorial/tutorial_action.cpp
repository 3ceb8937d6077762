/*
 * Exposes the step's text to the scene and raises completion only to listeners.
 */
#include "tutorial/tutorial_action.h"

#include "platform/registry.h"

namespace sr {

SR_COMPONENT(TutorialAction) { type.Field("text", &TutorialAction::text); }

void TutorialAction::CompleteAction() {
  if (_onComplete.Count() > 0) _onComplete.Raise();
}

}  // namespace sr
