// A scene file from the fuzzer: whatever it holds ends in a report or in a
// world that runs.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sr::SceneLoader loader("fuzz.json");
  if (!loader.Parse(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
  sr::World world(loader.Settings());
  if (loader.Build(world)) sr::fuzz::RunFrames(world);
  return 0;
}
