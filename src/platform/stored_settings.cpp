/*
 * Keeps the settings in a map that is filled once, by Load() in the constructor, and answers reads
 * from memory. Every change that alters the map goes through Save(), which rewrites the whole
 * file. Loading is all or nothing: one bad value empties the map.
 */
#include "platform/stored_settings.h"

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

void StoredSettings::Set(const std::string& key, int value) {
  // try_emplace leaves an existing value alone, so an equal value returns without touching the
  // disk, while a new key is saved even when its value is 0.
  auto [it, inserted] = values_.try_emplace(key, value);
  if (!inserted && it->second == value) return;
  it->second = value;
  Save();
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
  // No file is the normal first run: nothing is logged.
  if (!text) return;
  const std::string where = folder_.PathOf(kFileName);
  const Json doc = ParseJsonOrDiscarded(*text);
  std::string problem;
  if (doc.is_discarded()) {
    problem = "not valid JSON";
  } else if (!doc.is_object()) {
    problem = "expected a JSON object of integers";
  } else {
    for (const auto& [key, value] : doc.items()) {
      if (!value.is_number_integer()) {
        problem = "value of \"" + key + "\" is not an integer";
        break;
      }
      values_[key] = value.get<int>();
    }
  }
  if (problem.empty()) return;
  // Drops the entries read before the bad one.
  values_.clear();
  // Moved away now, since the next Save() writes to the same name.
  const bool kept = folder_.SetAside(kFileName);
  log_.Error("stored settings " + where + " are damaged (" + problem + "); starting with none" +
             (kept ? ", old file kept as " + where + ".damaged" : ""));
}

void StoredSettings::Save() {
  Json doc = Json::object();
  for (const auto& [key, value] : values_) doc[key] = value;
  if (!folder_.Write(kFileName, doc.dump(1)))
    log_.Error("could not write stored settings to " + folder_.PathOf(kFileName));
}

}  // namespace sr
