// Fuzz target for the save file reader: any bytes, never a crash, a read
// past the end or an unchecked allocation; and the reader accepts only the
// one layout the game writes, so whatever it accepts writes back to the
// same bytes. Built and run by scripts/fuzz-save (clang's libFuzzer).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "persistence/binary_saving_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string problem;
  if (const auto record = sr::BinarySavingSystem::Decode(bytes, &problem)) {
    if (sr::BinarySavingSystem::Encode(*record) != bytes) std::abort();
  } else if (problem.empty()) {
    std::abort();  // a refusal always says why
  }
  return 0;
}
