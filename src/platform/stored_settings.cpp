/*
 * Serves integer settings from a map in memory and rewrites the whole JSON file whenever that map
 * changes. The constructor loads the file once, and reads after that never touch the disk. Damage
 * takes one of two routes: a file that is wrong as a whole is set aside and the map starts empty,
 * while single bad keys go through DropDamaged, which copies the file, erases them and saves the
 * rest.
 */
#include "platform/stored_settings.h"

#include <cstdint>
#include <string_view>

#include "platform/codecs.h"
#include "platform/data_folder.h"
#include "platform/log.h"

namespace sr {

StoredSettings::StoredSettings(DataFolder& folder, Log& log) : folder_(folder), log_(log) { Load(); }

int StoredSettings::Get(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

// Not const, because a value outside the inclusive range is erased and the file rewritten. With 0
// to 5 allowed and 9 stored, the first call logs and returns the fallback; later calls simply find
// no key. The fallback itself is neither stored nor checked.
int StoredSettings::GetWithin(const std::string& key, int low, int high, int fallback) {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (it->second >= low && it->second <= high) return it->second;
  DropDamaged({key}, "\"" + key + "\" holds " + std::to_string(it->second) + ", expected " +
                         std::to_string(low) + " to " + std::to_string(high));
  return fallback;
}

void StoredSettings::Set(const std::string& key, int value) {
  auto [it, inserted] = values_.try_emplace(key, value);
  if (!inserted && it->second == value) return;
  it->second = value;
  Save();
}

void StoredSettings::Set(const std::map<std::string, int>& values) {
  bool changed = false;
  for (const auto& [key, value] : values) {
    // A new key already holds the value after try_emplace, so only the inserted flag reveals that
    // change.
    auto [it, inserted] = values_.try_emplace(key, value);
    changed = changed || inserted || it->second != value;
    it->second = value;
  }
  if (changed) Save();
}

void StoredSettings::Delete(const std::string& key) {
  if (values_.erase(key) != 0) Save();
}

void StoredSettings::DeleteAll() {
  values_.clear();
  Save();
}

void StoredSettings::Load() {
  values_.clear();
  const auto text = folder_.Read(kFileName);
  if (!text) return;
  const std::string where = folder_.PathOf(kFileName);
  const Json doc = ParseJsonOrDiscarded(*text);
  std::string problem;
  std::vector<std::string> outOfRange;
  std::string firstOutOfRange;
  if (doc.is_discarded()) {
    problem = "not valid JSON";
  } else if (!doc.is_object()) {
    problem = "expected a JSON object of integers";
  } else {
    for (const auto& [key, value] : doc.items()) {
      // One value that is no integer condemns the whole file: {"a": 1, "b": 1.5} loses "a" too,
      // through the clear below.
      if (!value.is_number_integer()) {
        problem = "value of \"" + key + "\" is not an integer";
        break;
      }
      // 2^40 must not pass for 0: a value beyond int is damage of its key.
      const bool fits = value.is_number_unsigned()
                            ? value.get<uint64_t>() <= INT32_MAX
                            : value.get<int64_t>() >= INT32_MIN && value.get<int64_t>() <= INT32_MAX;
      if (!fits) {
        if (outOfRange.empty()) firstOutOfRange = "\"" + key + "\" holds " + value.dump();
        outOfRange.push_back(key);
        continue;
      }
      values_[key] = value.get<int>();
    }
  }
  if (problem.empty()) {
    if (!outOfRange.empty()) {
      // This runs only after the loop has taken in the good keys, because it saves the map over
      // the file.
      DropDamaged(outOfRange, firstOutOfRange + ", beyond the 32-bit range");
    }
    return;
  }
  values_.clear();
  const bool kept = folder_.SetAside(kFileName);
  log_.Error("stored settings " + where + " are damaged (" + problem + "); starting with none" +
             (kept ? ", old file kept as " + where + ".damaged" : ""));
}

void StoredSettings::DropDamaged(const std::vector<std::string>& keys, const std::string& problem) {
  const std::string where = folder_.PathOf(kFileName);
  // The copy has to come before Save, which overwrites the damaged file.
  const bool kept = folder_.KeepCopyAside(kFileName);
  log_.Error("stored settings " + where + " are damaged (" + problem + "); " +
             (keys.size() == 1 ? "that key takes its default" : "those keys take their defaults") +
             (kept ? ", the file as it was kept as " + where + ".damaged" : ""));
  for (const std::string& key : keys) values_.erase(key);
  Save();
}

void StoredSettings::Save() {
  Json doc = Json::object();
  for (const auto& [key, value] : values_) doc[key] = value;
  // A failed write is only logged; the values in memory stay in use.
  if (!folder_.Write(kFileName, doc.dump(1)))
    log_.Error("could not write stored settings to " + folder_.PathOf(kFileName));
}

}  // namespace sr
