// The benchmark program's entry point: Google Benchmark's own, except that
// a --benchmark_filter that matches no benchmark is an error (exit 1)
// instead of a run of nothing that looks like a success.
#include <benchmark/benchmark.h>

#include <cstdio>

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const size_t matched = benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (matched == 0) {
    std::fprintf(stderr, "stockroom_bench: no benchmark matches the filter\n");
    return 1;
  }
  return 0;
}
