#pragma once
// Stored settings: integers by string key that survive restarts, kept in
// "settings.json" in the data folder and written through on every change.
//
// A damaged file is reported in the log, kept aside as settings.json.damaged
// and treated as empty; it never stops the game.
//
//   if (!settings.Has("Tutorial")) settings.Set("Tutorial", 0);
//   int step = settings.Get("Tutorial");
#include <map>
#include <string>

namespace sr {

class DataFolder;
class Log;

class StoredSettings {
 public:
  static constexpr const char* kFileName = "settings.json";

  StoredSettings(DataFolder& folder, Log& log);

  bool Has(const std::string& key) const { return values_.count(key) != 0; }
  int Get(const std::string& key, int fallback = 0) const;
  void Set(const std::string& key, int value);
  void Delete(const std::string& key);
  void DeleteAll();
  const std::map<std::string, int>& All() const { return values_; }

 private:
  void Load();
  void Save();

  DataFolder& folder_;
  Log& log_;
  std::map<std::string, int> values_;
};

}  // namespace sr
