// --set overrides from the fuzzer, one a line, applied to the default shop:
// each is refused with a one-line error or checked like the file, and a
// shop that still loads runs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "scene/scene_override.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sr::SceneLoader loader("shop.json");
  if (!loader.Parse(sr::fuzz::ShopText())) std::abort();
  std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
  for (std::string line; std::getline(lines, line);) {
    std::string error;
    const std::optional<sr::SceneOverride> o = sr::ParseOverride(line, error);
    if (!o) {
      if (error.empty()) std::abort();  // refused without saying why
      continue;
    }
    if (!loader.Apply(*o, error) && error.empty()) std::abort();
  }
  sr::World world(loader.Settings());
  if (loader.Build(world)) sr::fuzz::RunFrames(world);
  else if (loader.Problems().empty()) std::abort();  // refused without a report
  return 0;
}
