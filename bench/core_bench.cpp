// The frame loop's own costs: components ticking, routines resuming, tweens
// advancing. Goals (release build): under 20 ns per active component per
// frame, 10,000 routines resumed in under 0.5 ms, 10,000 tweens in under 0.5 ms.
#include <benchmark/benchmark.h>

#include "platform/component.h"
#include "platform/world.h"

namespace sr {
namespace {

class Ticker : public ComponentOf<Ticker> {
 public:
  int frames = 0;

 protected:
  void OnFrame() override { ++frames; }
};

class Idle : public ComponentOf<Idle> {};

class Waiter : public ComponentOf<Waiter> {
 public:
  Routine EveryFrame() {
    for (;;) co_await NextFrame{};
  }
};

// Per frame with N ticking components (and as many idle ones, which must
// cost nothing); divide the time by N for the per-component cost.
void BM_FramePerActiveComponent(benchmark::State& state) {
  World world;
  world.GetLog().SetQuiet(true);
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    Object& o = world.CreateObject("T");
    o.Add<Ticker>();
    o.Add<Idle>();
  }
  world.Frame(1.0f / 60);
  for (auto _ : state) world.Frame(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_component"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FramePerActiveComponent)->Arg(1000)->Arg(10000);

void BM_ResumeRoutines(benchmark::State& state) {
  World world;
  const int n = static_cast<int>(state.range(0));
  Object& o = world.CreateObject("R");
  Waiter& w = o.Add<Waiter>();
  for (int i = 0; i < n; ++i) w.StartRoutine(w.EveryFrame());
  world.Frame(1.0f / 60);
  for (auto _ : state) world.Frame(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ResumeRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_AdvanceTweens(benchmark::State& state) {
  World world;
  const int n = static_cast<int>(state.range(0));
  Object& parent = world.CreateObject("Stack");
  std::vector<Object*> boxes;
  for (int i = 0; i < n; ++i) boxes.push_back(&world.CreateObject("Box", &parent));
  // Long tweens so that none ends while measured; half world, half local.
  for (int i = 0; i < n; ++i) {
    if (i % 2) world.GetTweens().Move(*boxes[i], {1, 2, 3}, {.duration = 1e6f});
    else world.GetTweens().LocalMove(*boxes[i], {1, 2, 3}, {.duration = 1e6f, .ease = Ease::OutCubic});
  }
  for (auto _ : state) world.GetTweens().Advance(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AdvanceTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sr
