// The default shop, headless, in two halves over one data folder: the
// first half walks a player who has been through the tutorial onto the
// stations and buys four racks, a robot, a rack's second shelf and the
// second queue; the second half starts again over the same folder and its
// dump shows every purchase and the money left.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/data_folder.h"
#include "platform/log.h"
#include "platform/stored_settings.h"
#include "run/headless_run.h"
#include "scene/state_dump.h"
#include "support/repo.h"

namespace sr {
namespace {

namespace fs = std::filesystem;

const std::string kShop = testing::Asset("scenes/shop.json");
// From the start at (1.5, 0.6), stick right (-Z) to the road and up (+X)
// onto the rack station at BLUE's buy point, in front of the first rack column; around
// the BLUE rack (down, right, up) to RED's in front of the second column;
// around again to GREEN's, and through the gap between the BLUE and the
// GREEN rack to YELLOW's; down and left into the robot station at the
// bottom; right past the upgrade zone to RED's upgrade station behind its
// rack; right (-Z) towards the south wall, up (+X) along it past the racks
// and left (+Z) across the shop to the queue station.
const std::string kBuy = testing::Asset("input/shop_buy_stations.json");
constexpr int kStartMoney = 5000;
constexpr int kSpent = 10 + 50 + 150 + 300  // four racks
                       + 150                // a robot
                       + 60                 // RED's second shelf
                       + 300;               // the second queue

struct Saved {
  int racksBought, robotsBought, queuesBought, money;
  std::vector<bool> racksOn, robotsOn;
  std::vector<int> rackLevels;
  bool secondQueueOn;
  bool operator==(const Saved&) const = default;
};

void PrintTo(const Saved& s, std::ostream* os) {
  *os << "racks " << s.racksBought << ", robots " << s.robotsBought << ", queues " << s.queuesBought
      << ", money " << s.money << ", second queue " << (s.secondQueueOn ? "on" : "off")
      << "; racks on/level:";
  for (size_t i = 0; i < s.racksOn.size(); ++i) *os << " " << s.racksOn[i] << "/" << s.rackLevels[i];
  *os << "; robots on:";
  for (bool on : s.robotsOn) *os << " " << on;
}

const char* const kColours[] = {"Blue", "Red", "Green", "Yellow", "Purple", "Orange"};

const Json& ObjectAt(const Json& dump, const std::string& path) {
  for (const Json& o : dump["objects"])
    if (o["path"] == path) return o;
  ADD_FAILURE() << "no " << path << " in the dump";
  static const Json none = Json::object();
  return none;
}
const Json& ComponentAt(const Json& dump, const std::string& path, const std::string& type) {
  const Json& o = ObjectAt(dump, path);
  if (o.contains("components"))
    for (const Json& c : o["components"])
      if (c["type"] == type) return c;
  ADD_FAILURE() << "no " << type << " on " << path;
  static const Json none = Json::object();
  return none;
}
int StateOf(const Json& dump, const std::string& path, const std::string& type, const std::string& name) {
  const Json& c = ComponentAt(dump, path, type);
  return c.contains("state") && c["state"].contains(name) ? c["state"][name].get<int>() : -1;
}

// What the save file and the stored settings should bring back, read from a dump.
Saved Read(const Json& dump) {
  Saved s{.racksBought = StateOf(dump, "Shop/Stations/BuyRack", "BuyRack", "Level"),
          .robotsBought = StateOf(dump, "Shop/Stations/BuyRobot", "BuyRobot", "Level"),
          .queuesBought = StateOf(dump, "Shop/Stations/BuyQueue", "BuyQueue", "Level"),
          .money = StateOf(dump, "Shop/Player", "Wallet", "MoneyValue"),
          .secondQueueOn = ObjectAt(dump, "Shop/Queue2").value("active", false)};
  for (const char* colour : kColours) {
    const std::string rack = std::string("Shop/Racks/Rack") + colour;
    s.racksOn.push_back(ObjectAt(dump, rack).value("active", false));
    const Json& fields = ComponentAt(dump, rack, "Rack").value("fields", Json::object());
    s.rackLevels.push_back(fields.value("levelRack", -1));
    s.robotsOn.push_back(ObjectAt(dump, std::string("Shop/Robots/Robot") + colour).value("active", false));
  }
  return s;
}

class SaveRestartRun : public ::testing::Test {
 protected:
  void TearDown() override { fs::remove_all(dir_); }

  // One run of the shop over the data folder; its dump.
  Json Half(double seconds, const std::string& input) {
    std::vector<std::string> args = {
        "--scene",      kShop, "--seconds", std::to_string(seconds),
        "--data-dir",   dir_,  "--set",     "Shop/Player:Wallet.startMoney=" + std::to_string(kStartMoney),
        "--dump-state", "-"};
    if (!input.empty()) args.insert(args.end(), {"--input", input});
    RunOptions options;
    std::string error;
    EXPECT_TRUE(ParseRunOptions(args, options, error)) << error;
    std::ostringstream out, err;
    EXPECT_EQ(RunHeadless(options, kShop, out, err), 0) << err.str();
    return ParseJson(out.str());
  }

  std::string dir_ = DataFolder::MakeTemporary();
};

TEST_F(SaveRestartRun, TheSecondHalfStartsWithEverythingTheFirstBought) {
  {
    // The tutorial is over (past its eight steps): the rack station sells
    // every rack, and its third and fourth purchases start no step.
    DataFolder folder(dir_);
    Log log;
    StoredSettings(folder, log).Set("Tutorial", 8);
  }
  const Saved bought = Read(Half(26.0, kBuy));
  const Saved expected{.racksBought = 4,
                       .robotsBought = 1,
                       .queuesBought = 1,
                       .money = kStartMoney - kSpent,
                       .racksOn = {true, true, true, true, false, false},
                       .robotsOn = {true, false, false, false, false, false},
                       .rackLevels = {1, 2, 1, 1, 1, 1},
                       .secondQueueOn = true};
  ASSERT_EQ(bought, expected) << "the first half's walk bought everything it meant to";

  const Saved restored = Read(Half(1.0, ""));
  EXPECT_EQ(restored, expected) << "the second half restored the purchases and the money";

  // And once more: a restart with nothing bought in between changes nothing.
  EXPECT_EQ(Read(Half(1.0, "")), expected);
}

TEST_F(SaveRestartRun, AnEmptyDataFolderStartsANewGame) {
  const Saved fresh = Read(Half(1.0, ""));
  EXPECT_EQ(fresh, (Saved{.racksBought = 0,
                          .robotsBought = 0,
                          .queuesBought = 0,
                          .money = kStartMoney,
                          .racksOn = std::vector<bool>(6, false),
                          .robotsOn = std::vector<bool>(6, false),
                          .rackLevels = std::vector<int>(6, 1),
                          .secondQueueOn = false}));
}

}  // namespace
}  // namespace sr
