// The player's stack, dropping side: rack visits that drop the rack's colour
// (or take instead), the state flags, and the order lists.
#include <gtest/gtest.h>

#include "support/stack_shop.h"

namespace sr::testing {
namespace {

// Runs visits of a loaded player to a rack and checks what leaves the stack, what enters the rack
// and which events and flags follow. A test starts the shop, fills the racks it needs, loads the
// player through Carry and then touches a rack's trigger. Order is used where the sequence of
// colours matters. The cases cover both outcomes of a visit: matching boxes are dropped while
// slots are free, and if none can be dropped the rack's boxes are taken up to capacity.
class StackDrop : public StackShop {
 protected:
  // Settled warehouse boxes of these colours, picked up and landed.
  void Carry(const std::vector<std::string>& colours) {
    Stock(colours);
    Touch(kWarehouse + Vec3{0.25f, 0, 0.25f});
    // Lets the flights onto the stack finish, so their take events are counted before the counter
    // is cleared.
    Wait(0.3f);
    ASSERT_EQ(stack->Count(), static_cast<int>(colours.size()));
    counter->take = 0;
  }
  // Arrange the stack in a given colour order (pick-up order is random).
  void Order(const std::vector<std::string>& colours) {
    // A copy, because re-parenting changes the child list while the loops run.
    std::vector<Object*> pool(anchor->Children().begin(), anchor->Children().end());
    for (const std::string& c : colours)
      for (Object*& o : pool)
        if (o && o->Get<Box>()->ColorBox == c) {
          // Detaching and attaching again moves the box to the end of the child list; done once
          // per wanted colour, this yields the wanted order.
          o->SetParent(nullptr);
          o->SetParent(anchor);
          // Marks the box as used, so a colour that is listed twice picks two different boxes.
          o = nullptr;
          break;
        }
    stack->UpdateStack();
    ASSERT_EQ(CarriedColours(), colours);
  }
};

TEST_F(StackDrop, MatchingBoxesAnywhereInTheStackGoIntoTheRackAndTheRestCloseRanks) {
  Start();
  Carry({"RED", "BLUE", "RED", "BLUE"});
  Order({"BLUE", "RED", "BLUE", "RED"});
  Touch(TriggerOf(*blue));
  EXPECT_EQ(CarriedColours(), (std::vector<std::string>{"RED", "RED"}));
  EXPECT_EQ(counter->drop, 2);
  EXPECT_EQ(counter->takeRack, 0) << "something was dropped, so nothing is taken";
  EXPECT_EQ(blue->FilledSpaces, 2);
  EXPECT_TRUE(blue->Slots()[0]->box && blue->Slots()[1]->box) << "first free slots first";
  EXPECT_EQ(entries[0]->Empty, kSlots - 2) << "the needs broadcast followed";
  const Vec3 base = anchor->Position();
  EXPECT_NEAR(glm::length(anchor->Child(0)->Position() - base), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::length(anchor->Child(1)->Position() - (base + Vec3{0, 0.25f, 0})), 0.0f, 1e-4f);
  EXPECT_TRUE(stack->StorageOfBoxes) << "the stack is not empty";
  Wait(0.4f);
  for (const Ref<ShelvingShelf>& s : {blue->Slots()[0], blue->Slots()[1]})
    EXPECT_NEAR(glm::length(s->box->GetObject().Position() - s->GetObject().Position()), 0.0f, 1e-4f);
}

TEST_F(StackDrop, DroppingEverythingClearsTheFlagsThePoseAndTheLabel) {
  // Makes three boxes a full stack, so the capacity label is on before the drop and can be seen
  // going off.
  stack->maxQuantity = 3;
  Start();
  Carry({"BLUE", "BLUE", "BLUE"});
  ASSERT_TRUE(label->GetObject().ActiveSelf());
  Touch(TriggerOf(*blue));
  EXPECT_EQ(stack->Count(), 0);
  EXPECT_EQ(counter->drop, 3);
  EXPECT_FALSE(stack->StorageOfBoxes);
  EXPECT_FALSE(animator->GetBool("RunBox"));
  EXPECT_FALSE(label->GetObject().ActiveSelf()) << "no capacity label over an empty stack";
}

TEST_F(StackDrop, AFullRackTakesWhatFitsAndNothingIsTakenBack) {
  Start();
  // Leaves one free slot for the two carried boxes: one goes in, one stays.
  Fill(*blue, {"BLUE", "BLUE", "BLUE"});
  Carry({"BLUE", "BLUE"});
  Touch(TriggerOf(*blue));
  EXPECT_EQ(stack->Count(), 1);
  EXPECT_EQ(counter->drop, 1);
  EXPECT_EQ(blue->EmptySpaces, 0);
  EXPECT_EQ(counter->takeRack, 0);
}

TEST_F(StackDrop, OnlyOtherColoursDropNothingAndTakeTheRacksBoxesUpToCapacity) {
  Start();
  Fill(*blue, {"BLUE", "BLUE", "BLUE", "BLUE"});
  Carry({"RED", "RED"});
  Touch(TriggerOf(*blue));
  EXPECT_EQ(counter->drop, 0);
  // Two of five places are in use, so 5 - 2 = 3 boxes are taken and 4 - 3 = 1 stays in the rack.
  EXPECT_EQ(counter->takeRack, 3);
  EXPECT_EQ(CarriedColours(), (std::vector<std::string>{"RED", "RED", "BLUE", "BLUE", "BLUE"}));
  EXPECT_EQ(blue->FilledSpaces, 1);
}

TEST_F(StackDrop, MatchingBoxesAtAFullRackTakeTheRacksBoxesInstead) {
  Start();
  Fill(*blue, {"BLUE", "BLUE", "BLUE", "BLUE"});
  Carry({"BLUE"});
  Touch(TriggerOf(*blue));
  EXPECT_EQ(counter->drop, 0);
  // The colour matches but no slot is free, so nothing is dropped and the visit turns into a take:
  // 1 + 4 = 5, exactly the capacity.
  EXPECT_EQ(counter->takeRack, 4);
  EXPECT_EQ(stack->Count(), 5);
}

TEST_F(StackDrop, AnEmptyStackAtAnEmptyRackTakesNothingAndClearsStorage) {
  Start();
  Carry({"RED"});
  Touch(TriggerOf(*red));
  ASSERT_EQ(stack->Count(), 0);
  // Raised by hand, as the drop at the RED rack has left the stack empty; the visit to the empty
  // rack has to clear it.
  stack->StorageOfBoxes = true;
  Touch(TriggerOf(*blue));
  EXPECT_EQ(stack->Count(), 0);
  EXPECT_FALSE(stack->StorageOfBoxes);
}

TEST_F(StackDrop, TheOrderListsFillSeparately) {
  Start();
  stack->SetColor("BLUE");
  stack->SetColor("BLUE");
  EXPECT_TRUE(stack->OrderAccepted);
  // Lowered so that the next check proves SetColor2 raises it too.
  stack->OrderAccepted = false;
  stack->SetColor2("RED");
  EXPECT_TRUE(stack->OrderAccepted);
  EXPECT_EQ(stack->ColorBox, (std::vector<std::string>{"BLUE", "BLUE"}));
  EXPECT_EQ(stack->ColorBox2, (std::vector<std::string>{"RED"}));
}

}  // namespace
}  // namespace sr::testing
