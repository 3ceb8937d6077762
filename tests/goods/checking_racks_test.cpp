// The needs hub: per-colour sums of the active racks into the catalogue, the
// "BLUE" activation rule, and the broadcast after every recount.
#include <gtest/gtest.h>

#include "goods/checking_racks.h"
#include "support/clock.h"
#include "support/goods.h"

namespace sr {
namespace {

using testing::MakeColouredBox;
using testing::MakeEntry;
using testing::MakeRack;

// Remembers the figures of one entry at each broadcast it hears.
struct Listener : Tracked {
  // One value is added per broadcast, so the size counts the broadcasts heard and back() is the
  // latest figure.
  std::vector<int> blueEmpty;
  // Reads entry 0, so the hub needs a non-empty catalogue before it broadcasts; in the Hub fixture
  // that entry is BLUE. The figure is copied during the call, which shows whether the sums were
  // already written when the subscribers ran.
  void SetMeaning(CheckingRacks& hub) { blueEmpty.push_back(hub.itemCatalogue[0]->Empty); }
};

class Hub : public ::testing::Test {
 protected:
  // Catalogue BLUE, RED, GREEN; racks: two BLUE (2 slots each, level 1),
  // one RED, one inactive GREEN, one of a colour without an entry.
  void SetUp() override {
    // The scene stays off while it is put together, so the hub does not start before its
    // catalogue, racks and subscriber are in place.
    world.SetSceneActive(false);
    Object& catalogue = world.CreateObject("Catalogue");
    // Each flag starts opposite to the expected result where it can: BLUE and RED start false and
    // must be raised, GREEN starts true and must be cleared.
    blue = &MakeEntry(world, "BLUE", &catalogue, blueStartsActive);
    red = &MakeEntry(world, "RED", &catalogue);
    green = &MakeEntry(world, "GREEN", &catalogue, true);
    Object& racks = world.CreateObject("Racks");
    blue1 = &MakeRack(world, "RackBlue", "BLUE", 3, 2, &racks);
    blue2 = &MakeRack(world, "RackBlue2", "BLUE", 3, 2, &racks);
    red1 = &MakeRack(world, "RackRed", "RED", 3, 2, &racks);
    green1 = &MakeRack(world, "RackGreen", "GREEN", 3, 2, &racks);
    // Still a child of the racks object, so the hub has to skip it for being inactive, not for
    // being absent.
    green1->GetObject().SetActive(false);
    // Its two free slots must show up in no sum, as no entry carries this colour.
    MakeRack(world, "RackPink", "PINK", 3, 2, &racks);
    hub = &world.CreateObject("Hub").Add<CheckingRacks>();
    hub->itemCatalogue = {blue, red, green};
    hub->racks = &racks;
    // Subscribed before the scene goes on; otherwise the broadcast of the first recount would be
    // missed.
    hub->QuantitySpaces.Add<&Listener::SetMeaning>(&listener);
    world.SetSceneActive(true);
    world.Frame(testing::kFrame);
  }

  // Read in SetUp, which runs before the test body, so assigning it inside a test comes too late.
  bool blueStartsActive = false;
  World world;
  Listener listener;
  ItemCatalogueEntry *blue, *red, *green;
  Rack *blue1, *blue2, *red1, *green1;
  CheckingRacks* hub;
};

TEST_F(Hub, SumsTheActiveRacksOfEachColourBeforeItsFirstFrame) {
  // Four racks are active at the start (two BLUE, RED, PINK), yet together they must lead to a
  // single broadcast.
  ASSERT_EQ(listener.blueEmpty.size(), 1u) << "one broadcast before the first frame";
  EXPECT_EQ(blue->Empty, 4) << "two BLUE racks";
  EXPECT_EQ(blue->Filled, 0);
  EXPECT_TRUE(blue->IsActivate);
  EXPECT_EQ(red->Empty, 2);
  EXPECT_TRUE(red->IsActivate);
  EXPECT_EQ(green->Empty, 0) << "an inactive rack counts for nothing";
  EXPECT_FALSE(green->IsActivate) << "cleared: no active GREEN rack";
}

TEST_F(Hub, EveryRackRecountIsBroadcastWithFreshFigures) {
  // The two BLUE racks start with 2 + 2 = 4 free slots; one box in either leaves 3 in the colour's
  // sum.
  blue2->DropBox(MakeColouredBox(world, "BLUE"));
  EXPECT_EQ(listener.blueEmpty.back(), 3);
  EXPECT_EQ(blue->Filled, 1);
  red1->CheckEmptySpaces();  // nothing changed: broadcast all the same
  // One broadcast from the start, one from the drop and one from the recount that changed nothing.
  EXPECT_EQ(listener.blueEmpty.size(), 3u);
}

TEST_F(Hub, AnInactiveRackIsCountedFromItsActivationOn) {
  Box& box = MakeColouredBox(world, "GREEN");
  // No frame is run before the checks, so the activation itself has to bring the rack's two slots
  // into the sums.
  green1->GetObject().SetActive(true);
  EXPECT_TRUE(green->IsActivate);
  EXPECT_EQ(green->Empty, 2);
  green1->DropBox(box);
  EXPECT_EQ(green->Filled, 1);
  EXPECT_EQ(green->Empty, 1);
}

TEST_F(Hub, InactiveRackHoldingBoxesContributesNothing) {
  green1->GetObject().SetActive(true);
  green1->DropBox(MakeColouredBox(world, "GREEN"));
  green1->GetObject().SetActive(false);
  // Called by hand, because the test does not rely on a deactivation causing a recount. The rack
  // still holds one box and has one free slot, and neither may be counted.
  hub->CheckingFullness();
  EXPECT_EQ(green->Filled, 0);
  EXPECT_EQ(green->Empty, 0);
  EXPECT_FALSE(green->IsActivate);
}

TEST(HubBlue, TheBlueEntryKeepsItsActivationWithoutABlueRack) {
  // Both start values are needed: with one alone, a flag that is kept could not be told from one
  // that is forced to that value.
  for (bool start : {false, true}) {
    World world;
    world.SetSceneActive(false);
    Object& catalogue = world.CreateObject("Catalogue");
    ItemCatalogueEntry& blue = MakeEntry(world, "BLUE", &catalogue, start);
    // The counterpart to BLUE: RED has no rack either, but its flag must be cleared.
    ItemCatalogueEntry& red = MakeEntry(world, "RED", &catalogue, true);
    Object& racks = world.CreateObject("Racks");
    Rack& rack = MakeRack(world, "RackBlue", "BLUE", 1, 2, &racks);
    rack.GetObject().SetActive(false);
    CheckingRacks& hub = world.CreateObject("Hub").Add<CheckingRacks>();
    hub.itemCatalogue = {&blue, &red};
    hub.racks = &racks;
    world.SetSceneActive(true);
    world.Frame(testing::kFrame);
    EXPECT_EQ(blue.IsActivate, start) << "start " << start;
    EXPECT_FALSE(red.IsActivate);
    rack.GetObject().SetActive(true);
    EXPECT_TRUE(blue.IsActivate);
    rack.GetObject().SetActive(false);  // racks are never switched off in play; still:
    hub.CheckingFullness();
    EXPECT_TRUE(blue.IsActivate) << "once set, it stays set";
    // Only the flag stays; the sums still fall to zero with the rack off.
    EXPECT_EQ(blue.Empty, 0);
  }
}

TEST(HubBlue, DuplicateEntriesOfAColourEachGetTheSums) {
  World world;
  world.SetSceneActive(false);
  Object& catalogue = world.CreateObject("Catalogue");
  ItemCatalogueEntry& a = MakeEntry(world, "RED", &catalogue);
  ItemCatalogueEntry& b = MakeEntry(world, "RED", &catalogue);
  Object& racks = world.CreateObject("Racks");
  // One rack with three free slots serves both entries, and each must show the full 3, not a share
  // of it.
  MakeRack(world, "RackRed", "RED", 1, 3, &racks);
  CheckingRacks& hub = world.CreateObject("Hub").Add<CheckingRacks>();
  hub.itemCatalogue = {&a, &b};
  hub.racks = &racks;
  world.SetSceneActive(true);
  world.Frame(testing::kFrame);
  EXPECT_EQ(a.Empty, 3);
  EXPECT_EQ(b.Empty, 3) << "the scan does not stop at the first matching entry";
}

TEST(HubBlue, WithoutSubscribersOrRacksTheCatalogueIsStillReset) {
  World world;
  Object& catalogue = world.CreateObject("Catalogue");
  ItemCatalogueEntry& red = MakeEntry(world, "RED", &catalogue, true);
  // Stale figures that no rack accounts for, so the zeros below can only come from the recount.
  // hub.racks is left unset on purpose and no frame is run.
  red.Empty = 7;
  red.Filled = 2;
  CheckingRacks& hub = world.CreateObject("Hub").Add<CheckingRacks>();
  hub.itemCatalogue = {&red};
  hub.CheckingFullness();
  EXPECT_EQ(red.Empty, 0);
  EXPECT_EQ(red.Filled, 0);
  EXPECT_FALSE(red.IsActivate);
}

}  // namespace
}  // namespace sr
