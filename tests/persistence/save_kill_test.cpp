// Saving survives being killed at any moment: a child process saves new
// records as fast as it can, is killed with SIGKILL at a random moment, and
// the file must then hold one complete record, the last or an earlier one
// the child wrote, never a torn one. STOCKROOM_KILL_ROUNDS sets the number
// of rounds (scripts/save-kill-test runs many more).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>

#include "persistence/binary_saving_system.h"
#include "platform/data_folder.h"
#include "platform/log.h"

namespace sr {
namespace {

PlayerData Record(int32_t n) {
  // Every field tells the round, so a record mixed from two saves shows.
  return {n, n, n, n, n, n, n, n};
}

int Rounds() {
  const char* env = std::getenv("STOCKROOM_KILL_ROUNDS");
  const int n = env ? std::atoi(env) : 0;
  return n > 0 ? n : 300;
}

TEST(SaveKill, AKilledSaveLeavesTheOldOrTheNewRecordNeverATornOne) {
  const std::string dir = DataFolder::MakeTemporary();
  DataFolder folder(dir);
  Log log;
  log.SetQuiet(true);
  ASSERT_TRUE(BinarySavingSystem::SavePlayer(folder, log, Record(0)));
  std::mt19937 random(14);
  std::uniform_int_distribution<int> delayUs(0, 3000);
  int32_t last = 0;
  int changed = 0;
  const int rounds = Rounds();
  for (int round = 0; round < rounds; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child: save ever newer records until killed.
      DataFolder childFolder(dir);
      Log childLog;
      childLog.SetQuiet(true);
      for (int32_t n = last + 1;; ++n) BinarySavingSystem::SavePlayer(childFolder, childLog, Record(n));
    }
    ::usleep(static_cast<useconds_t>(delayUs(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;

    const auto bytes = folder.Read(BinarySavingSystem::kFileName);
    ASSERT_TRUE(bytes) << "round " << round << ": the save file is gone";
    std::string problem;
    const auto data = BinarySavingSystem::Decode(*bytes, &problem);
    ASSERT_TRUE(data) << "round " << round << ": torn save (" << problem << ")";
    ASSERT_EQ(*data, Record(data->money)) << "round " << round << ": fields from different saves";
    ASSERT_GE(data->money, last) << "round " << round << ": an older save came back";
    if (data->money != last) ++changed;
    last = data->money;
  }
  EXPECT_GT(changed, 0) << "the children never got a save through; the test tested nothing";
}

}  // namespace
}  // namespace sr
