/*
 * Reaches the clock, log and routine scheduler through the owning object's world, so these calls
 * need object_ set first.
 */
#include "platform/component.h"

#include "platform/world.h"

namespace sr {

// Copies only the Tracked base: object_, the lifecycle flags and routineCount_ keep their
// defaults, so a clone starts unattached and not yet created.
Component::Component(const Component& other) : Tracked(other) {}

Component::~Component() = default;

World& Component::GetWorld() const { return object_->GetWorld(); }
float Component::Dt() const { return GetWorld().Dt(); }
float Component::FixedDt() const { return GetWorld().FixedDt(); }

RoutineId Component::StartRoutine(Routine routine) {
  if (!ActiveInHierarchy()) {
    GetWorld().GetLog().Error("routine not started: " + GetObject().Path() + " is inactive");
    return 0;
  }
  return GetWorld().GetRoutineScheduler().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineId id) { GetWorld().GetRoutineScheduler().Stop(id); }
void Component::StopAllRoutines() { GetWorld().GetRoutineScheduler().StopAll(this); }

}  // namespace sr
