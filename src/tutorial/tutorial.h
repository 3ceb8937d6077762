#pragma once
// Tutorial: leads a new player through a fixed list of steps, one at a
// time, with a guide line from the player to the step's place. The index
// of the step in progress or next to run is kept in the stored setting
// "Tutorial".
//
// For now the sequencer carries the state the rack purchase station reads
// and the advance it calls; the steps and the guide line come with the
// tutorial itself.
//
//   if (tutorial->Tutor() && tutorial->CurrentAction() != 0) return;  // a
//   later step runs tutorial->AddCurrentAction();   // after the third and the
//   fourth rack purchase
#include "platform/component.h"

namespace sr {

class Tutorial : public ComponentOf<Tutorial> {
public:
  // --- public state ---
  int CurrentAction() const {
    return _currentAction;
  }                                     // index of the step running or next
  bool Tutor() const { return _tutor; } // a step is running

  // --- operations ---
  // Advances to the next step, unless a step is running; the new index is
  // stored under "Tutorial".
  void AddCurrentAction();

private:
  int _currentAction = 0;
  bool _tutor = false;
};

} // namespace sr
