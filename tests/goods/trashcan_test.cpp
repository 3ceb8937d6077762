// The trash bin: the stack is discarded bottom first, one box per 0.1 s,
// each box destroyed 0.2 s after it left; the lid opens and closes.
#include <gtest/gtest.h>

#include "support/stack_shop.h"

namespace sr::testing {
namespace {

class TrashcanTest : public StackShop {
 protected:
  void Carry(int n) {
    Stock(std::vector<std::string>(static_cast<size_t>(n), "BLUE"));
    Touch(kWarehouse + Vec3{0.25f, 0, 0.25f});
    Wait(0.3f);
    ASSERT_EQ(stack->Count(), n);
  }
  int BoxesAlive() const {
    int n = 0;
    for (const Ref<Box>& b : tracked) n += b ? 1 : 0;
    return n;
  }
  std::vector<Ref<Box>> tracked;
};

TEST_F(TrashcanTest, DiscardsBottomFirstOneBoxEveryTenthOfASecond) {
  Start();
  Carry(5);
  for (Box* b : Carried()) tracked.push_back(b);
  const std::vector<Box*> order = Carried();

  // Frame by frame from the moment of entering: count, boxes alive, and which
  // box sits under the bin's point.
  player->SetPosition(kBin);
  world.Frame(kStep);
  EXPECT_TRUE(binLid->GetBool("Open"));
  EXPECT_EQ(stack->Count(), 4);
  EXPECT_EQ(bin->point->Children().back(), &order[0]->GetObject()) << "the bottom box first";
  player->SetPosition(kAway);  // leaving does not stop the routine
  world.Frame(kStep);
  EXPECT_FALSE(binLid->GetBool("Open")) << "the lid closes on leaving";

  std::vector<int> leftAt, destroyedAt;
  int lastCount = 4, lastAlive = 5;
  leftAt.push_back(0);
  for (int frame = 2; frame <= 40; ++frame) {
    world.Frame(kStep);
    if (stack->Count() < lastCount) leftAt.push_back(frame);
    if (BoxesAlive() < lastAlive) destroyedAt.push_back(frame);
    lastCount = stack->Count();
    lastAlive = BoxesAlive();
    if (frame == 21) {
      EXPECT_TRUE(stack->StorageOfBoxes) << "the last wait is still running";
    }
  }
  // Frames of 0.02 s after the entering frame (frame 0).
  EXPECT_EQ(leftAt, (std::vector<int>{0, 5, 10, 15, 20}));
  EXPECT_EQ(destroyedAt, (std::vector<int>{10, 15, 20, 25, 30}));
  EXPECT_FALSE(stack->StorageOfBoxes);
  EXPECT_FALSE(animator->GetBool("RunBox"));
}

TEST_F(TrashcanTest, DiscardingAnEmptyStackEndsAtOnce) {
  Start();
  stack->StorageOfBoxes = true;
  player->SetPosition(kBin);
  world.Frame(kStep);
  EXPECT_TRUE(binLid->GetBool("Open"));
  EXPECT_FALSE(stack->StorageOfBoxes);
}

TEST_F(TrashcanTest, BoxesJoiningDuringTheDiscardAreDiscardedToo) {
  Start();
  Carry(2);
  Stock({"RED"});
  player->SetPosition(kBin);
  world.Frame(kStep);
  ASSERT_EQ(stack->Count(), 1);
  Touch(kWarehouse + Vec3{0.25f, 0, 0.25f});  // a box joins while the routine runs
  EXPECT_EQ(stack->Count(), 2);
  Wait(0.5f);
  EXPECT_EQ(stack->Count(), 0);
  EXPECT_FALSE(stack->StorageOfBoxes);
}

TEST_F(TrashcanTest, TwoEntriesRunTwoRoutines) {
  Start();
  Carry(5);
  Touch(kBin);  // one box leaves per routine at once
  Touch(kBin);
  EXPECT_EQ(stack->Count(), 3);
  Wait(0.1f);
  EXPECT_EQ(stack->Count(), 1) << "each routine took another one";
}

TEST_F(TrashcanTest, DropBoxSlidesTheBoxToThePointAndDestroysIt) {
  Start();
  Box& b = MakeBox("BLUE", {-8, 0, 0});
  Ref<Box> gone = &b;
  bin->DropBox(b);
  EXPECT_EQ(b.GetObject().Parent(), bin->point.Get());
  Wait(0.1f);
  ASSERT_TRUE(gone);
  const float half = glm::length(b.GetObject().Position() - bin->point->Position());
  EXPECT_GT(half, 0.5f);
  EXPECT_LT(half, 1.6f);
  Wait(0.12f);
  EXPECT_FALSE(gone);
}

}  // namespace
}  // namespace sr::testing
