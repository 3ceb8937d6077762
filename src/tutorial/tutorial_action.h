#pragma once
// TutorialAction: one step of the tutorial, a scene object placed where the
// guide line points while the step runs.
//
// The sequencer (Tutorial) subscribes to `_onComplete` and calls
// StartAction(); the step then watches for its condition and raises
// `_onComplete` once it is met. This base watches nothing: the step kinds
// (WatchingAction) each watch one event of one component.
//
//   step._onComplete.Add<&Tutorial::CompleteAction>(this);
//   step.StartAction();
#include <string>

#include "platform/component.h"
#include "platform/event.h"

namespace sr {

class TutorialAction : public ComponentOf<TutorialAction> {
 public:
  // --- events ---
  Event<TutorialAction> _onComplete;  // the step is done

  // --- fields the scene sets ---
  std::string text;  // the instruction shown in the banner while the step runs

  // --- operations ---
  // Begins watching for the step's condition; the base watches nothing.
  virtual void StartAction() {}

 protected:
  // Raises _onComplete.
  virtual void CompleteAction();
};

}  // namespace sr
