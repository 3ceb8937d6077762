// Purchase stations in scene files: a waiting time that is not positive, an
// empty price list or a negative price is refused at load, with its place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/scene_loader.h"

namespace sr {
namespace {

// Wraps one component's JSON in a scene with a single object named Station, builds it and returns
// the complaints the loader gathered.
std::vector<std::string> Problems(const std::string &component) {
  SceneLoader loader("test.json");
  const std::string scene = R"({"objects": [{"name": "Station", "components": [)" + component + "]}]}";
  // A refused value is still well-formed JSON, so parsing must succeed. The complaints are read
  // after the build, once both steps have run.
  EXPECT_TRUE(loader.Parse(scene));
  World world(loader.Settings());
  loader.Build(world);
  return loader.Problems();
}

TEST(StationScene, RefusesValuesThatCannotSellAndSaysWhere) {
  struct Case {
    const char *what;
    const char *component;
    std::vector<std::string> problems;
  };
  // The place is a path of indices into the scene: first object, first component, then the field.
  // The object's name follows in brackets.
  const std::string at = "test.json: /objects/0/components/0/";
  const std::vector<Case> cases = {
      {"zero waiting time",
       R"({"type": "BuyRobot", "money": [1], "waitingTime": 0})",
       {at + "waitingTime (Station): expected a number of seconds above 0"}},
      {"negative waiting time",
       R"({"type": "UpgradeRack", "money": [1], "waitingTime": -1})",
       {at + "waitingTime (Station): expected a number of seconds above 0"}},
      {"empty price list",
       R"({"type": "BuyRack", "money": []})",
       {at + "money (Station): expected a non-empty list of prices from 0 up"}},
      {"price list left out",
       R"({"type": "UpgradeRack"})",
       {at + "money (Station): expected a non-empty list of prices from 0 up"}},
      {"negative price",
       R"({"type": "BuyQueue", "money": -400})",
       {at + "money (Station): expected a price from 0 up"}},
      {"both at once",
       R"({"type": "BuyRack", "money": [10, -1], "waitingTime": -0.5})",
       {at + "money (Station): expected a non-empty list of prices from 0 up",
        at + "waitingTime (Station): expected a number of seconds above 0"}},
  };
  // Whole lists are compared, so an extra complaint or another order fails too. With both fields
  // wrong, money is named before waitingTime, and the bad -1 in [10, -1] is reported once for the
  // list, not by its index.
  for (const Case &c : cases) EXPECT_EQ(Problems(c.component), c.problems) << c.what;
}

// A price of 0 is valid, as in a free robot or the closing entry of a rack list. Leaving
// waitingTime out is fine as well, while a missing price list is refused.
TEST(StationScene, LoadsSoundStationsWithTheirDefaults) {
  for (const char *component :
       {R"({"type": "BuyRack", "money": [10, 0]})", R"({"type": "BuyQueue", "money": 400})",
        R"({"type": "BuyRobot", "money": [0], "waitingTime": 0.5})",
        R"({"type": "UpgradeRack", "money": [100, 250]})"})
    EXPECT_TRUE(Problems(component).empty()) << component;
}

}  // namespace
}  // namespace sr
