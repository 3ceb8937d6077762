#pragma once
// Stored settings: integers by string key that survive restarts, kept in
// "settings.json" in the data folder and written through on every change.
//
// Damage never stops the game, and what is damaged is kept for a look:
// - a file that is not a JSON object of integers is reported in the log,
//   kept aside as settings.json.damaged and treated as empty;
// - a value outside the range its owner gives it (GetWithin; a value beyond
//   the 32-bit range already when the file is read) is treated the same way
//   for that key alone: reported, the file as it was kept aside as
//   settings.json.damaged, the key dropped, so its owner takes its default.
// An owner reads each of its keys through GetWithin with the range it can
// honour (a rack: 1 to its shelves); a new key needs nothing more.
//
//   if (!settings.Has("Tutorial")) settings.Set("Tutorial", 0);
//   int step = settings.GetWithin("Tutorial", 0, steps, 0);
#include <map>
#include <string>
#include <vector>

namespace sr {

class DataFolder;
class Log;

class StoredSettings {
 public:
  static constexpr const char* kFileName = "settings.json";

  StoredSettings(DataFolder& folder, Log& log);

  bool Has(const std::string& key) const { return values_.count(key) != 0; }
  int Get(const std::string& key, int fallback = 0) const;
  // The value when it lies in low..high; `fallback` when the key is
  // missing, or when its value lies outside (then dropped as damage, above).
  int GetWithin(const std::string& key, int low, int high, int fallback);
  void Set(const std::string& key, int value);
  // Several values at once, in one write of the file (none when nothing changes).
  void Set(const std::map<std::string, int>& values);
  void Delete(const std::string& key);
  void DeleteAll();
  const std::map<std::string, int>& All() const { return values_; }

 private:
  void Load();
  void Save();
  // Keeps the file as it stands aside, logs `problem`, drops the keys.
  void DropDamaged(const std::vector<std::string>& keys, const std::string& problem);

  DataFolder& folder_;
  Log& log_;
  std::map<std::string, int> values_;
};

}  // namespace sr
