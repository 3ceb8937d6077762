#pragma once
// Runs the timed routines of one world: starts them, resumes those whose
// wait is over once per frame, and stops them with their owners.
#include <vector>

#include "platform/routine.h"

namespace sr {

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  // Runs the routine up to its first wait; returns 0 if it finished there.
  RoutineId Start(Routine routine, Component* owner);
  void Stop(RoutineId id);
  void StopAll(const Component* owner);

  // The frame loop: set the clock, then resume everything that is due.
  // Routines started during the pass wait for their own next turn.
  void BeginFrame(double now, uint64_t frame) {
    now_ = now;
    frame_ = frame;
  }
  void ResumeDue();

  double Now() const { return now_; }
  uint64_t Frame() const { return frame_; }
  size_t Count() const { return live_; }

 private:
  void Resume(Routine::Handle h);
  void Finish(size_t index);
  void Compact();

  std::vector<Routine::Handle> routines_;  // in start order; null slots are free
  size_t live_ = 0;
  size_t holes_ = 0;
  RoutineId nextId_ = 1;
  double now_ = 0.0;
  uint64_t frame_ = 0;
};

}  // namespace sr
