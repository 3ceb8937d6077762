// An input script from the fuzzer, read, checked against the default shop and
// played on it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "run/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const sr::Json j = sr::ParseJsonOrDiscarded(std::string_view(reinterpret_cast<const char*>(data), size));
  if (j.is_discarded()) return 0;
  sr::InputScript script;
  std::vector<std::string> problems;
  if (!sr::ParseInputScript(j, "fuzz.json", script, problems)) return 0;

  sr::SceneLoader loader("shop.json");
  if (!loader.Parse(sr::fuzz::ShopText())) std::abort();
  sr::World world(loader.Settings());
  if (!loader.Build(world)) std::abort();  // the shipped scene must load
  sr::CheckInputScript(script, world, "fuzz.json", problems);
  if (!problems.empty()) return 0;
  sr::InputPlayer player(std::move(script));
  for (int f = 0; f < sr::fuzz::kFrames; ++f) {
    player.Feed(world, world.Time());
    world.Frame(sr::fuzz::kFrameTime);
  }
  return 0;
}
