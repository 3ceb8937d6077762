// The two shops run headless with the autoplay bot and a seed: the game's
// state afterwards (every game component's fields and state, the objects
// that carry them), the save file and the stored settings are those
// recorded in tests/run/shops/. For the first shop the recording was made
// before there was a second shop: it must never change because the second
// one exists. After a change that means to alter a shop's play, write the
// recordings again with SR_WRITE_SHOP_RECORDINGS=1 and say why in the commit.
//
// Also: what the second shop is made of (nine racks of nine colours in
// three columns, the first shop's colours unchanged, nine robots, three
// queues), and its third queue, opened by a second queue station, saved
// and restored through the one save file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "persistence/binary_saving_system.h"
#include "run/headless_run.h"
#include "scene/state_dump.h"
#include "support/repo.h"

namespace sr {
namespace {

namespace fs = std::filesystem;

const std::string kFirstShop = testing::Asset("scenes/shop.json");
const fs::path kRecordings = testing::RepoRoot() / "tests" / "run" / "shops";

// The game's own components: what the shop plays with. Display components
// (labels, images, the decor, the goal banner, the finale, the stats) and
// the engine's are left out, so that a new display object changes nothing.
const std::set<std::string> kGameComponents = {"Box",
                                               "BoxTrigger",
                                               "BuyQueue",
                                               "BuyRack",
                                               "BuyRobot",
                                               "Car",
                                               "CheckZone",
                                               "CheckingRacks",
                                               "Desk",
                                               "GameManager",
                                               "ItemCatalogueEntry",
                                               "ItemWarehousing",
                                               "OnBuyRackAction",
                                               "OnBuyRobotAction",
                                               "OnOrderAcceptanceAction",
                                               "OnResourceDropAction",
                                               "OnResourceDropVisitorAction",
                                               "OnResourceTakeAction",
                                               "OnResourceTakeRackAction",
                                               "OnUpgradeAction",
                                               "PlayerCheckZone",
                                               "PlayerDataSaveLoad",
                                               "PlayerMove",
                                               "PlayerStackBox",
                                               "RabotManager",
                                               "Rack",
                                               "Robot",
                                               "ShelvingShelf",
                                               "SpawnCar",
                                               "StotageDollars",
                                               "Trashcan",
                                               "TriggerRack",
                                               "Tutorial",
                                               "UpgradeHeroSpeed",
                                               "UpgradeHeroStack",
                                               "UpgradePanel",
                                               "UpgradeRack",
                                               "UpgradeRobotSpeed",
                                               "UpgradeRobotStack",
                                               "Visitor",
                                               "VisitorsManager",
                                               "Wallet"};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The dump cut down to the game: objects with a game component, their
// active flags, position and those components.
Json GameState(const Json& dump) {
  Json objects = Json::array();
  for (const Json& o : dump["objects"]) {
    Json components = Json::array();
    for (const Json& c : o["components"])
      if (kGameComponents.count(c["type"].get<std::string>())) components.push_back(c);
    if (components.empty()) continue;
    Json kept = Json::object();
    kept["path"] = o["path"];
    kept["active"] = o["active"];
    kept["activeInHierarchy"] = o["activeInHierarchy"];
    kept["position"] = o["position"];
    kept["components"] = std::move(components);
    objects.push_back(std::move(kept));
  }
  return objects;
}

class Shops : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("stockroom_shops_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A headless run over the test's data folder; the dump of its end.
  Json Run(std::vector<std::string> args) {
    args.insert(args.end(), {"--data-dir", dir_.string(), "--dump-state", "-"});
    RunOptions options;
    std::string error;
    EXPECT_TRUE(ParseRunOptions(args, options, error)) << error;
    std::ostringstream out, err;
    EXPECT_EQ(RunHeadless(options, kFirstShop, out, err), 0) << err.str();
    return ParseJsonOrDiscarded(out.str());
  }

  // The run's game state, save and stored settings against the recording
  // `name` (or written as it when SR_WRITE_SHOP_RECORDINGS is set).
  void ExpectAsRecorded(const std::string& name, const Json& dump, const fs::path& data) {
    const std::string state = GameState(dump).dump(1) + "\n";
    const std::string save = ReadAll(data / "game.QOR"), settings = ReadAll(data / "settings.json");
    const fs::path base = kRecordings / name;
    ASSERT_FALSE(save.empty()) << "no save was written in " << data;
    if (std::getenv("SR_WRITE_SHOP_RECORDINGS")) {
      fs::create_directories(kRecordings);
      std::ofstream(base.string() + ".state.json", std::ios::binary) << state;
      std::ofstream(base.string() + ".game.QOR", std::ios::binary) << save;
      std::ofstream(base.string() + ".settings.json", std::ios::binary) << settings;
      return;
    }
    EXPECT_EQ(save, ReadAll(base.string() + ".game.QOR")) << name << ": the save file differs";
    EXPECT_EQ(settings, ReadAll(base.string() + ".settings.json")) << name << ": the stored settings differ";
    // Compared as text, so that a difference is shown where it is.
    const std::string recorded = ReadAll(base.string() + ".state.json");
    if (state != recorded) {
      size_t at = 0;
      while (at < state.size() && at < recorded.size() && state[at] == recorded[at]) ++at;
      const size_t from = at > 300 ? at - 300 : 0;
      ADD_FAILURE() << name << ": the game's state differs at byte " << at << "\nnow:\n"
                    << state.substr(from, 600) << "\nrecorded:\n"
                    << recorded.substr(from, 600);
    }
  }

  fs::path dir_;
};

TEST_F(Shops, TheFirstShopPlaysSavesAndStoresAsRecorded) {
  const Json dump = Run({"--autoplay", "--seconds", "180", "--seed", "4"});
  ExpectAsRecorded("shop1_seed4_180s", dump, dir_);
}

TEST_F(Shops, TheSecondShopPlaysSavesAndStoresAsRecorded) {
  const Json dump = Run({"--shop", "2", "--autoplay", "--seconds", "180", "--seed", "4"});
  ExpectAsRecorded("shop2_seed4_180s", dump, dir_ / "shops" / "2");
  // Nothing of the first shop's.
  EXPECT_FALSE(fs::exists(dir_ / "game.QOR"));
  EXPECT_FALSE(fs::exists(dir_ / "settings.json"));
}

const Json* ObjectAt(const Json& dump, const std::string& path) {
  for (const Json& o : dump["objects"])
    if (o["path"].get<std::string>() == path) return &o;
  return nullptr;
}
const Json* ComponentOf(const Json& object, const std::string& type) {
  for (const Json& c : object["components"])
    if (c["type"].get<std::string>() == type) return &c;
  return nullptr;
}

TEST_F(Shops, TheSecondShopIsBiggerAndKeepsTheFirstShopsColours) {
  const Json first = ParseJsonOrDiscarded(ReadAll(kFirstShop));
  const Json second = ParseJsonOrDiscarded(ReadAll(testing::Asset("scenes/shop2.json")));
  ASSERT_FALSE(first.is_discarded());
  ASSERT_FALSE(second.is_discarded());
  // The box template's colours: the first shop's, in order, then three more.
  const auto Colours = [](const Json& scene) {
    for (const Json& t : scene["templates"])
      if (t["name"].get<std::string>() == "Box") return t["children"];
    return Json();
  };
  const Json a = Colours(first), b = Colours(second);
  ASSERT_EQ(b.size(), a.size() + 3);
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(b[i], a[i]) << "colour " << i;

  const Json dump = Run({"--shop", "2", "--seconds", "0.1"});
  std::set<std::string> colours;
  std::set<float> rows, columns;
  int racks = 0, robots = 0, entries = 0;
  for (const Json& o : dump["objects"]) {
    if (const Json* rack = ComponentOf(o, "Rack")) {
      ++racks;
      colours.insert(rack->operator[]("fields")["ColorRack"].get<std::string>());
      rows.insert(std::round(o["position"][0].get<float>() * 10) / 10);
      columns.insert(std::round(o["position"][2].get<float>() * 10) / 10);
    }
    robots += ComponentOf(o, "Robot") != nullptr;
    entries += ComponentOf(o, "ItemCatalogueEntry") != nullptr;
  }
  EXPECT_EQ(racks, 9);
  EXPECT_EQ(colours.size(), 9u);
  EXPECT_EQ(rows.size(), 3u);
  EXPECT_EQ(columns.size(), 3u);
  EXPECT_EQ(robots, 9);
  EXPECT_EQ(entries, 9);
  for (const char* queue : {"Shop/Queue1", "Shop/SecondQueue/Queue2", "Shop/Queue3"})
    EXPECT_NE(ObjectAt(dump, queue), nullptr) << queue;
}

TEST_F(Shops, TheThirdQueueOpensAfterTheSecondAndComesBackFromTheSave) {
  // Money enough for everything: the bot buys the queues within minutes.
  const std::vector<std::string> rich = {
      "--shop", "2", "--autoplay", "--seed", "2", "--set", "Shop/Player:Wallet.startMoney=20000"};
  std::vector<std::string> args = rich;
  args.insert(args.end(), {"--seconds", "150"});
  const Json played = Run(args);
  const Json* third = ObjectAt(played, "Shop/Queue3");
  ASSERT_NE(third, nullptr);
  EXPECT_EQ((*third)["activeInHierarchy"], true) << "the third queue did not open";
  const std::optional<std::string> bytes = [&]() -> std::optional<std::string> {
    std::string text = ReadAll(dir_ / "shops" / "2" / "game.QOR");
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
  }();
  ASSERT_TRUE(bytes);
  const std::optional<PlayerData> saved = BinarySavingSystem::Decode(*bytes);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->levelQueue, 2);

  // A new start over that save: both queues open again, the stations gone.
  const Json restored = Run({"--shop", "2", "--seconds", "1"});
  EXPECT_EQ((*ObjectAt(restored, "Shop/SecondQueue"))["activeInHierarchy"], true);
  EXPECT_EQ((*ObjectAt(restored, "Shop/Queue3"))["activeInHierarchy"], true);
  EXPECT_EQ((*ObjectAt(restored, "Shop/Stations/BuyQueue"))["activeInHierarchy"], false);
  EXPECT_EQ((*ObjectAt(restored, "Shop/SecondQueue/BuyQueue3"))["activeInHierarchy"], false);
}

TEST_F(Shops, ADamagedSecondShopSaveStartsThatShopAnewAndLeavesTheFirstAlone) {
  const std::string firstSave = BinarySavingSystem::Encode({.levelRack = 6, .money = 900});
  const std::string firstSettings = "{\"Rack_RackBlue\": 3, \"ShopComplete\": 1, \"Tutorial\": 8}";
  std::ofstream(dir_ / "game.QOR", std::ios::binary) << firstSave;
  std::ofstream(dir_ / "settings.json", std::ios::binary) << firstSettings;
  fs::create_directories(dir_ / "shops" / "2");
  std::ofstream(dir_ / "shops" / "2" / "game.QOR", std::ios::binary) << "not a save";
  std::ofstream(dir_ / "shops" / "2" / "settings.json", std::ios::binary) << "{\"Tutorial\": ";

  const Json dump = Run({"--shop", "2", "--seconds", "1"});
  const Json* station = ObjectAt(dump, "Shop/Stations/BuyRack");
  ASSERT_NE(station, nullptr);
  EXPECT_EQ((*ComponentOf(*station, "BuyRack"))["state"]["Level"], 0) << "the second shop starts anew";
  EXPECT_TRUE(fs::exists(dir_ / "shops" / "2" / "game.QOR.damaged"));
  EXPECT_TRUE(fs::exists(dir_ / "shops" / "2" / "settings.json.damaged"));
  EXPECT_EQ(ReadAll(dir_ / "game.QOR"), firstSave);
  EXPECT_EQ(ReadAll(dir_ / "settings.json"), firstSettings);
  EXPECT_FALSE(fs::exists(dir_ / "game.QOR.damaged"));
  EXPECT_FALSE(fs::exists(dir_ / "settings.json.damaged"));
}

TEST_F(Shops, TheBotTakesTheDoorOfACompleteShopAndPlaysTheSecond) {
  const std::string firstSave = BinarySavingSystem::Encode({.levelRack = 6, .money = 900});
  const std::string firstSettings = "{\"Rack_RackBlue\": 3, \"ShopComplete\": 1, \"Tutorial\": 8}";
  std::ofstream(dir_ / "game.QOR", std::ios::binary) << firstSave;
  std::ofstream(dir_ / "settings.json", std::ios::binary) << firstSettings;
  const std::string report = (dir_ / "report.json").string();
  const Json dump = Run({"--shops", "--autoplay", "--seconds", "20", "--seed", "4", "--report", report});
  EXPECT_NE(ObjectAt(dump, "Shop/Queue3"), nullptr) << "the run did not end in the second shop";
  EXPECT_EQ(ReadAll(dir_ / "current-shop.txt"), "2\n");
  const Json first = ParseJsonOrDiscarded(ReadAll(report));
  const Json second = ParseJsonOrDiscarded(ReadAll(dir_ / "report-shop2.json"));
  EXPECT_LT(first["seconds"].get<double>(), 5.0) << "the walk to the door and the 1.5 s on it";
  EXPECT_NEAR(first["seconds"].get<double>() + second["seconds"].get<double>(), 20.0, 0.1);
  EXPECT_TRUE(fs::exists(dir_ / "shops" / "2" / "game.QOR"));
  // The door is free: the first shop's files are as they were.
  EXPECT_EQ(ReadAll(dir_ / "game.QOR"), firstSave);
  EXPECT_EQ(ReadAll(dir_ / "settings.json"), firstSettings);

  // The next run goes on in the second shop, where the bot stays.
  const Json next = Run({"--shops", "--autoplay", "--seconds", "5", "--seed", "4"});
  EXPECT_NE(ObjectAt(next, "Shop/Queue3"), nullptr);
}

}  // namespace
}  // namespace sr
