// The player's stack, taking side: warehouse pick-ups, taking from a rack,
// the flight onto the stack, the layout and the capacity label.
#include <gtest/gtest.h>

#include "support/stack_shop.h"
#include "support/vec_expect.h"

namespace sr::testing {
namespace {

// Runs the player's pick-ups from the warehouse and from racks and checks the stack, the source,
// the events and the capacity label. A pick-up has two stages: the box changes hands on the touch,
// while OnTake follows only after a flight of about 0.2 s. Tests therefore check ownership right
// after Touch and the take counter after a Wait. Stocked boxes must have settled in the warehouse
// first, since a box that is still sliding is ignored.
class StackTake : public StackShop {
 protected:
  // One grid step along x and z from the warehouse's origin; the tests expect a touch here to
  // reach the boxes stocked there.
  Vec3 WarehouseSpot() const { return kWarehouse + Vec3{0.25f, 0, 0.25f}; }
  bool InWarehouse(const Box& b) const {
    // Compares identity, not colour, since several boxes of a colour can be stocked at once.
    for (const Ref<Object>& item : warehouse->Items)
      if (item.Get() == &b.GetObject()) return true;
    return false;
  }
};

TEST_F(StackTake, TheTableListsEveryCatalogueEntryFromTheStart) {
  Start();
  // Ends the test on a wrong size, before the entries are indexed.
  ASSERT_EQ(stack->Racks().size(), 2u);
  EXPECT_EQ(stack->Racks()[0].name, "BLUE");
  EXPECT_EQ(stack->Racks()[0].quantityEmpty, kSlots);
  EXPECT_EQ(stack->Racks()[1].name, "RED");
  EXPECT_EQ(hub->QuantitySpaces.Count(), 1u) << "subscribed once";
}

TEST_F(StackTake, SettledWarehouseBoxesFlyOntoTheStackAndAreLaidOut) {
  Start();
  std::vector<Box*> boxes = Stock({"BLUE", "RED", "BLUE"});
  Touch(WarehouseSpot());
  ASSERT_EQ(stack->Count(), 3);
  EXPECT_TRUE(stack->StorageOfBoxes);
  for (Box* b : boxes) {
    EXPECT_FALSE(InWarehouse(*b));
    EXPECT_TRUE(b->Player);
    EXPECT_FALSE(b->Get<BoxCollider>()->Enabled());
  }
  EXPECT_TRUE(warehouse->Items.empty());
  EXPECT_EQ(counter->take, 0) << "OnTake waits for the end of the flight";
  // Two of the three boxes are BLUE, so that count falls by two while the boxes are still in
  // flight.
  EXPECT_EQ(stack->Racks()[0].quantityEmpty, kSlots - 2) << "lowered per BLUE pick-up";

  Wait(0.3f);
  EXPECT_EQ(counter->take, 3);
  EXPECT_EQ(counter->takeRack, 0);
  EXPECT_TRUE(animator->GetBool("RunBox"));
  const auto& children = anchor->Children();
  // Box i rests i * 0.25 above the anchor, so the third one is at 0.5, turned to match the anchor.
  for (size_t i = 0; i < children.size(); ++i) {
    ExpectNear(children[i]->Position(), anchor->Position() + Vec3{0, 0.25f * static_cast<float>(i), 0});
    EXPECT_NEAR(AngleBetween(children[i]->LocalRotation(), Identity()), 0.0f, 1e-3f);
  }
  EXPECT_FALSE(label->GetObject().ActiveSelf()) << "3 of 5";
}

TEST_F(StackTake, AFlightStartsWhereTheBoxLayAndFollowsTheMovingAnchor) {
  Start();
  Box& b = *Stock({"BLUE"})[0];
  // Read before the touch, because the pick-up re-parents the box and the flight then moves it.
  const Vec3 lay = b.GetObject().Position();
  // The steps of a visit are written out so that the very first frame of the flight can be
  // examined.
  player->SetPosition(WarehouseSpot());
  world.Frame(kStep);
  ASSERT_EQ(stack->Count(), 1);
  ExpectNear(b.GetObject().Position(), lay);  // shown at its start point first
  player->SetPosition({3, 0, 3});             // the character runs on
  world.Frame(kStep);
  const Vec3 midway = b.GetObject().Position();
  EXPECT_GT(glm::length(midway - lay), 0.01f);
  EXPECT_EQ(counter->take, 0);
  Wait(0.2f);
  EXPECT_EQ(counter->take, 1);
  // Compared with the anchor's position after the move: the flight aims at where the anchor is
  // now, not where it was at the pick-up.
  ExpectNear(b.GetObject().Position(), anchor->Position());
}

TEST_F(StackTake, BoxesThatCannotBeTakenStayInTheWarehouse) {
  Start();
  struct Case {
    const char* name;
    int maxQuantity;
    int stocked;
    int taken;
  };
  const Case cases[] = {
      {"room for all", 5, 3, 3}, {"capacity stops the pick-up", 2, 4, 2}, {"no room at all", 0, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one shop, so stack and warehouse are emptied before each is stocked anew.
    stack->maxQuantity = c.maxQuantity;
    while (Object* top = anchor->ChildCount() ? anchor->Child(0) : nullptr) top->SetParent(nullptr);
    while (!warehouse->Items.empty()) warehouse->CheckItems(*warehouse->Items[0]);
    Stock(std::vector<std::string>(static_cast<size_t>(c.stocked), "BLUE"));
    Touch(WarehouseSpot());
    EXPECT_EQ(stack->Count(), c.taken);
    EXPECT_EQ(static_cast<int>(warehouse->Items.size()), c.stocked - c.taken);
    // Lets the flights land before the next case clears the stack.
    Wait(0.3f);
  }
}

TEST_F(StackTake, AColourWithoutCatalogueEntryIsIgnoredButStillMarksTheVisit) {
  Start();
  Box& green = MakeBox("GREEN");
  warehouse->TakeItem(green.GetObject());
  // Longer than the slide into place, so the missing catalogue entry is the only reason left to
  // refuse the box.
  Wait(0.6f);
  Touch(WarehouseSpot());
  EXPECT_EQ(stack->Count(), 0);
  EXPECT_TRUE(InWarehouse(green));
  EXPECT_TRUE(green.Get<BoxCollider>()->Enabled());
  EXPECT_TRUE(stack->StorageOfBoxes);
}

TEST_F(StackTake, ABoxStillSlidingIsIgnoredAndOnlyANewTouchTakesItLater) {
  Start();
  Box& b = MakeBox("BLUE");
  warehouse->TakeItem(b.GetObject());
  player->SetPosition(WarehouseSpot());
  // One frame is far too short for the box to settle, so the touch happens while it is still
  // sliding.
  world.Frame(kStep);
  EXPECT_EQ(stack->Count(), 0);
  EXPECT_FALSE(stack->StorageOfBoxes);
  Wait(0.6f);  // settles while the player stays on it
  EXPECT_TRUE(b.IsTake);
  EXPECT_EQ(stack->Count(), 0) << "only the moment of entering counts";
  // The player has to leave first, as staying in contact does not count as a new touch.
  player->SetPosition(kAway);
  world.Frame(kStep);
  Touch(WarehouseSpot());
  EXPECT_EQ(stack->Count(), 1);
}

// IsTake is never reset, so boxes outside the warehouse carry it too.
TEST_F(StackTake, SettledBoxesOutsideTheWarehouseAreNotPickedUp) {
  Start();
  Box& inSlot = *Stock({"BLUE"})[0];
  // Taken off the warehouse's list before it goes into the slot. The box keeps IsTake, so that
  // flag alone must not be enough for a pick-up.
  warehouse->CheckItems(inSlot.GetObject());
  blue->DropBox(inSlot);
  Wait(0.4f);
  Touch(inSlot.GetObject());
  EXPECT_EQ(stack->Count(), 0);
  EXPECT_TRUE(InRack(*blue, inSlot));
  EXPECT_FALSE(stack->StorageOfBoxes);
}

TEST_F(StackTake, ARackVisitWithAnEmptyStackTakesTheRacksBoxes) {
  Start();
  Fill(*blue, {"BLUE", "BLUE", "BLUE"});
  Touch(TriggerOf(*blue));
  EXPECT_EQ(stack->Count(), 3);
  EXPECT_EQ(counter->takeRack, 3) << "at once";
  EXPECT_EQ(counter->take, 0);
  EXPECT_EQ(blue->EmptySpaces, kSlots);
  EXPECT_EQ(entries[0]->Empty, kSlots) << "the rack recounted and the hub broadcast";
  EXPECT_EQ(stack->Racks()[0].quantityEmpty, kSlots);
  // Unlike a warehouse pick-up, which raises this flag.
  EXPECT_FALSE(stack->StorageOfBoxes) << "not touched by rack takes";
  Wait(0.3f);
  EXPECT_EQ(counter->take, 3) << "0.2 s later";
  EXPECT_EQ(counter->takeRack, 3) << "carried boxes touching the player are not taken again";
  EXPECT_EQ(stack->Count(), 3);
}

TEST_F(StackTake, ARackTakeStopsAtCapacityAndTakesFromTheFrontOfTheSlotList) {
  Start();
  Fill(*red, {"RED", "RED", "RED", "RED"});
  // Remembered before the visit, since the take empties these slots.
  Box* front = red->Slots()[0]->box.Get();
  Box* second = red->Slots()[1]->box.Get();
  stack->maxQuantity = 2;
  Touch(TriggerOf(*red));
  EXPECT_EQ(Carried(), (std::vector<Box*>{front, second}));
  EXPECT_EQ(red->FilledSpaces, 2);
  EXPECT_FALSE(red->Slots()[0]->box);
  EXPECT_TRUE(red->Slots()[3]->box);
}

TEST_F(StackTake, AFullStackTakesNothingFromARack) {
  Start();
  Fill(*red, {"RED", "RED"});
  stack->maxQuantity = 2;
  // Two boxes of another colour fill the stack: nothing matches the rack for a drop, and there is
  // no room for a take.
  Stock({"BLUE", "BLUE"});
  Touch(WarehouseSpot());
  Wait(0.3f);
  Touch(TriggerOf(*red));
  EXPECT_EQ(CarriedColours(), (std::vector<std::string>{"BLUE", "BLUE"}));
  EXPECT_EQ(red->FilledSpaces, 2);
  EXPECT_EQ(counter->takeRack, 0);
  EXPECT_EQ(counter->drop, 0);
}

TEST_F(StackTake, AFreshBroadcastRestoresTheLoweredCount) {
  Start();
  Stock({"BLUE", "BLUE"});
  Touch(WarehouseSpot());
  EXPECT_EQ(stack->Racks()[0].quantityEmpty, kSlots - 2);
  // A recount of the RED rack is enough, as the broadcast refreshes the whole table. No BLUE box
  // has reached a rack, so the BLUE count returns from kSlots - 2 to kSlots.
  red->CheckEmptySpaces();
  EXPECT_EQ(stack->Racks()[0].quantityEmpty, kSlots);
}

TEST_F(StackTake, TheCapacityLabelShowsOverAFullStack) {
  struct Case {
    int maxQuantity;
    int carried;
    bool shown;
    // Among the shown cases this holds from three boxes up; with one or two the label is shown
    // where it started.
    bool overTop;  // else at its start-up position
  };
  const Case cases[] = {
      {5, 4, false, false}, {5, 5, true, true}, {3, 3, true, true}, {2, 2, true, false}, {1, 1, true, false}};
  // Each case in a fresh shop.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.carried << " of " << c.maxQuantity);
    // The label's start position and the stack's state must not carry over from the case before.
    FreshShop fresh;
    fresh.stack->maxQuantity = c.maxQuantity;
    fresh.Start();
    fresh.Stock(std::vector<std::string>(static_cast<size_t>(c.carried), "BLUE"));
    fresh.Touch(fresh.kWarehouse + Vec3{0.25f, 0, 0.25f});
    fresh.Wait(0.3f);
    ASSERT_EQ(fresh.stack->Count(), c.carried);
    Object& labelObject = fresh.label->GetObject();
    EXPECT_EQ(labelObject.ActiveSelf(), c.shown);
    // The position of a hidden label is left unchecked.
    if (!c.shown) continue;
    if (c.overTop) {
      // 0.3 above the position of the top box; with three boxes that is 0.5 + 0.3 = 0.8 above the
      // anchor.
      ExpectNear(labelObject.Position(), fresh.anchor->Children().back()->Position() + Vec3{0, 0.3f, 0});
    } else {
      ExpectNear(labelObject.Position(), fresh.kLabelStart);
    }
  }
}

}  // namespace
}  // namespace sr::testing
