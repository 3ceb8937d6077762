// Every scene file the game ships: it reads and builds without a problem,
// and its world runs a few seconds without logging an error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/world.h"
#include "scene/scene_loader.h"
#include "support/clock.h"
#include "support/repo.h"

namespace sr {
namespace {

namespace fs = std::filesystem;

// assets/scenes/*.json, sorted by name.
std::vector<std::string> SceneFiles() {
  // Runs while the tests are being registered, before any test body, because the suite below takes
  // its parameters from it.
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(testing::RepoRoot() / "assets" / "scenes"))
    if (e.is_regular_file() && e.path().extension() == ".json") names.push_back(e.path().filename().string());
  // A directory is listed in no fixed order; sorting keeps the order of the tests the same
  // everywhere.
  std::sort(names.begin(), names.end());
  return names;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

// The suite below covers whatever files it finds, so a scene that was deleted or renamed would
// just drop out of it; these names have to be there.
TEST(SceneFiles, TheTableHoldsTheScenesTheProgramsUse) {
  const std::vector<std::string> files = SceneFiles();
  for (const char* name : {"shop.json", "walk_to_wall.json"})
    EXPECT_NE(std::find(files.begin(), files.end(), name), files.end()) << name;
}

class SceneFile : public ::testing::TestWithParam<std::string> {};

TEST_P(SceneFile, BuildsWithoutProblemsAndRunsWithoutErrors) {
  SceneLoader loader(GetParam());
  ASSERT_TRUE(loader.ReadFile(testing::Asset("scenes/" + GetParam()))) << Joined(loader.Problems());
  // The order matters: the settings come from the file just read, and the world has to be made
  // with them before the scene is built into it.
  World world(loader.Settings());
  world.GetLog().SetQuiet(true);
  ASSERT_TRUE(loader.Build(world)) << Joined(loader.Problems());
  // Build returning true is not enough: a problem noted along the way fails the test too.
  EXPECT_TRUE(loader.Problems().empty()) << Joined(loader.Problems());
  EXPECT_FALSE(world.Roots().empty()) << "the scene placed no object";
  testing::RunSeconds(world, 3.0f);
  std::vector<std::string> errors;
  // Relies on a quiet log still keeping its entries. Levels other than Error pass, and all error
  // messages are gathered so that one failure shows them together.
  for (const Log::Entry& e : world.GetLog().Entries())
    if (e.level == Log::Level::Error) errors.push_back(e.message);
  EXPECT_TRUE(errors.empty()) << Joined(errors);
}

INSTANTIATE_TEST_SUITE_P(Assets, SceneFile, ::testing::ValuesIn(SceneFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           // GoogleTest takes only letters, digits and underscores in a
                           // parameter's name, so the extension goes and other characters become
                           // underscores: "walk_to_wall.json" gives walk_to_wall. Names must also
                           // differ, so "a-b.json" beside "a_b.json" would clash.
                           std::string name = info.param.substr(0, info.param.rfind('.'));
                           std::replace_if(
                               name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                           return name;
                         });

}  // namespace
}  // namespace sr
