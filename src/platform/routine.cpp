#include "platform/routine.h"

#include <algorithm>

#include "platform/component.h"
#include "platform/routine_scheduler.h"

namespace sr {
namespace {
// Float time sums drift; a wait of 0.2 s at 60 frames per second must end
// on the 12th frame, not the 13th.
constexpr double kTimeSlack = 1e-6;
}  // namespace

void Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  if (!p.continuation) p.done = true;  // the root: the scheduler destroys it
}

bool Routine::await_suspend(Handle parent) noexcept {
  promise_type& child = handle_.promise();
  child.root = parent.promise().root;
  child.continuation = parent;
  child.root->leaf = handle_;
  handle_.resume();
  // Finished without waiting: the parent goes on at once. Otherwise the
  // child (or one of its own children) has set itself as the leaf.
  return !handle_.done();
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  Routine::promise_type* root = h.promise().root;
  root->leaf = h;
  root->suspendedInFrame = root->scheduler->Frame();
  root->wakeTime = root->scheduler->Now() + static_cast<double>(seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  Routine::promise_type* root = h.promise().root;
  root->leaf = h;
  root->suspendedInFrame = root->scheduler->Frame();
  root->wakeTime = root->scheduler->Now();
}

RoutineScheduler::~RoutineScheduler() {
  for (Routine::Handle h : routines_)
    if (h) h.destroy();
}

RoutineId RoutineScheduler::Start(Routine routine, Component* owner) {
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  Routine::promise_type& p = h.promise();
  p.scheduler = this;
  p.owner = owner;
  p.id = nextId_++;
  p.leaf = h;
  routines_.push_back(h);
  ++live_;
  if (owner) ++owner->routineCount_;
  const size_t index = routines_.size() - 1;
  const RoutineId id = p.id;
  try {
    Resume(h);
  } catch (...) {
    Finish(index);
    throw;
  }
  // The routine may have ended, or been stopped, during its first run.
  if (p.done || p.stopRequested) {
    Finish(index);
    return 0;
  }
  return id;
}

void RoutineScheduler::Resume(Routine::Handle h) {
  Routine::promise_type& p = h.promise();
  p.running = true;
  Routine::Handle leaf = p.leaf;
  leaf.resume();
  // A nested routine that has ended hands over to the one awaiting it, which
  // may end too, and so on up the chain.
  while (leaf.done() && leaf.promise().continuation) {
    leaf = leaf.promise().continuation;
    p.leaf = leaf;
    leaf.resume();
  }
  p.running = false;
  if (p.error) {
    std::exception_ptr error = std::exchange(p.error, nullptr);
    p.stopRequested = true;
    std::rethrow_exception(error);
  }
}

void RoutineScheduler::Finish(size_t index) {
  Routine::Handle h = routines_[index];
  if (!h) return;
  routines_[index] = {};
  --live_;
  ++holes_;
  if (Component* owner = h.promise().owner) --owner->routineCount_;
  h.destroy();
}

void RoutineScheduler::Stop(RoutineId id) {
  if (id == 0) return;
  for (size_t i = 0; i < routines_.size(); ++i) {
    Routine::Handle h = routines_[i];
    if (!h || h.promise().id != id) continue;
    if (h.promise().running) h.promise().stopRequested = true;  // destroyed once it is suspended again
    else Finish(i);
    return;
  }
}

void RoutineScheduler::StopAll(const Component* owner) {
  if (owner->routineCount_ == 0) return;
  for (size_t i = 0; i < routines_.size(); ++i) {
    Routine::Handle h = routines_[i];
    if (!h || h.promise().owner != owner) continue;
    if (h.promise().running) h.promise().stopRequested = true;
    else Finish(i);
  }
}

void RoutineScheduler::ResumeDue() {
  const size_t count = routines_.size();
  for (size_t i = 0; i < count; ++i) {
    Routine::Handle h = routines_[i];
    if (!h) continue;
    Routine::promise_type& p = h.promise();
    if (p.stopRequested) {
      Finish(i);
      continue;
    }
    if (p.suspendedInFrame >= frame_ || now_ + kTimeSlack < p.wakeTime) continue;
    try {
      Resume(h);
    } catch (...) {
      Finish(i);
      throw;
    }
    if (p.done || p.stopRequested) Finish(i);
  }
  Compact();
}

void RoutineScheduler::Compact() {
  if (holes_ == 0 || holes_ * 4 < routines_.size()) return;
  std::erase_if(routines_, [](Routine::Handle h) { return !h; });
  holes_ = 0;
}

}  // namespace sr
