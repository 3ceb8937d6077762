// The cash pile: banknotes laid out on a layered grid, collected by the
// player's wallet in one go, flying to the player and vanishing.
#include <gtest/gtest.h>

#include <climits>

#include <vector>

#include "customers/stotage_dollars.h"
#include "economy/wallet.h"
#include "platform/box_collider.h"
#include "platform/registry.h"
#include "platform/rigid_body.h"
#include "platform/world.h"
#include "support/clock.h"

namespace sr {
namespace {

using testing::kFrame;

// A pile at x 4 and a player at the origin. The pile's volume starts at x 3.5 and the player's
// collider ends at x 0.2, so nothing is collected until a test calls StepOntoPile().
struct PileFixture {
  World world;
  StotageDollars* pile;
  PlayerDataSaveLoad* save;
  int saves = 0;  // writes to the data folder
  Object* player;
  Wallet* wallet;
  const Vec3 banknoteSize{0.3f, 0.02f, 0.15f};

  PileFixture() {
    Object& saveObj = world.CreateObject("Save");
    save = &saveObj.Add<PlayerDataSaveLoad>();
    // Counts every write to the data folder, which lets tests tell one save per collection from
    // one per banknote.
    world.GetDataFolder().OnWritten = [this] { ++saves; };
    Object& pileObj = world.CreateObject("CashPile");
    pileObj.SetPosition({4.0f, 0.0f, 0.0f});
    auto& volume = pileObj.Add<BoxCollider>();
    volume.size = {1.0f, 1.0f, 1.0f};
    volume.isTrigger = true;
    pile = &pileObj.Add<StotageDollars>();
    pile->amountMoney = 5;
    pile->timeMoveDollar = 0.2f;
    pile->holdRotation = {0.0f, 90.0f, 0.0f};
    pile->saveLoad = save;
    player = &world.CreateObject("Player");
    player->SetPosition({0.0f, 0.0f, 0.0f});
    auto& body = player->Add<RigidBody>();
    body.isKinematic = true;
    player->Add<BoxCollider>().size = {0.4f, 1.0f, 0.4f};
    wallet = &player->Add<Wallet>();
    save->wallet = wallet;
  }

  Object& Banknote(Vec3 at = {4.0f, 1.0f, 0.0f}) {
    Object& note = world.CreateObject("Dollar");
    note.SetPosition(at);
    // The collider's size is also the cell size of the grid: neighbouring places lie one banknote
    // apart on each axis.
    note.Add<BoxCollider>().size = banknoteSize;
    return note;
  }
  // No frame runs between the banknotes, so all of them are still gliding when this returns.
  void Pay(int count) {
    for (int i = 0; i < count; ++i) pile->TakeItem(Banknote());
  }
  void Run(float seconds) { testing::RunSeconds(world, seconds); }
  // Two frames: a frame of 1/60 s does not always hold a physics step.
  void StepOntoPile() {
    player->SetPosition({4.0f, 0.0f, 0.0f});
    world.Frame(kFrame);
    world.Frame(kFrame);
  }
  // Collection happens on entering the volume, so a second one needs the player outside first,
  // with frames for the physics to notice.
  void StepOff() {
    player->SetPosition({0.0f, 0.0f, 0.0f});
    world.Frame(kFrame);
    world.Frame(kFrame);
  }
};

TEST(StotageDollars, GridPlacesFillRowsThenLayers) {
  struct Case {
    int xLines, zLines, index;
    Vec3 cells;  // column, layer, row
  };
  // A layer holds xLines x zLines places. For 3 x 3 and index 13, 13 / 9 gives layer 1 with 4 left
  // over, which is row 1, column 1. With 0 and -4 both counts become 1, so index 2 is layer 2;
  // with 70000 both become 1000, so index 1000 starts row 1 and index 1000000 starts layer 1.
  const Case cases[] = {
      {3, 3, 0, {0, 0, 0}},
      {3, 3, 4, {1, 0, 1}},
      {3, 3, 8, {2, 0, 2}},
      {3, 3, 9, {0, 1, 0}},
      {3, 3, 13, {1, 1, 1}},
      {2, 1, 3, {1, 1, 0}},
      {4, 2, 5, {1, 0, 1}},
      {4, 2, 8, {0, 1, 0}},
      // Lines out of 1..1000 count as the nearest end; 70 000 x 70 000 used to
      // overflow the layer size.
      {0, -4, 2, {0, 2, 0}},
      {70000, 70000, 1000, {0, 0, 1}},
      {70000, 70000, 1000000, {0, 1, 0}},
  };
  PileFixture f;
  Object& note = f.Banknote();
  for (const Case& c : cases) {
    f.pile->xLines = c.xLines;
    f.pile->zLines = c.zLines;
    const Vec3 got = f.pile->CurrentOffset(c.index, note);
    const Vec3 want = c.cells * f.banknoteSize;
    EXPECT_NEAR(got.x, want.x, 1e-6f) << c.xLines << "x" << c.zLines << " #" << c.index;
    EXPECT_NEAR(got.y, want.y, 1e-6f) << c.xLines << "x" << c.zLines << " #" << c.index;
    EXPECT_NEAR(got.z, want.z, 1e-6f) << c.xLines << "x" << c.zLines << " #" << c.index;
  }
}

// Four banknotes are down, so the fifth has index 4: column 1, row 1 of the bottom layer with the
// default line counts, a local offset of (0.3, 0, 0.15). The glide takes 0.2 s, which the 0.25 s
// run covers.
TEST(StotageDollars, TakenBanknoteGlidesToItsPlaceUnderThePile) {
  PileFixture f;
  f.Pay(4);
  Object& fifth = f.Banknote({3.0f, 2.0f, 1.0f});
  EXPECT_TRUE(f.pile->TakeItem(fifth));
  EXPECT_EQ(fifth.Parent(), &f.pile->GetObject());
  EXPECT_NEAR(glm::length(fifth.Position() - Vec3(3.0f, 2.0f, 1.0f)), 0.0f, 1e-5f)
      << "re-parenting keeps the world position; the glide starts there";
  EXPECT_LT(AngleBetween(fifth.LocalRotation(), FromEuler({0, 90, 0})), 0.01f) << "turned at once";
  ASSERT_EQ(f.pile->Items().size(), 5u);
  EXPECT_EQ(f.pile->Items().back().Get(), &fifth);
  f.Run(0.25f);
  const Vec3 want{f.banknoteSize.x, 0.0f, f.banknoteSize.z};
  EXPECT_NEAR(glm::length(fifth.LocalPosition() - want), 0.0f, 1e-5f);
}

TEST(StotageDollars, WalkingOntoThePileCreditsAllAtOnceSavesOnceAndEmptiesIt) {
  PileFixture f;
  f.Pay(7);
  f.StepOntoPile();
  EXPECT_EQ(f.wallet->MoneyValue(), 35) << "7 banknotes x 5, credited before any reaches the player";
  EXPECT_EQ(f.saves, 1);
  EXPECT_TRUE(f.pile->Items().empty());
  EXPECT_EQ(f.pile->GetObject().ChildCount(), 7) << "flying banknotes stay children of the pile";
  // Paid while the player is still inside. It must stay on the pile until the next entry, where it
  // raises the wallet from 35 to 40.
  f.Pay(1);
  f.Run(0.5f);
  EXPECT_EQ(f.wallet->MoneyValue(), 35) << "staying in the volume collects nothing more";
  EXPECT_EQ(f.saves, 1);
  // Together with the 0.5 s before, this outlasts the flight, so the one child left is the
  // banknote paid last.
  f.Run(0.3f);
  EXPECT_EQ(f.pile->GetObject().ChildCount(), 1) << "the seven have arrived and are gone";
  f.StepOff();
  f.StepOntoPile();
  EXPECT_EQ(f.wallet->MoneyValue(), 40) << "leaving and entering again collects the one paid meanwhile";
  EXPECT_EQ(f.saves, 2);
}

// The sum is 3221225472, while an int ends at 2147483647. Two banknotes alone would already be one
// too many, so the credit has to be limited rather than wrapped to a negative amount.
TEST(StotageDollars, ACreditBeyondTheIntRangeStopsAtItsEnd) {
  PileFixture f;
  f.pile->amountMoney = 1 << 30;
  f.Pay(3);
  f.StepOntoPile();
  EXPECT_EQ(f.wallet->MoneyValue(), INT_MAX) << "3 x 2^30 does not fit an int";
}

TEST(StotageDollars, EmptyPileOrOtherCollidersCreditNothingAndDoNotSave) {
  PileFixture f;
  f.StepOntoPile();
  EXPECT_EQ(f.wallet->MoneyValue(), 0);
  EXPECT_EQ(f.saves, 0);
  f.StepOff();

  f.Pay(2);
  Object& crate = f.world.CreateObject("Crate");
  // Starts away from the pile and is then moved in, so it enters the volume just as the player
  // does.
  crate.SetPosition({0.0f, 0.0f, 3.0f});
  crate.Add<RigidBody>().isKinematic = true;
  crate.Add<BoxCollider>().size = Vec3(0.3f);
  crate.SetPosition({4.0f, 0.0f, 0.0f});
  f.world.Frame(kFrame);
  f.world.Frame(kFrame);
  EXPECT_EQ(f.pile->Items().size(), 2u) << "a collider without a wallet is ignored";
  EXPECT_EQ(f.saves, 0);
}

// The saver is optional: the credit of 3 x 5 and the emptying of the pile must not depend on it.
TEST(StotageDollars, WithoutASaveCoordinatorOnlyTheSaveIsSkipped) {
  PileFixture f;
  f.pile->saveLoad = nullptr;
  f.Pay(3);
  f.StepOntoPile();
  EXPECT_EQ(f.wallet->MoneyValue(), 15);
  EXPECT_TRUE(f.pile->Items().empty());
}

TEST(StotageDollars, AfterACollectionTheNextBanknoteTakesTheFirstPlace) {
  PileFixture f;
  f.Pay(5);
  f.StepOntoPile();
  // The five collected banknotes are still flying as children of the pile, so the place has to
  // come from the count of Items(), which is 0, and not from the number of children.
  Object& next = f.Banknote();
  f.pile->TakeItem(next);
  f.Run(0.3f);
  EXPECT_NEAR(glm::length(next.LocalPosition()), 0.0f, 1e-5f);
}

TEST(StotageDollars, BanknoteStillGlidingIsCollectedWithTheOthers) {
  PileFixture f;
  // A glide of 5 s is barely under way after 0.1 s. A banknote belongs to the pile from TakeItem()
  // on, not from its landing, so both count.
  f.pile->timeMoveDollar = 5.0f;
  f.Pay(2);
  f.Run(0.1f);
  f.StepOntoPile();
  EXPECT_EQ(f.wallet->MoneyValue(), 10);
}

TEST(StotageDollars, BanknotesScatterThenHomeInOnTheMovingPlayerAndVanish) {
  PileFixture f;
  f.Pay(9);
  // Copied before the collection, which empties Items(). The references also tell later whether
  // each banknote still exists.
  std::vector<Ref<Object>> notes = f.pile->Items();
  f.StepOntoPile();
  // Scatter phase: 0.4 s, the banknotes end within 1 unit (+ a little) of
  // where the player stood.
  f.Run(0.4f);
  for (const Ref<Object>& n : notes) {
    ASSERT_TRUE(n);
    EXPECT_LE(glm::length(n->Position() - Vec3(4.0f, 0.0f, 0.0f)), 1.05f);
  }
  // The player walks away; the approach follows it.
  f.player->SetPosition({6.0f, 0.0f, 2.0f});
  f.world.Frame(kFrame);
  f.Run(0.2f);
  for (const Ref<Object>& n : notes) {
    ASSERT_TRUE(n);
    // The player's new spot is about 2.83 from the old one, so a banknote that stayed within 1.05
    // of the old spot would be at least 1.78 away. Only following the player brings it under 1.5.
    EXPECT_LT(glm::length(n->Position() - Vec3(6.0f, 0.0f, 2.0f)), 1.5f);
  }
  f.Run(0.1f);
  for (const Ref<Object>& n : notes) EXPECT_FALSE(n) << "destroyed at the end of the flight";
}

TEST(StotageDollars, IsRegisteredWithItsSceneFields) {
  const TypeInfo* t = Registry::Instance().Find("StotageDollars");
  ASSERT_NE(t, nullptr);
  for (const char* field : {"xLines", "zLines", "holdRotation", "amountMoney", "saveLoad", "timeMoveDollar"})
    EXPECT_NE(t->FindField(field), nullptr) << field;
  // Items is the single state entry, and readers of state dumps find the pile's content under that
  // name.
  ASSERT_EQ(t->state.size(), 1u);
  EXPECT_EQ(t->state[0].name, "Items");
}

}  // namespace
}  // namespace sr
