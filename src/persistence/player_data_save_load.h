#pragma once
// PlayerDataSaveLoad: the save coordinator, one in the scene. It knows the
// components whose state goes into the save file "game.QOR", writes the
// file when a purchase or a cash collection asks it to (SaveGame, through
// each saving component's `saveLoad` reference), and restores the saved
// game before the first frame when the file exists.
//
// Restoring hands each saved value to its owner in this order: the four
// upgrade tracks (the robot tracks before any robot is switched on), the
// rack purchase station, the robot purchase station (which raises Buy once
// per saved robot), the queue purchase station, and the money last. A file
// that is not a saved game applies nothing (see BinarySavingSystem); the
// game then starts as a new one. A track level beyond the track's maxLevel
// (the end of its price list) is damage of that track: logged, the file
// kept as game.QOR.damaged, level 1.
//
// A bigger shop's third queue is opened by a second queue station
// (buyQueue2); the file keeps its eight members, levelQueue then counting
// both stations' purchases.
//
// A reference left unset means that component is not in this scene: its
// value is saved as its start level and a loaded value is not applied.
//
//   if (PlayerDataSaveLoad* save = saveLoad.Get()) save->SaveGame();
#include "platform/component.h"
#include "platform/ref.h"

namespace sr {

// The saving components hold a reference to the coordinator, so it only
// names their types here.
struct PlayerData;
class UpgradeHeroSpeed;
class UpgradeHeroStack;
class UpgradeRobotSpeed;
class UpgradeRobotStack;
class UpgradeTrack;
class BuyRack;
class BuyRobot;
class BuyQueue;
class Wallet;

class PlayerDataSaveLoad : public ComponentOf<PlayerDataSaveLoad> {
 public:
  PlayerDataSaveLoad();
  PlayerDataSaveLoad(const PlayerDataSaveLoad& other);  // where the types above are complete

  // --- fields the scene sets ---
  Ref<UpgradeHeroSpeed> upgradeHeroSpeed;
  Ref<UpgradeHeroStack> upgradeHeroStack;
  Ref<UpgradeRobotSpeed> upgradeRobotSpeed;
  Ref<UpgradeRobotStack> upgradeRobotStack;
  Ref<BuyRack> buyRack;
  Ref<BuyRobot> buyRobot;
  Ref<BuyQueue> buyQueue;
  Ref<Wallet> wallet;
  // A bigger shop's second queue station (it opens the third queue, and
  // stands inside the second, so it is bought after it): its level adds to
  // levelQueue, which then counts the queues bought (0 to 2). Unset in a
  // shop with two queues.
  Ref<BuyQueue> buyQueue2;

  // --- operations ---
  // Writes the save file from the values of this moment.
  void SaveGame();
  // Reads the save file and hands each value to its owner; nothing is
  // applied when there is no readable save.
  void LoadGame();
  // Deletes the save file (the stored settings stay).
  void DeleteSave();

 protected:
  // Loads the saved game if the save file exists. When that file restores
  // nothing, the rack purchase station (which waited for the restore) starts
  // as in a new game.
  void OnStart() override;

 private:
  // LoadGame; whether a saved game was applied.
  bool Restore();
  PlayerData Collect() const;
  void Apply(const PlayerData& data);
  // The saved level when the track has it, else 1 (said, the file kept aside).
  int TrackLevel(const UpgradeTrack& track, int saved);
};

}  // namespace sr
