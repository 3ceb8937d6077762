// Which shop the player's program opens: the current-shop file, the second
// shop opening once the first is complete, and every bad input falling back
// to the first shop with one line, the first shop's files untouched.
#include "run/shop_choice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/world.h"
#include "scene/scene_loader.h"
#include "support/repo.h"

namespace sr {
namespace {

namespace fs = std::filesystem;

// Lays out a data folder by hand for each test, then checks which shop is picked from it and that
// the files read for the choice stay as they were. Write and Read take paths relative to that
// temporary folder and work on raw bytes, so contents compare exactly. The tests cover choosing
// from the stored files, moving to a shop by number, and opening the chosen shop through a
// callback that really loads and builds scenes.
class ShopChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("stockroom_shop_choice_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The same seed and test name give the same path again, so leftovers of an interrupted run are
    // cleared before the folder is made.
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  void Write(const fs::path& relative, const std::string& text) {
    fs::create_directories((root_ / relative).parent_path());
    // The unnamed stream closes at the end of this statement, so the whole text is on disk before
    // the code under test reads it.
    std::ofstream(root_ / relative, std::ios::binary) << text;
  }
  // A file that cannot be opened reads as empty text, so comparing with non-empty text also fails
  // when the file is gone.
  std::string Read(const fs::path& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path root_;
};

TEST_F(ShopChoiceTest, OpensTheCurrentShopOrTheFirstWithOneLineWhy) {
  const std::string complete = "{\"ShopComplete\": 1, \"Tutorial\": 8}";
  const struct {
    const char* name;
    const char* current;   // the current-shop file; null: none
    std::string settings;  // the first shop's stored settings
    bool folder;           // shops/2 is there
    // Every row with a reason expects shop 1, but shop 1 without a reason is also right: no file,
    // or a file that says "1".
    int shop;
    const char* why;  // in the line that says why the first shop is played; null: no line
  } cases[] = {
      {"no file", nullptr, complete, true, 1, nullptr},
      {"the first", "1\n", complete, true, 1, nullptr},
      {"the second, open", "2\n", complete, true, 2, nullptr},
      {"the second, no line end", "2", complete, true, 2, nullptr},
      {"a shop that does not exist", "3\n", complete, true, 1, "names no shop (\"3\")"},
      {"not a number", "two\n", complete, true, 1, "names no shop (\"two\")"},
      {"empty", "", complete, true, 1, "names no shop (\"\")"},
      {"two lines", "2\n2\n", complete, true, 1, "names no shop"},
      {"not open yet", "2\n", "{\"Tutorial\": 8}", true, 1, "names shop 2, which is not open yet"},
      {"not open: damaged settings", "2\n", "{\"ShopComplete\": ", true, 1, "which is not open yet"},
      {"its folder missing", "2\n", complete, false, 1, "shops/2: is missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The optional files below are written only when a row has them, so a shops/2 left by an
    // earlier row would spoil "its folder missing".
    fs::remove_all(root_);
    fs::create_directories(root_);
    Write("settings.json", c.settings);
    Write("game.QOR", "the first shop's save");
    // Null leaves the file out, while "" writes a file of zero bytes; the first is silent and the
    // second is reported.
    if (c.current) Write(kCurrentShopFile, c.current);
    if (c.folder) fs::create_directories(root_ / "shops" / "2");
    const ShopChoice choice = ChooseShop(root_.string(), "scenes/shop.json");
    EXPECT_EQ(choice.shop, c.shop);
    EXPECT_EQ(choice.scene, c.shop == 1 ? "scenes/shop.json" : "scenes/shop2.json");
    EXPECT_EQ(choice.dataDir, c.shop == 1 ? root_.string() : (root_ / "shops" / "2").string());
    if (c.why) {
      EXPECT_NE(choice.fallback.find(c.why), std::string::npos) << choice.fallback;
      // The "two lines" row matters here: its text "2\n2\n" must not carry a line break into the
      // message.
      EXPECT_EQ(choice.fallback.find('\n'), std::string::npos) << "one line";
      EXPECT_NE(choice.fallback.find("the first shop is played"), std::string::npos) << choice.fallback;
    } else {
      EXPECT_EQ(choice.fallback, "");
    }
    // Choosing changes nothing.
    EXPECT_EQ(Read("settings.json"), c.settings);
    EXPECT_EQ(Read("game.QOR"), "the first shop's save");
    // The damaged row would show it: starting a shop sets a broken settings file aside under this
    // name, but choosing only reads it.
    EXPECT_FALSE(fs::exists(root_ / "settings.json.damaged"));
  }
  // shops/2 that is a file is no folder.
  fs::remove_all(root_ / "shops");
  // The last row left complete settings behind, so the only thing in the second shop's way is this
  // file.
  Write("shops/2", "not a folder");
  Write(kCurrentShopFile, "2\n");
  const ShopChoice choice = ChooseShop(root_.string(), "scenes/shop.json");
  EXPECT_EQ(choice.shop, 1);
  EXPECT_NE(choice.fallback.find("shops/2: is not a folder"), std::string::npos) << choice.fallback;
}

TEST_F(ShopChoiceTest, MovingToAShopMakesItsFolderAndNamesIt) {
  // No settings exist here, so the move does not depend on the first shop being complete;
  // ChooseShop checks that when it reads the number back.
  ASSERT_TRUE(SetCurrentShop(root_.string(), 2));
  EXPECT_TRUE(fs::is_directory(root_ / "shops" / "2"));
  EXPECT_EQ(Read(kCurrentShopFile), "2\n");
  ASSERT_TRUE(SetCurrentShop(root_.string(), 1));
  EXPECT_EQ(Read(kCurrentShopFile), "1\n");
  EXPECT_FALSE(SetCurrentShop(root_.string(), 3));
  EXPECT_EQ(Read(kCurrentShopFile), "1\n");
}

TEST_F(ShopChoiceTest, ASecondShopWhoseSceneDoesNotStartLeavesTheFirst) {
  // The first shop's scene beside a broken second one.
  const fs::path scenes = root_ / "scenes";
  fs::create_directories(scenes);
  fs::copy_file(testing::Asset("scenes/walk_to_wall.json"), scenes / "shop.json");
  std::ofstream(scenes / "shop2.json")
      << "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Walet\"}]}]}";
  const fs::path data = root_ / "data";
  fs::create_directories(data / "shops" / "2");
  // Completion, the folder and the "2" must all be there, or the first shop would be chosen
  // outright and the broken scene never tried.
  std::ofstream(data / "settings.json") << "{\"ShopComplete\": 1}";
  std::ofstream(data / kCurrentShopFile) << "2\n";

  std::vector<std::string> opened;
  const auto open = [&](const std::string& scene, const std::string& dataDir,
                        std::vector<std::string>& problems) {
    // Noted before loading, so an attempt that fails is counted too.
    opened.push_back(scene + " " + dataDir);
    SceneLoader loader(scene);
    if (!loader.ReadFile(scene)) {
      problems = loader.Problems();
      return false;
    }
    WorldSettings settings = loader.Settings();
    // The data folder is set before the world is built from these settings, since each shop keeps
    // its own files.
    settings.dataDir = dataDir;
    World world(settings);
    if (!loader.Build(world)) {
      problems = loader.Problems();
      return false;
    }
    return true;
  };
  std::vector<std::string> problems;
  const OpenedShop shop = OpenCurrentShop(data.string(), (scenes / "shop.json").string(), open, problems);
  EXPECT_TRUE(shop.started);
  EXPECT_EQ(shop.shop, 1);
  // Stops the test here on a wrong count, because the next lines index both entries.
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], (scenes / "shop2.json").string() + " " + (data / "shops" / "2").string());
  EXPECT_EQ(opened[1], (scenes / "shop.json").string() + " " + data.string());
  EXPECT_NE(shop.note.find("shop2.json: the shop's scene does not start ("), std::string::npos) << shop.note;
  EXPECT_NE(shop.note.find("Walet"), std::string::npos) << shop.note;
  EXPECT_EQ(shop.note.find('\n'), std::string::npos) << shop.note;
  // The second shop's problems end up in the note; the list stays empty because a shop did start.
  EXPECT_TRUE(problems.empty());
}

}  // namespace
}  // namespace sr
