// The warehouse grid: layer choice, unique positions, the full-layer case,
// settling, capacity, delivery requests, and the unloading trigger.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "goods/box_trigger.h"
#include "goods/item_warehousing.h"
#include "supply/car.h"
#include "supply/spawn_car.h"
#include "support/clock.h"
#include "support/goods.h"

namespace sr {
namespace {

using testing::MakeColouredBox;

// Counts the activations of the truck object it sits on.
class EnableProbe : public ComponentOf<EnableProbe> {
 public:
  // Never reset, so a test compares readings taken before and after a step.
  int enables = 0;

 protected:
  void OnEnable() override { ++enables; }
};

// Rounds to whole steps of 0.25, the grid spacing, so that float noise cannot make one position
// look like two. A height of 0.5 becomes 2.
std::tuple<int, int, int> Cell(const Vec3& p) {
  return {static_cast<int>(std::lround(p.x / 0.25f)), static_cast<int>(std::lround(p.y / 0.25f)),
          static_cast<int>(std::lround(p.z / 0.25f))};
}

// A warehouse with room for 40 boxes that asks for a delivery once fewer than three remain. The
// line counts keep their defaults, which give layers of 3 x 3 positions.
class Warehouse : public ::testing::Test {
 protected:
  void SetUp() override {
    Object& truck = world.CreateObject("Truck");
    // Switched off before the probe is added, so that a later delivery shows up as an activation.
    truck.SetActive(false);
    probe = &truck.Add<EnableProbe>();
    truck.Add<Car>();
    Object& dispatcher = world.CreateObject("Dispatcher");
    SpawnCar& spawn = dispatcher.Add<SpawnCar>();
    spawn.car = truck.Get<Car>();
    Object& w = world.CreateObject("Warehouse");
    // Away from the origin, so a mix-up of local and world positions would show: the expected grid
    // positions start at zero.
    w.SetPosition(Vec3{10.0f, 0.0f, 0.0f});
    warehouse = &w.Add<ItemWarehousing>();
    warehouse->maxCount = 40;
    warehouse->maxAmountBoxCar = 3;
    warehouse->holdRotation = Vec3{90.0f, 0.0f, 0.0f};
    warehouse->spawnCar = &spawn;
    world.Frame(testing::kFrame);
  }
  // Also asserts that there was room; a test that expects a refusal has to call TakeItem itself.
  Box& Add() {
    Box& box = MakeColouredBox(world, "BLUE");
    EXPECT_TRUE(warehouse->TakeItem(box.GetObject()));
    return box;
  }
  // Removes a box and counts the truck's activations that follow.
  int RequestsAfterRemoving(Box& box) {
    const int before = probe->enables;
    warehouse->CheckItems(box.GetObject());
    // A request is only visible once the truck comes on, so time has to pass before the second
    // reading. The caller sets spawnTime to 0 to fit the delivery into this window.
    testing::RunSeconds(world, 0.1f);
    return probe->enables - before;
  }

  // The fixed seed makes random draws repeat from run to run. The tests still read positions back
  // from ItemPositions() instead of assuming which one a box got.
  World world{WorldSettings{.seed = 5}};
  ItemWarehousing* warehouse;
  EnableProbe* probe;
};

TEST_F(Warehouse, LayerPositionsRunColumnFirst) {
  // Index i lies at x = (i % 3) * 0.25 and z = (i / 3) * 0.25; index 5 gives 0.5 and 0.25.
  // Multiples of 0.25 are exact in a float, so plain equality works.
  const std::vector<Vec3> expected = {{0, 0, 0},     {0.25f, 0, 0},     {0.5f, 0, 0},
                                      {0, 0, 0.25f}, {0.25f, 0, 0.25f}, {0.5f, 0, 0.25f},
                                      {0, 0, 0.5f},  {0.25f, 0, 0.5f},  {0.5f, 0, 0.5f}};
  EXPECT_EQ(warehouse->LayerPositions(), expected);
}

TEST(WarehouseGrid, LineCountsOutsideOneToAThousandCountAsTheNearestEnd) {
  struct Case {
    int xLines, zLines;
    size_t positions;
    Vec3 last;
  };
  // 70 000 x 70 000 used to overflow the layer size (and ask for 4.9e9 positions).
  const Case cases[] = {{0, -3, 1, {0, 0, 0}},
                        {2, 70000, 2000, {0.25f, 0, 249.75f}},
                        {70000, 70000, 1000000, {249.75f, 0, 249.75f}}};
  // Each count is limited to 1..1000 before the two are multiplied. 0 x -3 becomes 1 x 1; 2 x
  // 70000 becomes 2 x 1000 = 2000 positions, the last at x = 1 * 0.25 and z = 999 * 0.25 = 249.75.
  for (const Case& c : cases) {
    World world;
    ItemWarehousing& w = world.CreateObject("Warehouse").Add<ItemWarehousing>();
    w.xLines = c.xLines;
    w.zLines = c.zLines;
    w.maxCount = 2;
    world.Frame(testing::kFrame);
    ASSERT_EQ(w.LayerPositions().size(), c.positions) << c.xLines << " x " << c.zLines;
    EXPECT_EQ(w.LayerPositions().back(), c.last) << c.xLines << " x " << c.zLines;
    EXPECT_TRUE(w.TakeItem(MakeColouredBox(world, "BLUE").GetObject()));
  }
}

TEST_F(Warehouse, FillsTheBottomLayerThenLayersChosenFromTheCountPlusOne) {
  std::vector<Box*> boxes;
  for (int i = 0; i < 26; ++i) boxes.push_back(&Add());
  const std::vector<Vec3>& at = warehouse->ItemPositions();
  std::set<std::tuple<int, int, int>> cells;
  for (const Vec3& p : at) cells.insert(Cell(p));
  EXPECT_EQ(cells.size(), 26u) << "no two boxes share a position";
  for (int i = 0; i < 26; ++i) {
    // The index equals the number of boxes already held. Indices 9 to 16 give layer 1 and 17 to 25
    // give layer 2, so 9 + 8 + 9 = 26 boxes leave one position of layer 1 free. Index 8 needs the
    // separate case, since (8 + 1) / 9 would already be 1.
    const int layer = i < 9 ? 0 : (i + 1) / 9;  // the tenth box on layer 1, the eighteenth on 2
    EXPECT_FLOAT_EQ(at[static_cast<size_t>(i)].y, 0.25f * static_cast<float>(layer)) << "box " << i;
  }
  EXPECT_EQ(std::count_if(at.begin(), at.end(), [](const Vec3& p) { return p.y == 0.25f; }), 8)
      << "layer 1 takes eight boxes before layer 2 begins";
  EXPECT_EQ(boxes[0]->GetObject().Parent(), &warehouse->GetObject());
}

TEST_F(Warehouse, AFullSelectedLayerFallsBackToTheLowestFreePosition) {
  std::vector<Box*> boxes;
  for (int i = 0; i < 26; ++i) boxes.push_back(&Add());  // layer 2 is full
  // Copied before the removals, which shorten the list and shift its indices. Boxes 2 and 5 are
  // among the first nine, so both holes are in the bottom layer.
  const Vec3 hole1 = warehouse->ItemPositions()[2];
  const Vec3 hole2 = warehouse->ItemPositions()[5];
  warehouse->CheckItems(boxes[2]->GetObject());
  warehouse->CheckItems(boxes[5]->GetObject());
  // The lower z wins, then the lower x, as in the order of LayerPositions(). Height needs no
  // comparison, as both holes share a layer.
  const Vec3 first = std::min(hole1, hole2, [](const Vec3& a, const Vec3& b) {
    return std::make_pair(a.z, a.x) < std::make_pair(b.z, b.x);
  });
  Add();  // n = 24 selects the full layer 2
  EXPECT_EQ(warehouse->ItemPositions().back(), first);
  Add();  // n = 25: layer 2 again, the other hole
  EXPECT_EQ(warehouse->ItemPositions().back(), first == hole1 ? hole2 : hole1);
  // (26 + 1) / 9 = 3 opens a new layer although layer 1 still has a free position: gaps elsewhere
  // are used only when the selected layer is full.
  Add();  // n = 26: layer 3
  EXPECT_FLOAT_EQ(warehouse->ItemPositions().back().y, 0.75f);
  EXPECT_EQ(warehouse->Items.size(), 27u);
}

TEST_F(Warehouse, ABoxSettlesOnItsPositionBeforeItCanBeTaken) {
  Box& box = Add();
  // The target is listed as soon as the box is accepted, while the box itself is still on its way.
  const Vec3 target = warehouse->ItemPositions()[0];
  EXPECT_FALSE(box.IsTake);
  testing::RunSeconds(world, 0.4f);
  EXPECT_FALSE(box.IsTake) << "the placement tween lasts 0.5 s";
  // 0.4 + 0.15 = 0.55 s, just past the end of the tween.
  testing::RunSeconds(world, 0.15f);
  EXPECT_TRUE(box.IsTake);
  EXPECT_EQ(box.GetObject().LocalPosition(), target);
  // The 90 degrees about x from holdRotation must be gone once the box lies; the yaw is only
  // checked against an upper bound.
  const Vec3 euler = box.GetObject().Euler();
  EXPECT_NEAR(euler.x, 0.0f, 1e-3f);
  EXPECT_NEAR(euler.z, 0.0f, 1e-3f);
  EXPECT_LT(euler.y, 180.0f);
}

TEST_F(Warehouse, AFullWarehouseRefusesAndLeavesTheBoxAlone) {
  // Lowered after the first frame, so the limit has to be read at each TakeItem call.
  warehouse->maxCount = 2;
  Add();
  Add();
  Box& extra = MakeColouredBox(world, "BLUE");
  EXPECT_FALSE(warehouse->TakeItem(extra.GetObject()));
  EXPECT_EQ(extra.GetObject().Parent(), nullptr);
  EXPECT_EQ(warehouse->Items.size(), 2u);
  // Longer than the placement tween, so a box that had been accepted after all would be takeable
  // by now.
  testing::RunSeconds(world, 0.6f);
  EXPECT_FALSE(extra.IsTake);
}

TEST_F(Warehouse, EveryRemovalBelowTheThresholdAsksForADelivery) {
  warehouse->spawnCar->spawnTime = 0.0f;
  std::vector<Box*> boxes;
  for (int i = 0; i < 5; ++i) boxes.push_back(&Add());
  EXPECT_EQ(RequestsAfterRemoving(*boxes[0]), 0) << "four remain, threshold 3";
  EXPECT_EQ(RequestsAfterRemoving(*boxes[1]), 0) << "three remain";
  EXPECT_EQ(RequestsAfterRemoving(*boxes[2]), 1) << "two remain";
  EXPECT_EQ(RequestsAfterRemoving(*boxes[3]), 1) << "and again for the next one";
  // Removing an object that is not held leaves both lists alone but still runs the check, and one
  // remaining box is below three.
  Box& stranger = MakeColouredBox(world, "BLUE");
  EXPECT_EQ(RequestsAfterRemoving(stranger), 1) << "not held, but the count is low";
  EXPECT_EQ(warehouse->Items.size(), 1u);
  EXPECT_EQ(warehouse->ItemPositions().size(), 1u);
}

TEST_F(Warehouse, ARemovedBoxFreesItsPositionForTheNextBox) {
  // A count cannot fall below zero, so no delivery is requested during this test.
  warehouse->maxAmountBoxCar = 0;
  std::vector<Box*> boxes;
  for (int i = 0; i < 9; ++i) boxes.push_back(&Add());
  const Vec3 freed = warehouse->ItemPositions()[4];
  warehouse->CheckItems(boxes[4]->GetObject());
  Add();  // n = 8: bottom layer, only the freed position is left
  EXPECT_EQ(warehouse->ItemPositions().back(), freed);
}

// The unloading trigger with real physics: a falling box is caught, frozen
// and laid out; a kinematic one passes unnoticed.
class Unloading : public ::testing::Test {
 protected:
  void SetUp() override {
    Object& w = world.CreateObject("Warehouse");
    warehouse = &w.Add<ItemWarehousing>();
    warehouse->maxCount = 10;
    Object& zone = world.CreateObject("Zone");
    zone.SetPosition(Vec3{0.0f, 0.5f, 0.0f});
    BoxCollider& volume = zone.Add<BoxCollider>();
    volume.isTrigger = true;
    volume.size = Vec3{2.0f, 1.0f, 2.0f};
    zone.Add<BoxTrigger>().itemWarehousing = warehouse;
  }
  World world;
  ItemWarehousing* warehouse;
};

TEST_F(Unloading, CatchesFallingBoxesAndIgnoresKinematicOnes) {
  Box& falling = MakeColouredBox(world, "RED");
  // The helper's boxes are kinematic and would hang in the air; this one has to fall.
  falling.Get<RigidBody>()->isKinematic = false;
  falling.GetObject().SetPosition(Vec3{0.0f, 2.0f, 0.0f});
  Box& frozen = MakeColouredBox(world, "BLUE");
  // Inside the zone from the start, so only its kinematic body keeps it from being caught.
  frozen.GetObject().SetPosition(Vec3{0.5f, 0.5f, 0.5f});
  // Has to cover the fall into the zone and the placement tween, as IsTake is expected at the end.
  testing::RunSeconds(world, 1.0f);
  ASSERT_EQ(warehouse->Items.size(), 1u);
  EXPECT_EQ(warehouse->Items[0].Get(), &falling.GetObject());
  EXPECT_TRUE(falling.Get<RigidBody>()->isKinematic);
  EXPECT_TRUE(falling.IsTake);
  EXPECT_EQ(frozen.GetObject().Parent(), nullptr);
}

}  // namespace
}  // namespace sr
