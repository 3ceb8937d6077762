/*
 * A small state machine over the list of steps, driven by an index and a running flag. StartAction
 * sets the flag and CompleteAction, called through the step's event, clears it; AddCurrentAction
 * moves the index on, stores it and starts the next step. Early steps loop through these three on
 * their own, while later ones stop after completion until AddCurrentAction is called from outside.
 */
#include "tutorial/tutorial.h"

#include <string>

#include "platform/log.h"
#include "platform/registry.h"
#include "platform/stored_settings.h"
#include "platform/world.h"
#include "tutorial/tutorial_action.h"
#include "tutorial/tutorial_arrow.h"

namespace sr {

SR_COMPONENT(Tutorial) {
  type.Field("arrow", &Tutorial::arrow)
      .Field("point", &Tutorial::point)
      .State("CurrentAction", [](const Tutorial& t) { return t.CurrentAction(); })
      .State("Tutor", [](const Tutorial& t) { return t.Tutor(); })
      .State("_activeAction", [](const Tutorial& t) { return Ref<TutorialAction>(t.ActiveAction()); })
      .Operation("AddCurrentAction", &Tutorial::AddCurrentAction)
      .Operation("DeleteSave", &Tutorial::DeleteSave);
}

TutorialAction* Tutorial::ActiveAction() const { return _activeAction.Get(); }

void Tutorial::OnStart() {
  // A stored step from 0 to one past the last (the tutorial done); absent,
  // or anything else (damage), the tutorial begins as in a new game.
  const int stored = GetWorld().GetStoredSettings().GetWithin(kStoredKey, 0, static_cast<int>(point.size()),
                                                              -1);
  if (stored < 0) {
    NextAction();
    return;
  }
  _currentAction = stored;
  LoadTutor();
}

void Tutorial::NextAction() {
  if (_currentAction < static_cast<int>(point.size())) StartAction();
}

// Stricter than NextAction: a stored 5 restores the index but starts nothing. A stored value equal
// to the number of steps also stops here, before StartAction would index past the end.
void Tutorial::LoadTutor() {
  if (_currentAction < static_cast<int>(point.size()) && _currentAction <= kLastChainedStep) StartAction();
}

void Tutorial::StartAction() {
  TutorialAction* step = point[static_cast<size_t>(_currentAction)].Get();
  // The running flag stays false here, so AddCurrentAction can still move past the gap.
  if (!step) {
    GetWorld().GetLog().Error(GetObject().Path() + ": tutorial step " + std::to_string(_currentAction) +
                              " is not set; the tutorial waits");
    return;
  }
  _activeAction = step;
  // Once per step object: a step listed twice must not advance the tutorial twice.
  if (!step->_onComplete.Contains<&Tutorial::CompleteAction>(this))
    step->_onComplete.Add<&Tutorial::CompleteAction>(this);
  step->StartAction();
  if (TutorialArrow* line = arrow.Get()) {
    line->GetObject().SetActive(true);
    line->SetPoint(step->GetObject());
    line->SetText(step->text);
  }
  _tutor = true;
}

void Tutorial::CompleteAction() {
  // Steps stay subscribed after they finish, so a raise that comes while none is running is
  // dropped here.
  if (!_tutor) return;
  if (TutorialArrow* line = arrow.Get()) line->GetObject().SetActive(false);
  // Must be cleared before the advance below, since AddCurrentAction returns at once while a step
  // runs.
  _tutor = false;
  if (_currentAction <= kLastChainedStep) AddCurrentAction();
}

void Tutorial::AddCurrentAction() {
  if (_tutor) return;
  ++_currentAction;
  GetWorld().GetStoredSettings().Set(kStoredKey, _currentAction);
  NextAction();
}

void Tutorial::DeleteSave() {
  StoredSettings& settings = GetWorld().GetStoredSettings();
  if (settings.Has(kStoredKey)) settings.Delete(kStoredKey);
}

}  // namespace sr
