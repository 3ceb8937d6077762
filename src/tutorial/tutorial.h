#pragma once
// Tutorial: leads a new player through the steps of `point`, one at a time.
// Starting a step subscribes to its completion, starts it, shows the guide
// line (`arrow`) from the player to where the step object stands at that
// moment, with the step's text in the banner, and sets Tutor. When the step
// completes the line and banner go and Tutor is cleared; steps 0 to 4 then
// advance on their own, later ones wait for AddCurrentAction (the rack
// purchase station calls it after the third and the fourth rack).
//
// The index of the step running or next to run is stored under "Tutorial"
// at every advance. Before the first frame the tutorial starts step 0 when
// the key is absent, and otherwise resumes the stored step if it is one of
// steps 0 to 4 (a later stored step waits for the next advance).
//
//   if (tutorial->Tutor() && tutorial->CurrentAction() != 0) return;  // a later step runs
//   tutorial->AddCurrentAction();   // after the third and the fourth rack purchase
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace sr {

class TutorialAction;
class TutorialArrow;

class Tutorial : public ComponentOf<Tutorial> {
 public:
  static constexpr const char* kStoredKey = "Tutorial";
  static constexpr int kLastChainedStep = 4;  // completing steps up to this one advances at once

  // --- fields the scene sets ---
  Ref<TutorialArrow> arrow;                // the guide line, shown while a step runs
  std::vector<Ref<TutorialAction>> point;  // the steps; the index is the step number

  // --- public state ---
  int CurrentAction() const { return _currentAction; }  // the step running or next to run
  bool Tutor() const { return _tutor; }                 // a step is running
  TutorialAction* ActiveAction() const;                 // the step started last

  // --- operations ---
  // Unless a step runs: the next index, stored under "Tutorial", and its
  // step started if there is one.
  void AddCurrentAction();
  // Forgets the stored position: the next start begins at step 0.
  void DeleteSave();

 protected:
  void OnStart() override;

 private:
  void LoadTutor();
  void NextAction();
  void StartAction();
  void CompleteAction();

  int _currentAction = 0;
  bool _tutor = false;
  Ref<TutorialAction> _activeAction;
};

}  // namespace sr
