#pragma once
// Running a world in tests: the two frame lengths the tests use and the loops
// that run whole frames of them.
//
//   RunSeconds(world, 0.5f);               // 30 frames of 1/60 s
//   RunSeconds(world, 0.5f, kStep);        // 25 frames of one physics step
//   bool ok = RunUntil(world, [&] { return box.IsTake; }, 2.0f);
#include "platform/world.h"

namespace sr::testing {

// A display frame: 1/60 s does not always hold a physics step.
inline constexpr float kFrame = 1.0f / 60;
// One fixed physics step, so that each frame runs exactly one.
inline constexpr float kStep = 0.02f;

// Runs `frames` frames of `dt`.
inline void RunFrames(World& world, int frames, float dt = kFrame) {
  for (int i = 0; i < frames; ++i) world.Frame(dt);
}

// Runs `seconds` as whole frames of `dt`, rounded to the nearest frame.
inline void RunSeconds(World& world, float seconds, float dt = kFrame) {
  RunFrames(world, static_cast<int>(seconds / dt + 0.5f), dt);
}

// Runs frames of `dt` until `done` holds, for at most `limit` seconds of
// world time; whether it held.  `done` is asked before each frame.
template <class F>
bool RunUntil(World& world, F done, double limit = 10.0, float dt = kFrame) {
  const double start = world.Time();
  while (!done()) {
    if (world.Time() - start >= limit) return false;
    world.Frame(dt);
  }
  return true;
}

}  // namespace sr::testing
