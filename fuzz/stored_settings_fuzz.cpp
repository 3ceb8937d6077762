// A settings.json from the fuzzer, read as the stored settings at the start
// of a game, each key asked for within a range as its owner would, changed
// and read back: whatever the file holds, the values read are integers in
// their range, damage is kept aside, and what is written reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

#include "platform/data_folder.h"
#include "platform/file_store.h"
#include "platform/log.h"
#include "platform/stored_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = sr::DataFolder::MakeTemporary();
  sr::DataFolder folder(dir);
  const std::string path = folder.PathOf(sr::StoredSettings::kFileName);
  if (!sr::FileStore::WriteDirect(path, std::string_view(reinterpret_cast<const char*>(data), size)))
    std::abort();
  sr::Log log;
  log.SetQuiet(true);
  sr::StoredSettings settings(folder, log);
  // The ranges the game's owners ask for: a rack's level, the tutorial's step.
  struct Range {
    int low, high;
  };
  const Range ranges[] = {{1, 3}, {0, 8}, {0, 1}, {INT32_MIN, INT32_MAX}};
  size_t n = 0;
  const std::map<std::string, int> loaded = settings.All();
  for (const auto& [key, value] : loaded) {
    const Range r = ranges[n++ % std::size(ranges)];
    const int got = settings.GetWithin(key, r.low, r.high, r.low == INT32_MIN ? 0 : r.low - 1);
    const bool within = value >= r.low && value <= r.high;
    if (within != settings.Has(key)) std::abort();  // a value out of range is dropped, one in range kept
    if (within && got != value) std::abort();
  }
  settings.Set("Tutorial", static_cast<int>(size));
  const std::map<std::string, int> written = settings.All();
  sr::StoredSettings again(folder, log);
  if (again.All() != written) std::abort();  // what was written reads back, damage or not
  sr::FileStore::Remove(path);
  sr::FileStore::Remove(path + ".damaged");
  return 0;
}
