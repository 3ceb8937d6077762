// Moving between the shops in one session: the second shop opens only once
// the first is complete, the shop left is kept exactly as it stands while
// the other plays, the current-shop file follows the player, and the first
// shop's files are what the first shop alone wrote; the way to the new
// shop's door is shown until the player first goes.
#include "app/game_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "economy/shop_finale.h"
#include "platform/object.h"
#include "platform/stored_settings.h"
#include "render/camera.h"
#include "render/door_guide.h"
#include "render/screen_layout.h"
#include "run/shop_choice.h"
#include "scene/scene_override.h"
#include "scene/state_dump.h"
#include "support/repo.h"
#include "support/saved_game.h"

namespace sr::app {
namespace {

namespace fs = std::filesystem;

class GameSessionShopsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("stockroom_session_shops_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string Read(const fs::path& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  SessionOptions Options() const {
    SessionOptions options;
    options.scene = testing::Asset("scenes/shop.json");
    options.dataDir = root_.string();
    options.seed = 4;
    options.currentShop = true;
    return options;
  }
  static void Play(GameSession& game, int frames) {
    for (int i = 0; i < frames; ++i) game.Frame(1.0f / 30.0f);
  }
  // The player walked onto the door's pad with the keys and kept there for
  // 4 s (the door needs 1.5); the requests made on the way.
  static std::vector<int> WalkOntoTheDoor(GameSession& game) {
    std::vector<int> requests;
    const glm::vec3 door = game.Door()->GetLook().position;
    for (int i = 0; i < 120; ++i) {
      const glm::vec3 at = game.GetWorld().Find("Shop/Player")->Position();
      render::SceneInput& input = game.GetInput();
      input.Key(render::StickKey::Down, at.x > door.x + 0.1f);  // screen down is -x
      input.Key(render::StickKey::Up, at.x < door.x - 0.1f);
      input.Key(render::StickKey::Left, at.z < door.z - 0.1f);  // screen left is +z
      input.Key(render::StickKey::Right, at.z > door.z + 0.1f);
      game.Frame(1.0f / 30.0f);
      if (const std::optional<int> shop = game.TakeShopRequest()) requests.push_back(*shop);
    }
    for (const auto key :
         {render::StickKey::Down, render::StickKey::Up, render::StickKey::Left, render::StickKey::Right})
      game.GetInput().Key(key, false);
    return requests;
  }

  // Whether a picture shows a screen text `text`.
  static bool OnScreen(const render::DrawList& frame, const std::string& text) {
    return std::any_of(frame.screen_labels.begin(), frame.screen_labels.end(),
                       [&](const render::ScreenLabel& l) { return l.text == text; });
  }

  // Whether the last picture shows a world text `text`.
  static bool Shows(GameSession& game, const std::string& text) {
    const render::DrawList& frame = game.Draw({390.0f, 844.0f});
    return std::any_of(frame.world_labels.begin(), frame.world_labels.end(),
                       [&](const render::WorldLabel& l) { return l.text == text; });
  }

  fs::path root_;
};

TEST_F(GameSessionShopsTest, TheSecondShopStaysShutUntilTheFirstIsComplete) {
  GameSession game;
  std::vector<std::string> problems;
  ASSERT_TRUE(game.Start(Options(), problems));
  Play(game, 30);
  EXPECT_EQ(game.OpenShops(), std::vector<int>{1});
  const std::string save = Read("game.QOR"), settings = Read(StoredSettings::kFileName);
  EXPECT_FALSE(game.SwitchShop(2, problems));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("shop 2 is not open"), std::string::npos) << problems[0];
  EXPECT_FALSE(game.SwitchShop(3, problems));
  EXPECT_EQ(game.Shop(), 1);
  EXPECT_FALSE(fs::exists(root_ / kCurrentShopFile));
  EXPECT_FALSE(fs::exists(root_ / "shops"));
  EXPECT_EQ(Read("game.QOR"), save);
  EXPECT_EQ(Read(StoredSettings::kFileName), settings);
}

TEST_F(GameSessionShopsTest, EachShopGoesOnWhereItWasAndTheFileFollowsThePlayer) {
  std::ofstream(root_ / StoredSettings::kFileName) << "{\"ShopComplete\": 1}";
  GameSession game;
  std::vector<std::string> problems;
  ASSERT_TRUE(game.Start(Options(), problems));
  EXPECT_EQ(game.OpenShops(), (std::vector<int>{1, 2}));
  Play(game, 90);
  World* first = &game.GetWorld();
  const std::string firstState = DumpState(*first).dump();
  const double firstTime = first->Time();
  const std::string save = Read("game.QOR"), settings = Read(StoredSettings::kFileName);

  ASSERT_TRUE(game.SwitchShop(2, problems)) << (problems.empty() ? "" : problems[0]);
  EXPECT_EQ(game.Shop(), 2);
  EXPECT_NE(&game.GetWorld(), first);
  EXPECT_NE(game.GetWorld().Find("Shop/SecondQueue"), nullptr);  // the bigger shop's own
  EXPECT_EQ(Read(kCurrentShopFile), "2\n");
  Play(game, 120);
  World* second = &game.GetWorld();
  const double secondTime = second->Time();
  EXPECT_EQ(fs::path(second->GetDataFolder().Path()), root_ / "shops/2");

  // Back in the first shop: the same world, not a frame further on, its
  // files untouched while the second shop played.
  ASSERT_TRUE(game.SwitchShop(1, problems));
  EXPECT_EQ(&game.GetWorld(), first);
  EXPECT_EQ(first->Time(), firstTime);
  EXPECT_EQ(DumpState(*first).dump(), firstState);
  EXPECT_EQ(Read(kCurrentShopFile), "1\n");
  EXPECT_EQ(Read("game.QOR"), save);
  EXPECT_EQ(Read(StoredSettings::kFileName), settings);
  Play(game, 10);

  ASSERT_TRUE(game.SwitchShop(2, problems));
  EXPECT_EQ(&game.GetWorld(), second);
  EXPECT_EQ(second->Time(), secondTime);
  EXPECT_TRUE(game.SwitchShop(2, problems));  // already there: nothing happens
  EXPECT_EQ(&game.GetWorld(), second);

  // The next start opens the shop the player was in.
  GameSession next;
  ASSERT_TRUE(next.Start(Options(), problems));
  EXPECT_EQ(next.Shop(), 2);
}

TEST_F(GameSessionShopsTest, TheDoorsAskForTheOtherShopOnceOpen) {
  {  // the first shop not complete: no door
    GameSession game;
    std::vector<std::string> problems;
    ASSERT_TRUE(game.Start(Options(), problems));
    EXPECT_EQ(WalkOntoTheDoor(game), std::vector<int>{});
    EXPECT_FALSE(game.Door()->GetLook().shown);
    EXPECT_FALSE(Shows(game, "New shop"));
  }
  std::ofstream(root_ / StoredSettings::kFileName) << "{\"ShopComplete\": 1}";
  GameSession game;
  std::vector<std::string> problems;
  ASSERT_TRUE(game.Start(Options(), problems));
  Play(game, 1);
  EXPECT_TRUE(Shows(game, "New shop"));
  EXPECT_EQ(WalkOntoTheDoor(game), std::vector<int>{2});  // once, however long the player stands
  EXPECT_EQ(game.Shop(), 1);                              // the host switches, not the session
  World* first = &game.GetWorld();
  const std::string left = DumpState(*first).dump();
  ASSERT_TRUE(game.SwitchShop(2, problems));
  Play(game, 1);
  EXPECT_TRUE(Shows(game, "First shop"));
  EXPECT_EQ(WalkOntoTheDoor(game), std::vector<int>{1});
  ASSERT_TRUE(game.SwitchShop(1, problems));
  EXPECT_EQ(&game.GetWorld(), first);
  EXPECT_EQ(DumpState(*first).dump(), left) << "the first shop is not as it was left";
  // Back on the first shop's door, where the player stood: staying there
  // does not go straight back; stepping off and on again does.
  Play(game, 60);
  EXPECT_EQ(game.TakeShopRequest(), std::nullopt);
  game.GetInput().Key(render::StickKey::Up, true);
  Play(game, 15);
  game.GetInput().Key(render::StickKey::Up, false);
  EXPECT_EQ(WalkOntoTheDoor(game), std::vector<int>{2});
}

TEST_F(GameSessionShopsTest, TheWayToTheNewShopShowsAfterTheFinaleUntilThePlayerGoes) {
  const glm::vec2 kPhone{390.0f, 844.0f};
  const auto guided = [&](GameSession& game) {
    const render::DrawList& frame = game.Draw(kPhone);
    return game.Decor().Guide().Guides() + OnScreen(frame, render::DoorGuide::kBanner) +
           OnScreen(frame, render::DoorGuide::kCardLine);
  };
  // Before the shop is complete nothing shows, the door included; a door
  // that stands while something is left to buy (a new game after the shop
  // was complete) leaves the way to the tutorial or the next goal.
  struct Case {
    const char* name;
    std::map<std::string, int> settings;  // of a new game
    bool door;
  };
  for (const Case& c :
       {Case{"a new game", {}, false}, Case{"the tutorial done", {{"Tutorial", 8}}, false},
        Case{"complete once, the tutorial done", {{"Tutorial", 8}, {"ShopComplete", 1}}, true},
        Case{"complete once, in the tutorial", {{"ShopComplete", 1}}, true}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root_);
    ASSERT_TRUE(testing::WriteSavedGame(root_, nullptr, c.settings));
    GameSession game;
    std::vector<std::string> problems;
    ASSERT_TRUE(game.Start(Options(), problems));
    Play(game, 30);
    EXPECT_EQ(game.Door()->GetLook().shown, c.door);
    EXPECT_EQ(guided(game), 0);
  }

  // Everything bought: the finale card tells of the new shop.
  const PlayerData everything = testing::EverythingBought(900);
  fs::remove_all(root_);
  ASSERT_TRUE(testing::WriteSavedGame(root_, &everything, testing::AllShelves(8)));
  std::vector<std::string> problems;
  auto game = std::make_unique<GameSession>();
  ASSERT_TRUE(game->Start(Options(), problems));
  Play(*game, 1);
  auto* finale = game->GetWorld().Find("Shop/Finale")->Get<ShopFinale>();
  ASSERT_TRUE(finale->Shown());
  EXPECT_TRUE(OnScreen(game->Draw(kPhone), render::DoorGuide::kCardLine));
  EXPECT_FALSE(game->Decor().Guide().Guides()) << "not over the card";

  // Once it is put away, the banner and the line from the player to the door.
  finale->Close();
  Play(*game, 1);
  const render::DrawList& frame = game->Draw(kPhone);
  EXPECT_TRUE(OnScreen(frame, render::DoorGuide::kBanner));
  EXPECT_FALSE(OnScreen(frame, render::DoorGuide::kCardLine));
  const glm::vec3 door = game->Door()->GetLook().position;
  const glm::vec3 player = game->GetWorld().Find("Shop/Player")->Position();
  EXPECT_EQ(std::count_if(frame.lines.begin(), frame.lines.end(),
                          [&](const render::Line& l) {
                            return glm::distance(l.from, player) < 1e-4f && glm::distance(l.to, door) < 1e-4f;
                          }),
            1);

  // Through the door and back: gone, and gone for good.
  EXPECT_EQ(WalkOntoTheDoor(*game), std::vector<int>{2});
  EXPECT_EQ(guided(*game), 2) << "until the player goes: the banner";
  ASSERT_TRUE(game->SwitchShop(2, problems));
  Play(*game, 1);
  EXPECT_EQ(guided(*game), 0) << "the second shop's door leads back";
  ASSERT_TRUE(game->SwitchShop(1, problems));
  Play(*game, 1);
  EXPECT_EQ(guided(*game), 0);
  game = std::make_unique<GameSession>();
  ASSERT_TRUE(game->Start(Options(), problems));
  Play(*game, 30);
  EXPECT_TRUE(game->Door()->GetLook().shown);
  EXPECT_EQ(guided(*game), 0) << "nor on the next start";
}

// On a phone on its side the door is off the screen from the far side of
// the shop: the line from the player still shows the way, from the
// player's feet to the screen's edge, heading for the door.
TEST_F(GameSessionShopsTest, SidewaysTheLineShowsTheWayToADoorOffTheScreen) {
  const PlayerData everything = testing::EverythingBought(900);
  std::map<std::string, int> settings = testing::AllShelves(8);
  settings[ShopFinale::kStoredKey] = 1;
  ASSERT_TRUE(testing::WriteSavedGame(root_, &everything, settings));
  SessionOptions options = Options();
  std::string error;
  options.overrides = {*ParseOverride("Shop/Player:position=[8.5,0,-2.5]", error)};
  GameSession game;
  std::vector<std::string> problems;
  ASSERT_TRUE(game.Start(options, problems));
  game.GetInput().Key(render::StickKey::Up, true);  // a first move ends the first seconds' view
  Play(game, 6);
  game.GetInput().Key(render::StickKey::Up, false);
  Play(game, 90);  // the camera settles
  const glm::vec2 kSideways{1688.0f, 780.0f};
  const render::DrawList& frame = game.Draw(kSideways);
  ASSERT_TRUE(game.Decor().Guide().Guides());
  const auto line = std::find_if(frame.lines.begin(), frame.lines.end(), [&](const render::Line& l) {
    return glm::distance(l.to, game.Door()->GetLook().position) < 1e-4f;
  });
  ASSERT_NE(line, frame.lines.end());
  const render::PixelRect screen{{0.0f, 0.0f}, kSideways};
  const auto at = [&](glm::vec3 p) { return render::WorldToScreen(frame.camera, kSideways, p); };
  const auto feet = at(line->from), door = at(line->to);
  ASSERT_TRUE(feet && door);
  EXPECT_TRUE(screen.Contains(*feet));
  EXPECT_FALSE(screen.Contains(*door)) << door->x << ", " << door->y;
  // The part of the line on the screen: a good share of the screen's height.
  float shown = 0.0f;
  for (int i = 0; i <= 100; ++i) {
    const auto p = at(glm::mix(line->from, line->to, i / 100.0f));
    if (p && screen.Contains(*p)) shown = std::max(shown, glm::distance(*p, *feet));
  }
  EXPECT_GT(shown, 0.3f * kSideways.y);
}

TEST_F(GameSessionShopsTest, ASecondShopThatDoesNotStartLeavesThePlayerInTheFirst) {
  std::ofstream(root_ / StoredSettings::kFileName) << "{\"ShopComplete\": 1}";
  // The first shop's scene alone, with no second shop's beside it.
  fs::create_directories(root_ / "scenes");
  fs::copy_file(testing::Asset("scenes/shop.json"), root_ / "scenes/shop.json");
  SessionOptions options = Options();
  options.scene = (root_ / "scenes/shop.json").string();
  GameSession game;
  std::vector<std::string> problems;
  ASSERT_TRUE(game.Start(options, problems));
  Play(game, 30);
  World* first = &game.GetWorld();
  const std::string state = DumpState(*first).dump();
  EXPECT_FALSE(game.SwitchShop(2, problems));
  EXPECT_FALSE(problems.empty());
  EXPECT_EQ(game.Shop(), 1);
  EXPECT_EQ(&game.GetWorld(), first);
  EXPECT_EQ(DumpState(*first).dump(), state);
  EXPECT_FALSE(fs::exists(root_ / kCurrentShopFile));
  Play(game, 10);  // the first shop plays on, its view and input in place
  game.Draw({390.0f, 844.0f});
}

TEST_F(GameSessionShopsTest, ASessionOfOneSceneHasNoOtherShop) {
  std::ofstream(root_ / StoredSettings::kFileName) << "{\"ShopComplete\": 1}";
  SessionOptions options = Options();
  options.currentShop = false;
  GameSession game;
  std::vector<std::string> problems;
  ASSERT_TRUE(game.Start(options, problems));
  EXPECT_EQ(game.OpenShops(), std::vector<int>{1});
  EXPECT_FALSE(game.SwitchShop(2, problems));
  EXPECT_EQ(game.Shop(), 1);
  EXPECT_FALSE(fs::exists(root_ / kCurrentShopFile));
}

}  // namespace
}  // namespace sr::app
