// Scene files name the goods and supply components, their fields and their
// public state exactly; a misspelt name would only show up as a scene error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "goods/rack.h"
#include "platform/registry.h"

namespace sr {
namespace {

// Looks up types by their registered name and compares the names of their fields and state with
// lists written out here. Names reduces FieldInfo pointers to strings, so the comparison covers
// spelling, number and order, but not value types or defaults. Components go through the
// parameterised test, while Shelf, a record, has its own.
struct Registered {
  const char* type;
  // An empty list is a claim too: TriggerRack with no state fails as soon as a state entry is
  // registered for it.
  std::vector<std::string> fields;
  std::vector<std::string> state;
  // GoogleTest finds this by argument-dependent lookup and shows the type name for a failing case
  // instead of dumping the struct.
  friend void PrintTo(const Registered& r, std::ostream* os) { *os << r.type; }
};

std::vector<std::string> Names(const std::vector<const FieldInfo*>& infos) {
  std::vector<std::string> names;
  for (const FieldInfo* f : infos) names.push_back(f->name);
  return names;
}

class GoodsRegistry : public ::testing::TestWithParam<Registered> {};

TEST_P(GoodsRegistry, HasTheNamesScenesUse) {
  const Registered& r = GetParam();
  const TypeInfo* t = Registry::Instance().Find(r.type);
  // Must stop the test here, because the next checks dereference the pointer.
  ASSERT_NE(t, nullptr) << r.type;
  // The order is part of the comparison, so adding, removing or moving a registered field means
  // editing the matching list below.
  EXPECT_EQ(Names(Registry::Instance().AllFields(*t)), r.fields);
  EXPECT_EQ(Names(Registry::Instance().AllState(*t)), r.state);
}

INSTANTIATE_TEST_SUITE_P(
    Types, GoodsRegistry,
    ::testing::Values(
        Registered{"Box", {}, {"RigidBody", "ColorBox", "Robot", "Player", "IsTake"}},
        Registered{"ShelvingShelf", {"box"}, {}},
        Registered{"Rack",
                   {"levelRack", "shelves", "upgradeRack", "centerCollider", "scaleCollider", "RobotPoint",
                    "BuyPoint", "ColorRack"},
                   {"EmptySpaces", "FilledSpaces"}},
        Registered{"TriggerRack", {"rack"}, {}},
        Registered{"ItemCatalogueEntry", {"NameRack", "IsActivate", "amountDollars"}, {"Empty", "Filled"}},
        Registered{"CheckingRacks", {"itemCatalogue", "racks"}, {}},
        Registered{"ItemWarehousing",
                   {"maxCount", "xLines", "zLines", "size", "holdRotation", "spawnCar", "maxAmountBoxCar"},
                   {"Items"}},
        Registered{"BoxTrigger", {"itemWarehousing"}, {}},
        Registered{"Car",
                   {"boxTemplate", "spawnPoint", "spawnCount", "force", "timeSpawn"},
                   {"ColorName", "_boxes"}},
        Registered{"SpawnCar", {"car", "spawnTime", "checkingRacks"}, {}}),
    [](const ::testing::TestParamInfo<Registered>& info) { return std::string(info.param.type); });

TEST(GoodsRegistry, ShelfIsARecordWithItsSceneFields) {
  const TypeInfo* t = Registry::Instance().Find("Shelf");
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(t->make) << "a record, not a component";
  EXPECT_EQ(Names(Registry::Instance().AllFields(*t)),
            (std::vector<std::string>{"shelfObj", "shelvingShelves"}));
}

}  // namespace
}  // namespace sr
