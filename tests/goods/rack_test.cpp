// Racks: the stored level and the shelves it unlocks, the slot list order,
// dropping and taking, recounts and their CheckEmpty.
#include <gtest/gtest.h>

#include "support/clock.h"
#include "support/goods.h"

namespace sr {
namespace {

using testing::MakeColouredBox;
using testing::MakeRack;

// Builds racks, drops, takes and upgrades, then checks the level, the slots, the counts, the
// stored settings and the number of recounts. Build holds the scene off while it stores a level
// and subscribes the counter, because a rack reads its level and recounts when it is enabled.
// SlotOf finds a slot through the shelves, not through the rack's own slot list, so the two can be
// checked against each other. Tests that measure recounts set checks.calls back to zero after
// their setup.
class RackTest : public ::testing::Test {
 protected:
  // A 3-shelf, 2-slot BLUE rack built while the scene is off, so that a
  // stored level can be put in place before it is enabled.
  Rack& Build(int storedLevel = 0) {
    world.SetSceneActive(false);
    Rack& r = MakeRack(world, "RackBlue", "BLUE", 3, 2);
    // Zero means that no level is stored, so Build can't put an actual 0 in the settings; the test
    // of damaged levels does that with its own worlds.
    if (storedLevel > 0) world.GetStoredSettings().Set("Rack_RackBlue", storedLevel);
    // Subscribed before the scene goes on, otherwise the recount made by enabling would be missed
    // and the fresh rack test would see 0 calls instead of 1.
    r.CheckEmpty.Add<&testing::Counter::Hit>(&checks);
    world.SetSceneActive(true);
    return r;
  }
  std::vector<bool> ShelvesActive(const Rack& r) {
    std::vector<bool> active;
    for (const Shelf& s : r.shelves) active.push_back(s.shelfObj->ActiveSelf());
    return active;
  }
  ShelvingShelf& SlotOf(Rack& r, int shelf, int slot) {
    return *r.shelves[static_cast<size_t>(shelf)].shelvingShelves[static_cast<size_t>(slot)];
  }

  World world;
  testing::Counter checks;
};

TEST_F(RackTest, FreshRackHasLevelOneAndOnlyTheFirstShelfsSlots) {
  Rack& rack = Build();
  EXPECT_EQ(rack.levelRack, 1);
  EXPECT_EQ(ShelvesActive(rack), (std::vector<bool>{true, false, false}));
  ASSERT_EQ(rack.Slots().size(), 2u);
  EXPECT_EQ(rack.Slots()[0].Get(), &SlotOf(rack, 0, 0));
  EXPECT_EQ(rack.EmptySpaces, 2);
  EXPECT_EQ(rack.FilledSpaces, 0);
  EXPECT_EQ(checks.calls, 1) << "enabling recounts once";
  const BoxCollider* collider = rack.Get<BoxCollider>();
  EXPECT_EQ(collider->size, Vec3(4.0f, 1.0f, 1.0f)) << "level 1 keeps the scene shape";
}

TEST_F(RackTest, StoredLevelUnlocksThatManyShelvesAndReshapesTheCollider) {
  Rack& rack = Build(3);
  EXPECT_EQ(rack.levelRack, 3);
  EXPECT_EQ(ShelvesActive(rack), (std::vector<bool>{true, true, true}));
  // Three unlocked shelves of two slots give 6.
  EXPECT_EQ(rack.Slots().size(), 6u);
  EXPECT_EQ(rack.EmptySpaces, 6);
  const BoxCollider* collider = rack.Get<BoxCollider>();
  EXPECT_EQ(collider->center, rack.centerCollider);
  EXPECT_EQ(collider->size, rack.scaleCollider);
}

TEST_F(RackTest, AStoredLevelOutsideOneToItsShelvesIsDamageAndTheRackStartsAtLevelOne) {
  // A level of 0 or below left a rack with no shelf that never took a box again.
  for (const int stored : {0, -4, 4}) {
    // A new world for each value keeps the settings, the log and the damaged copy of one round
    // from satisfying the checks of the next. With three shelves the valid levels are 1 to 3, so 0
    // and 4 lie just outside either end.
    World w;
    w.GetLog().SetQuiet(true);
    w.SetSceneActive(false);
    Rack& rack = MakeRack(w, "RackBlue", "BLUE", 3, 2);
    w.GetStoredSettings().Set("Rack_RackBlue", stored);
    w.SetSceneActive(true);
    const std::string name = "stored " + std::to_string(stored);
    EXPECT_EQ(rack.levelRack, 1) << name;
    EXPECT_EQ(rack.Slots().size(), 2u) << name;
    EXPECT_FALSE(w.GetStoredSettings().Has("Rack_RackBlue")) << name << ": the default is its absence";
    EXPECT_TRUE(
        w.GetLog().Contains("\"Rack_RackBlue\" holds " + std::to_string(stored) + ", expected 1 to 3"))
        << name;
    EXPECT_TRUE(w.GetDataFolder().Exists("settings.json.damaged")) << name;
  }
}

TEST_F(RackTest, StoredLevelTwoDeactivatesTheShelvesAboveIt) {
  world.SetSceneActive(false);
  Rack& rack = MakeRack(world, "RackRed", "RED", 3, 2);
  for (Shelf& s : rack.shelves) s.shelfObj->SetActive(true);  // as a designer may leave them
  world.GetStoredSettings().Set("Rack_RackRed", 2);
  world.SetSceneActive(true);
  EXPECT_EQ(ShelvesActive(rack), (std::vector<bool>{true, true, false}));
  // Two shelves of two slots give 4; a total of 6 would mean that the locked shelf's slots were
  // listed as well.
  EXPECT_EQ(rack.Slots().size(), 4u) << "each unlocked shelf's slots once";
}

TEST_F(RackTest, DropFillsTheFirstEmptySlotAndTweensTheBoxThere) {
  Rack& rack = Build(2);
  Box& a = MakeColouredBox(world, "BLUE");
  Box& b = MakeColouredBox(world, "BLUE");
  // Placed well away from the rack so that the position check straight after the drop can tell a
  // box still on its way from one that has arrived.
  a.GetObject().SetPosition(Vec3{5.0f, 5.0f, 5.0f});
  checks.calls = 0;
  rack.DropBox(a);
  rack.DropBox(b);
  EXPECT_EQ(checks.calls, 2) << "one recount per drop";
  EXPECT_EQ(SlotOf(rack, 0, 0).box.Get(), &a);
  EXPECT_EQ(SlotOf(rack, 0, 1).box.Get(), &b);
  EXPECT_EQ(a.GetObject().Parent(), &SlotOf(rack, 0, 0).GetObject());
  // Level 2 gives four slots, and two drops leave 2 empty and 2 filled.
  EXPECT_EQ(rack.EmptySpaces, 2);
  EXPECT_EQ(rack.FilledSpaces, 2);
  // The slot, the parent and the counts change at once, while the position follows over the next
  // frames; code that reads the position right after a drop still sees the box outside its slot.
  EXPECT_NE(a.GetObject().Position(), SlotOf(rack, 0, 0).GetObject().Position());
  testing::RunSeconds(world, 0.35f);
  EXPECT_EQ(a.GetObject().Position(), SlotOf(rack, 0, 0).GetObject().Position());
}

TEST_F(RackTest, DropIntoAFullRackLeavesTheBoxAndStillRecounts) {
  Rack& rack = Build();
  // A level 1 rack has two slots, so these two drops fill it.
  rack.DropBox(MakeColouredBox(world, "BLUE"));
  rack.DropBox(MakeColouredBox(world, "BLUE"));
  Object& carrier = world.CreateObject("Carrier");
  Box& extra = MakeColouredBox(world, "BLUE", &carrier);
  // An offset other than zero makes a reset of the local position visible, not just a change of
  // parent.
  extra.GetObject().SetLocalPosition(Vec3{0.0f, 1.0f, 0.0f});
  checks.calls = 0;
  rack.DropBox(extra);
  EXPECT_EQ(checks.calls, 1);
  EXPECT_EQ(extra.GetObject().Parent(), &carrier);
  EXPECT_EQ(extra.GetObject().LocalPosition(), Vec3(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(rack.EmptySpaces, 0);
  EXPECT_EQ(rack.FilledSpaces, 2);
}

TEST_F(RackTest, TakeComesFromTheFrontAndDoesNotRecount) {
  Rack& rack = Build(2);
  Box& a = MakeColouredBox(world, "BLUE");
  Box& b = MakeColouredBox(world, "BLUE");
  rack.DropBox(a);
  rack.DropBox(b);
  checks.calls = 0;
  EXPECT_EQ(rack.TakeBox(), &a);
  EXPECT_EQ(checks.calls, 0);
  // TakeBox empties the slot but leaves the counts alone, so a caller has to call CheckEmptySpaces
  // afterwards or the rack goes on reporting 2 filled.
  EXPECT_EQ(rack.FilledSpaces, 2) << "figures stay until the caller recounts";
  EXPECT_FALSE(SlotOf(rack, 0, 0).box);
  EXPECT_EQ(rack.TakeBox(), &b);
  EXPECT_EQ(rack.TakeBox(), nullptr) << "an empty rack gives none";
  rack.CheckEmptySpaces();
  EXPECT_EQ(checks.calls, 1);
  EXPECT_EQ(rack.EmptySpaces, 4);
}

TEST_F(RackTest, ASlotWhoseBoxWasDestroyedCountsEmptyAndTakesANewBox) {
  Rack& rack = Build();
  Box& a = MakeColouredBox(world, "BLUE");
  rack.DropBox(a);
  world.Destroy(a.GetObject());
  world.Frame(testing::kFrame);
  rack.CheckEmptySpaces();
  EXPECT_EQ(rack.EmptySpaces, 2);
  // The slot held a box once, but taking must pass over it now that the box is gone.
  EXPECT_EQ(rack.TakeBox(), nullptr);
  Box& b = MakeColouredBox(world, "BLUE");
  rack.DropBox(b);
  EXPECT_EQ(SlotOf(rack, 0, 0).box.Get(), &b);
}

TEST_F(RackTest, UpgradeAppendsTheNewShelfSoHolesBelowFillFirst) {
  Rack& rack = Build();
  Box& a = MakeColouredBox(world, "BLUE");
  Box& b = MakeColouredBox(world, "BLUE");
  rack.DropBox(a);
  rack.DropBox(b);
  checks.calls = 0;
  // Both slots of the first shelf are full here, so the 2 empty spaces expected below can come
  // only from the new shelf.
  rack.Upgrade();
  EXPECT_EQ(checks.calls, 1) << "an upgrade recounts once";
  EXPECT_EQ(rack.levelRack, 2);
  // The default of -1 tells a missing key apart from a stored level.
  EXPECT_EQ(world.GetStoredSettings().Get("Rack_RackBlue", -1), 2);
  EXPECT_EQ(ShelvesActive(rack), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(rack.EmptySpaces, 2);
  ASSERT_EQ(rack.TakeBox(), &a);  // a hole on the first shelf
  rack.CheckEmptySpaces();
  Box& c = MakeColouredBox(world, "BLUE");
  // Three slots are empty now, one on the first shelf and two on the second. The first in list
  // order wins, which is why new slots have to go behind the old ones.
  rack.DropBox(c);
  EXPECT_EQ(SlotOf(rack, 0, 0).box.Get(), &c) << "the hole before the new shelf";
  EXPECT_EQ(rack.Get<BoxCollider>()->size, rack.scaleCollider);
}

TEST_F(RackTest, UpgradeNeverGoesBeyondTheLastShelf) {
  Rack& rack = Build(3);
  checks.calls = 0;
  rack.Upgrade();
  EXPECT_EQ(rack.levelRack, 3);
  EXPECT_EQ(world.GetStoredSettings().Get("Rack_RackBlue"), 3);
  EXPECT_EQ(rack.Slots().size(), 6u);
}

TEST_F(RackTest, TheLevelSurvivesARestartAndDeleteSaveForgetsIt) {
  {
    Rack& rack = Build();
    rack.Upgrade();
  }
  // The first world is still alive here, so the level must have reached the data folder during
  // Upgrade itself and can't depend on a write at shutdown.
  World second({.dataDir = world.GetDataFolder().Path()});
  second.SetSceneActive(false);
  Rack& again = MakeRack(second, "RackBlue", "BLUE", 3, 2);
  second.SetSceneActive(true);
  EXPECT_EQ(again.levelRack, 2);
  again.DeleteSave();
  EXPECT_FALSE(second.GetStoredSettings().Has("Rack_RackBlue"));
  again.DeleteSave();  // nothing stored: nothing happens
  EXPECT_FALSE(second.GetStoredSettings().Has("Rack_RackBlue"));
}

TEST_F(RackTest, TheKeyUsesTheRackObjectsName) {
  Rack& rack = Build();
  // The key is the prefix Rack_ followed by the object's name, so renaming a rack in the scene
  // cuts it off from its stored level, and two racks of one name would share a key.
  EXPECT_EQ(rack.SaveKey(), "Rack_RackBlue");
  EXPECT_FALSE(world.GetStoredSettings().Has("Rack_RackBlue")) << "absent until the first upgrade";
}

}  // namespace
}  // namespace sr
