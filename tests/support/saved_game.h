#pragma once
// A data folder as a restart finds it: a save file (none: a new game) and
// the stored settings, written before the world is built over the folder.
//
//   PlayerData save{.levelRack = 3, .money = 40};
//   ASSERT_TRUE(WriteSavedGame(dir, &save, {{"Tutorial", 8}}));
//   settings.dataDir = dir.string();
#include <filesystem>
#include <map>
#include <string>

#include "persistence/binary_saving_system.h"
#include "persistence/player_data.h"
#include "platform/data_folder.h"
#include "platform/log.h"

namespace sr::testing {

inline bool WriteSavedGame(const std::filesystem::path& dir, const PlayerData* save,
                           const std::map<std::string, int>& settings) {
  DataFolder folder(dir.string());
  Log log;
  if (save && !BinarySavingSystem::SavePlayer(folder, log, *save)) return false;
  std::string json = "{";
  for (const auto& [key, value] : settings)
    json += (json.size() > 1 ? ", \"" : "\"") + key + "\": " + std::to_string(value);
  return folder.Write("settings.json", json + "}");
}

// Every rack of the default shop at its top shelf, and the tutorial at `tutorial`.
inline std::map<std::string, int> AllShelves(int tutorial) {
  std::map<std::string, int> s{{"Tutorial", tutorial}};
  for (const char* rack : {"RackBlue", "RackRed", "RackGreen", "RackYellow", "RackPurple", "RackOrange"})
    s[std::string("Rack_") + rack] = 3;
  return s;
}

// Everything of the default shop bought.
inline PlayerData EverythingBought(int money) {
  return {.levelUpgradeHeroSpeed = 5,
          .levelUpgradeHeroStack = 5,
          .levelUpgradeRobotSpeed = 4,
          .levelUpgradeRobotStack = 4,
          .levelRack = 6,
          .levelRobot = 6,
          .levelQueue = 1,
          .money = money};
}

}  // namespace sr::testing
