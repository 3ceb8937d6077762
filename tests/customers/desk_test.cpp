// The order desk and the player's hand-over of ordered boxes to the front
// customer.
#include <gtest/gtest.h>

#include "customers/desk.h"
#include "platform/registry.h"
#include "support/customer_shop.h"

namespace sr {
namespace {

using testing::kFrame;
using Shop = testing::CustomerShop;
using Colours = std::vector<std::string>;

struct Counter {
  int n = 0;
  void Hit() { ++n; }
};

// ------------------------------------------------------------- hand-over

struct HandOver {
  Shop shop;
  Object* front;
  Visitor* v;
  Counter dropped;
  explicit HandOver(Colours order, bool second = false) {
    front = &shop.Place("Front", {-5.0f, 0.0f, -4.0f});
    v = &shop.Customer({-5.0f, 0.0f, -4.0f}, *front, order, true, second);
    // Writes the order straight into the player's list, one entry per box, so a test can hand over
    // without running a frame first. The second queue has its own list, filled by SetColor2.
    for (const std::string& c : order) {
      if (second) shop.stack->SetColor2(c);
      else shop.stack->SetColor(c);
    }
    shop.stack->OnDropVisitor.Add<&Counter::Hit>(&dropped);
  }
  // Reads the boxes in child order, so comparing the result checks the order in the stack as well
  // as the colours.
  Colours Carried() const {
    Colours out;
    for (const Object* child : shop.stack->stackPosition->Children())
      out.push_back(child->Get<Box>()->ColorBox);
    return out;
  }
  Colours Received() const {
    Colours out;
    for (const Object* child : v->stackPosition->Children()) out.push_back(child->Get<Box>()->ColorBox);
    return out;
  }
};

// The order is served in list order, not stack order: RED goes first although BLUE lies before it.
// Of the two REDs carried only one is owed, so GREEN and the other RED stay, and the drop event is
// raised twice.
TEST(GiveBoxToVisitor, HandsEveryOrderedBoxFoundAnywhereInTheStack) {
  HandOver h({"RED", "BLUE"});
  h.shop.Carry({"BLUE", "GREEN", "RED", "RED"});
  h.shop.stack->GiveBoxToVisitor(*h.v);
  EXPECT_EQ(h.Received(), (Colours{"RED", "BLUE"}));
  EXPECT_EQ(h.Carried(), (Colours{"GREEN", "RED"}));
  EXPECT_TRUE(h.shop.stack->ColorBox.empty());
  EXPECT_FALSE(h.shop.stack->OrderAccepted) << "cleared when the list runs empty";
  EXPECT_EQ(h.dropped.n, 2);
  // GREEN was second in the stack; with BLUE gone it is child 0 and must already sit on the
  // anchor, before any frame has run.
  Object& anchor = *h.shop.stack->stackPosition;
  EXPECT_NEAR(glm::length(anchor.Child(0)->Position() - anchor.Position()), 0.0f, 1e-4f)
      << "the stack closes ranks";
  // The boxes hang on the customer's anchor at once, but its own list shrinks only when they land,
  // so the flight needs time to end.
  h.shop.Run(0.3f);
  EXPECT_TRUE(h.v->ColorBox.empty()) << "both landed on the customer";
}

// Each entry is paid off by one box: one RED against two entries removes one entry, and the order
// stays accepted because the list is not empty.
TEST(GiveBoxToVisitor, ColourOrderedTwiceWithOneCarriedLeavesOneOwed) {
  HandOver h({"RED", "RED"});
  h.shop.Carry({"RED"});
  h.shop.stack->GiveBoxToVisitor(*h.v);
  EXPECT_EQ(h.Received(), (Colours{"RED"}));
  EXPECT_EQ(h.shop.stack->ColorBox, (Colours{"RED"}));
  EXPECT_TRUE(h.shop.stack->OrderAccepted);
  EXPECT_EQ(h.dropped.n, 1);
}

TEST(GiveBoxToVisitor, NothingOrderedCarriedMovesNothingButRefreshesTheLabel) {
  HandOver h({"RED"});
  Object& label = h.shop.world.CreateObject("Max");
  h.shop.stack->maxText = &label.Add<TextLabel>();
  h.shop.stack->maxQuantity = 2;
  h.shop.Carry({"BLUE", "BLUE"});
  // Switched off after the boxes are carried, so only the hand-over itself can have turned it on
  // again. Two boxes with a maximum of 2 make the stack full.
  label.SetActive(false);
  h.shop.stack->GiveBoxToVisitor(*h.v);
  EXPECT_EQ(h.Carried(), (Colours{"BLUE", "BLUE"}));
  EXPECT_EQ(h.dropped.n, 0);
  EXPECT_EQ(h.shop.stack->ColorBox, (Colours{"RED"}));
  EXPECT_TRUE(label.ActiveSelf()) << "the capacity label is updated in every case";
}

TEST(GiveBoxToVisitor, EachQueueUsesOnlyItsOwnList) {
  for (bool second : {false, true}) {
    HandOver h({"BLUE"}, second);
    // The other queue's list owes RED, which is carried too.
    if (second) h.shop.stack->SetColor("RED");
    else h.shop.stack->SetColor2("RED");
    // RED comes first in the stack and is owed in the other list, so a hand-over that read the
    // wrong list would move it.
    h.shop.Carry({"RED", "BLUE"});
    if (second) h.shop.stack->GiveBoxToVisitor2(*h.v);
    else h.shop.stack->GiveBoxToVisitor(*h.v);
    EXPECT_EQ(h.Received(), (Colours{"BLUE"})) << (second ? "second" : "first");
    EXPECT_EQ(h.Carried(), (Colours{"RED"}));
    EXPECT_EQ(second ? h.shop.stack->ColorBox : h.shop.stack->ColorBox2, (Colours{"RED"}));
    EXPECT_TRUE((second ? h.shop.stack->ColorBox2 : h.shop.stack->ColorBox).empty());
  }
}

TEST(GiveBoxToVisitor, CustomerWithoutAStackAnchorEndsTheHandOver) {
  HandOver h({"RED"});
  // The box is owed and carried, so the missing anchor alone keeps it with the player. A loop that
  // waited for the list to empty would not end here.
  h.v->stackPosition = nullptr;
  h.shop.Carry({"RED"});
  h.shop.stack->GiveBoxToVisitor(*h.v);  // must return
  EXPECT_EQ(h.Carried(), (Colours{"RED"}));
}

// ------------------------------------------------------------- desk

struct DeskShop {
  Shop shop;
  VisitorsManager* manager;
  Desk* desk;
  Counter events;
  Object* front;

  explicit DeskShop(bool second = false) {
    front = &shop.Place("Front", {10.0f, 0.0f, 0.0f});
    Object& spawner = shop.world.CreateObject("Spawner");
    // Inactive until Open(), so all fields are set before the manager starts, and a test that
    // never calls Open() keeps an empty queue.
    spawner.SetActive(false);
    spawner.SetPosition({10.0f, 0.0f, 5.0f});
    manager = &spawner.Add<VisitorsManager>();
    TemplateRef<Visitor> t;
    t.Set(shop.customerTemplate);
    manager->visitorTemplates = {t};
    // The first entry is the front place, the next one stands behind it in line.
    manager->points = {front, &shop.Place("Back", {10.0f, 0.0f, 1.0f})};
    manager->checkingRacks = shop.hub;
    manager->player = shop.stack;
    manager->stotageDollars = shop.pile;
    manager->maxBoxVisitor = 10;
    manager->visitor2 = second;
    Object& deskObj = shop.world.CreateObject("Desk");
    deskObj.SetPosition({9.0f, 0.5f, 0.0f});
    auto& volume = deskObj.Add<BoxCollider>();
    volume.isTrigger = true;
    // Centred on the desk at x 9, the volume covers x 8.5 to 9.5. The player's spot from
    // PlayerToDesk() is inside; the queue places at x 10 are outside.
    volume.size = {1.0f, 1.0f, 1.0f};
    desk = &deskObj.Add<Desk>();
    desk->visitorsManager = manager;
    desk->desk2 = second;
    desk->OnOrderAcceptance.Add<&Counter::Hit>(&events);
  }
  void Open() { manager->GetObject().SetActive(true); }
  void PlayerToDesk() { shop.player->SetPosition({9.0f, 0.0f, 0.0f}); }
  // Needs a customer in the queue, so tests check Visitors() for emptiness first. The result
  // changes when the queue moves up.
  Visitor& Front() { return *manager->Visitors().at(0); }
};

// Open() is not called, so the player stands at the desk with a box and nobody to serve for the
// whole half second.
TEST(Desk, EmptyQueueNoEventNoHandOver) {
  DeskShop d;
  d.shop.Carry({"BLUE"});
  d.PlayerToDesk();
  d.shop.Run(0.5f);
  EXPECT_EQ(d.events.n, 0);
  EXPECT_EQ(d.shop.stack->Count(), 1);
}

TEST(Desk, RaisesEveryStepWhileTheFrontCustomerWalksAndHandsOverOnceItOrdered) {
  DeskShop d;
  // An order is one to three boxes, as asserted below, so at least two of the five are left over
  // and handing out too many would show.
  d.shop.Carry({"BLUE", "BLUE", "BLUE", "BLUE", "BLUE"});
  d.PlayerToDesk();
  d.Open();
  d.shop.Run(5 * 0.02f);
  ASSERT_FALSE(d.manager->Visitors().empty());
  EXPECT_FALSE(d.Front().OrderAccepted()) << "still walking to the front place";
  // 0.1 s holds about five physics steps of 0.02 s; asking for three leaves some slack at the
  // start.
  EXPECT_GE(d.events.n, 3) << "raised on the physics steps while the player stands there";
  EXPECT_EQ(d.shop.stack->Count(), 5);
  ASSERT_TRUE(d.shop.RunUntil([&] { return d.Front().OrderAccepted(); }, 5.0f));
  // Taken from StartColorBox, the order as placed, because ColorBox shrinks while boxes land.
  const size_t ordered = d.Front().StartColorBox.size();
  ASSERT_GE(ordered, 1u);
  ASSERT_LE(ordered, 3u);
  // Kept as a pointer, since Front() may name another customer once this one has been served.
  Visitor* served = &d.Front();
  d.shop.Run(0.05f);
  EXPECT_EQ(served->stackPosition->ChildCount(), static_cast<int>(ordered))
      << "handed over at the next physics step, no more than ordered";
  EXPECT_EQ(d.shop.stack->Count(), 5 - static_cast<int>(ordered));
  const int before = d.shop.stack->Count();
  d.shop.Run(0.6f);  // the customer pays while the player stays
  EXPECT_EQ(d.shop.stack->Count(), before) << "nothing more for a customer whose list is empty";
}

TEST(Desk, OtherCollidersAreIgnored) {
  DeskShop d;
  d.Open();
  // Placed at the very centre of the desk's volume with the queue open, so the missing event is
  // due to the collider not being the player's.
  Box& loose = d.shop.MakeBox("BLUE", {9.0f, 0.5f, 0.0f});
  (void)loose;
  d.shop.Run(0.3f);
  EXPECT_EQ(d.events.n, 0);
}

TEST(Desk, SecondDeskServesTheSecondList) {
  DeskShop d(/*second=*/true);
  d.shop.Carry({"BLUE", "BLUE", "BLUE"});
  // The same colour as the boxes carried, so serving from the wrong list would remove this entry.
  d.shop.stack->SetColor("BLUE");  // owed to the first queue: not this desk's business
  d.PlayerToDesk();
  d.Open();
  ASSERT_TRUE(
      d.shop.RunUntil([&] { return !d.manager->Visitors().empty() && d.Front().OrderAccepted(); }, 5.0f));
  const int ordered = static_cast<int>(d.Front().StartColorBox.size());
  Visitor* served = &d.Front();
  d.shop.Run(0.05f);
  EXPECT_EQ(served->stackPosition->ChildCount(), ordered);
  EXPECT_EQ(d.shop.stack->ColorBox, (Colours{"BLUE"}));
  EXPECT_TRUE(d.shop.stack->ColorBox2.empty());
}

// Components and fields are looked up by these strings, so renaming one also affects the scenes
// that set it.
TEST(Desk, IsRegisteredWithItsSceneFields) {
  const TypeInfo* t = Registry::Instance().Find("Desk");
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t->FindField("visitorsManager"), nullptr);
  EXPECT_NE(t->FindField("desk2"), nullptr);
}

}  // namespace
}  // namespace sr
