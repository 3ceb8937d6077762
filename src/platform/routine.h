#pragma once
// Timed routines: C++20 coroutines run by the frame loop.
//
// A routine is a member function returning Routine. It awaits WaitSeconds{s}
// (resumes in the first later frame whose time is at least s later),
// NextFrame{} (resumes in the next frame), or another Routine (runs it at
// once, resumes when it ends). Start one with Component::StartRoutine: it runs
// immediately up to its first wait.
//
// Rules:
// - A routine belongs to the component that started it and is stopped (its
//   frame destroyed, nothing after the current wait runs) when that
//   component's object is switched off or destroyed.
// - A wait always lasts at least until the next frame, even WaitSeconds{0}.
// - Capture nothing by reference that may die before the routine does;
//   `this` is safe, because the routine dies with its component.
//
//   Routine MoveToStack(Ref<Box> box) {
//     for (float t = 0; t < 1; t += Dt() / 0.2f) { Place(box, t); co_await NextFrame{}; }
//   }
//   StartRoutine(MoveToStack(box));
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/coro.h"

namespace sr {

class Component;
class RoutineScheduler;
using RoutineId = uint64_t;

class Routine {
 public:
  struct promise_type;
  using Handle = coro::coroutine_handle<promise_type>;

  // Every routine stops at its end; the scheduler goes on with the routine
  // that awaited it. (No symmetric transfer: the browser build's WebAssembly
  // target has no tail calls.)
  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    promise_type* root = this;  // the top-level routine of this chain
    Handle continuation;        // the routine awaiting this one
    // Bookkeeping kept on the root only.
    RoutineScheduler* scheduler = nullptr;
    Component* owner = nullptr;
    RoutineId id = 0;
    Handle leaf;  // innermost suspended routine, resumed next
    double wakeTime = 0.0;
    uint64_t suspendedInFrame = 0;
    bool running = false;
    bool stopRequested = false;
    bool done = false;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { root->error = std::current_exception(); }
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  // Awaiting a nested routine: it runs at once; the awaiting one resumes when
  // it has finished (at once, if it finished without waiting).
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  bool await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

}  // namespace sr
