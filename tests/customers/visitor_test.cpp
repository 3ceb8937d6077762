// The customer: walking to its place, ordering at the front, the badge,
// receiving boxes, paying and leaving.
#include <gtest/gtest.h>

#include "platform/registry.h"
#include "support/customer_shop.h"

namespace sr {
namespace {

using Shop = testing::CustomerShop;
using Colours = std::vector<std::string>;

// Being first is not enough: the order waits until the customer stands within reach of its place.
// One entry per box then goes into the first queue's list, and the badge counts from 0 of 3.
TEST(VisitorOrdering, OrdersOnceOnArrivalAtTheFrontPlaceAndShowsTheBadge) {
  Shop shop;
  Object& front = shop.Place("Front", {3.0f, 0.0f, 0.0f});
  Visitor& v = shop.Customer({0.0f, 0.0f, 0.0f}, front, {"RED", "RED", "RED"});
  shop.Run(0.1f);
  EXPECT_FALSE(v.OrderAccepted()) << "still walking";
  EXPECT_TRUE(shop.stack->ColorBox.empty());
  ASSERT_TRUE(shop.RunUntil([&] { return v.OrderAccepted(); }));
  EXPECT_LT(glm::length(v.GetObject().Position() - front.Position()), 0.15f);
  EXPECT_EQ(shop.stack->ColorBox, (Colours{"RED", "RED", "RED"}));
  EXPECT_TRUE(shop.stack->ColorBox2.empty());
  EXPECT_TRUE(shop.stack->OrderAccepted);
  EXPECT_TRUE(Shop::LineShown(v, "RED"));
  EXPECT_EQ(Shop::LineText(v, "RED"), "0/3");
  EXPECT_FALSE(Shop::LineShown(v, "BLUE")) << "a colour not ordered stays hidden";
  // The customer keeps standing at the front for many frames, and none of them may add the order
  // again.
  shop.Run(0.5f);
  EXPECT_EQ(shop.stack->ColorBox.size(), 3u) << "the order is placed once";
}

// The last argument puts the customer in the second queue, which decides the list that receives
// the order.
TEST(VisitorOrdering, SecondQueueCustomerOrdersIntoTheSecondList) {
  Shop shop;
  Object& front = shop.Place("Front", {1.0f, 0.0f, 0.0f});
  Visitor& v = shop.Customer({0.0f, 0.0f, 0.0f}, front, {"BLUE", "BLUE"}, true, true);
  ASSERT_TRUE(shop.RunUntil([&] { return v.OrderAccepted(); }));
  EXPECT_EQ(shop.stack->ColorBox2, (Colours{"BLUE", "BLUE"}));
  EXPECT_TRUE(shop.stack->ColorBox.empty());
}

TEST(VisitorOrdering, CustomerNotFirstWaitsAndOrdersOnlyAfterReachingTheFrontPlace) {
  Shop shop;
  Object& front = shop.Place("Front", {4.0f, 0.0f, 0.0f});
  Object& second = shop.Place("Second", {4.0f, 0.0f, 2.0f});
  Visitor& v = shop.Customer({4.0f, 0.0f, 4.0f}, second, {"BLUE"}, /*first=*/false);
  shop.Run(2.0f);
  EXPECT_LT(glm::length(v.GetObject().Position() - second.Position()), 0.15f) << "waits at its place";
  EXPECT_FALSE(v.OrderAccepted());
  // Moves the customer up: a new place and the first flag in one call. It is still about 2 units
  // away, so the frame after this must not trigger the order.
  v.SetField(&front, shop.pile, shop.hub, shop.stack, true, false);
  shop.world.Frame(testing::kFrame);
  EXPECT_FALSE(v.OrderAccepted()) << "first now, but not at the front place yet";
  ASSERT_TRUE(shop.RunUntil([&] { return v.OrderAccepted(); }));
  EXPECT_LT(glm::length(v.GetObject().Position() - front.Position()), 0.15f);
}

TEST(VisitorOrdering, VelocityDrivesTheWalkAnimation) {
  Shop shop;
  Object& front = shop.Place("Front", {6.0f, 0.0f, 0.0f});
  Visitor& v = shop.Customer({0.0f, 0.0f, 0.0f}, front, {"BLUE"});
  shop.Run(0.5f);
  // The parameter is found by this exact spelling. Half a second into a walk of 6 units the
  // customer is still moving, so the value has to be well above zero.
  EXPECT_GT(v.Get<Animator>()->GetFloat("velosity"), 1.0f);
}

// A customer already at the front with its order placed.
struct Served {
  Shop shop;
  Object* front;
  Visitor* v;
  int left = 0;
  explicit Served(Colours order) {
    front = &shop.Place("Front", {2.0f, 0.0f, 0.0f});
    v = &shop.Customer({2.0f, 0.0f, 0.0f}, *front, std::move(order));
    // Raised when the customer frees its place, so left tells whether and how often it has gone.
    v->NextVisitor.Add<&Served::OnLeft>(this);
    // The customer is created on its place, and these two frames let it notice the arrival and put
    // in its order, so tests start with an accepted order.
    shop.world.Frame(testing::kFrame);
    shop.world.Frame(testing::kFrame);
  }
  void OnLeft(Visitor&) { ++left; }
  // Gives the box straight to the customer, without going through the player's stack.
  void Hand(const std::string& colour) { v->TakeBox(shop.MakeBox(colour, {0.0f, 1.0f, 0.0f}).GetObject()); }
  int Banknotes() const { return static_cast<int>(shop.pile->Items().size()); }
};

TEST(VisitorReceiving, BoxesHandedTogetherLandTogetherAndTheLastLandingPays) {
  Served s({"BLUE", "BLUE", "BLUE"});
  ASSERT_TRUE(s.v->OrderAccepted());
  for (int i = 0; i < 3; ++i) s.Hand("BLUE");
  EXPECT_EQ(Shop::LineText(*s.v, "BLUE"), "0/3") << "the badge refreshes on landings";
  s.shop.Run(0.1f);
  EXPECT_EQ(s.v->ColorBox.size(), 3u) << "still flying";
  // Stops at the first frame in which the list is empty. That frame also pays the first banknote,
  // so one of the three is out when the checks below run.
  ASSERT_TRUE(s.shop.RunUntil([&] { return s.v->ColorBox.empty(); }, 0.3f));
  EXPECT_EQ(Shop::LineText(*s.v, "BLUE"), "3/3");
  EXPECT_FALSE(Shop::LineShown(*s.v, "BLUE"));
  EXPECT_FALSE(s.v->canvas->ActiveSelf()) << "the badge hides when the order is complete";
  EXPECT_EQ(s.Banknotes(), 1) << "the first banknote at once (BLUE pays 1 per box)";
  // Laid out as a column on the anchor.
  Object& anchor = *s.v->stackPosition;
  ASSERT_EQ(anchor.ChildCount(), 3);
  // Boxes are 0.25 apart, so the three stand at heights 0, 0.25 and 0.5 above the anchor.
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(glm::length(anchor.Child(i)->Position() - (anchor.Position() + kUp * (0.25f * i))), 0.0f,
                1e-4f)
        << "box " << i;
}

// The second box leaves 0.1 s after the first. At 0.22 s the first has landed and refreshed the
// badge, which counts both boxes received, while ColorBox still lists two as not landed. The
// second landing lowers ColorBox to one but leaves the text at 2/3.
TEST(VisitorReceiving, PartialDeliveryShowsProgressAndNeitherPaysNorLeaves) {
  Served s({"RED", "RED", "RED"});
  s.Hand("RED");
  s.shop.Run(0.1f);
  s.Hand("RED");
  s.shop.Run(0.12f);  // the first has landed, the second is in flight
  EXPECT_EQ(s.v->ColorBox.size(), 2u);
  EXPECT_EQ(Shop::LineText(*s.v, "RED"), "2/3") << "a box in flight already counts";
  s.shop.Run(0.2f);
  EXPECT_EQ(s.v->ColorBox.size(), 1u);
  EXPECT_EQ(Shop::LineText(*s.v, "RED"), "2/3");
  // Long enough for a payment and a departure, had either been started by the incomplete order.
  s.shop.Run(3.0f);
  EXPECT_EQ(s.Banknotes(), 0);
  EXPECT_EQ(s.left, 0);
  EXPECT_TRUE(s.v->canvas->ActiveSelf());
}

TEST(VisitorPaying, PaysAmountDollarsPerBoxOnePerDelayThenLeaves) {
  Served s({"RED", "RED", "RED"});  // RED pays 2 per box
  for (int i = 0; i < 3; ++i) s.Hand("RED");
  ASSERT_TRUE(s.shop.RunUntil([&] { return s.v->ColorBox.empty(); }, 0.3f));
  // Time counts from the last landing, when the first of 3 x 2 banknotes goes out. The sixth
  // therefore follows after five pauses of 0.08 s, at 0.4 s, and the departure at 0.48 + 0.2 =
  // 0.68 s.
  const double paidFrom = s.shop.world.Time();
  ASSERT_TRUE(s.shop.RunUntil([&] { return s.Banknotes() == 6; }, 2.0f));
  const double sixth = s.shop.world.Time() - paidFrom;
  EXPECT_NEAR(sixth, 5 * 0.08, 0.05) << "one banknote per delaySpawnDollar";
  EXPECT_EQ(s.left, 0);
  ASSERT_TRUE(s.shop.RunUntil([&] { return s.left == 1; }, 1.0f));
  EXPECT_NEAR(s.shop.world.Time() - paidFrom, 6 * 0.08 + 0.2, 0.05)
      << "one pause after the sixth banknote, then 0.2 s aside";
  EXPECT_EQ(s.Banknotes(), 6);
  EXPECT_EQ(s.v->Point(), nullptr) << "no more steering to the place";
  EXPECT_TRUE(s.v->Get<Animator>()->GetBool("Box"));
  for (const Ref<Object>& note : s.shop.pile->Items()) EXPECT_TRUE(note->ActiveInHierarchy());
}

TEST(VisitorLeaving, StepsAsideByQueueThenWalksOffAndIsDestroyedWithItsBoxes) {
  for (bool second : {false, true}) {
    Served s({"BLUE"});
    // Set after the order has been placed, so it changes only the side to which the customer
    // steps: +0.5 in z instead of -0.5.
    if (second) s.v->visitor2 = true;
    s.Hand("BLUE");
    ASSERT_TRUE(s.shop.RunUntil([&] { return s.v->ColorBox.empty(); }, 0.3f));
    const Vec3 start = s.v->GetObject().Position();
    // Held as a reference, which turns empty once the box is destroyed, so it can still be tested
    // after the customer is gone.
    Ref<Object> box = s.v->stackPosition->Child(0);
    ASSERT_TRUE(s.shop.RunUntil([&] { return s.left == 1; }, 1.0f));
    const Vec3 aside = start + Vec3(0.0f, 0.0f, second ? 0.5f : -0.5f);
    NavAgent& nav = *s.v->Get<NavAgent>();
    EXPECT_NEAR(nav.Destination().z, aside.z, 0.03f) << (second ? "second" : "first") << " queue";
    // The walk off leads 7 units along x from the spot aside.
    EXPECT_NEAR(nav.Destination().x, aside.x + 7.0f, 0.03f);
    Ref<Visitor> gone = s.v;
    // 4.9 s and then 0.2 s more enclose the 5 s mark from both sides.
    s.shop.Run(4.9f);
    EXPECT_TRUE(gone);
    s.shop.Run(0.2f);
    EXPECT_FALSE(gone) << "destroyed 5 s after the queue moved up";
    EXPECT_FALSE(box) << "the received boxes go with the customer";
  }
}

// A colour without a price still completes the order: the customer pays nothing but leaves, so it
// cannot block the queue.
TEST(VisitorPaying, BoxWithoutCatalogueEntryEarnsNothing) {
  Served s({"GREEN"});
  s.Hand("GREEN");
  ASSERT_TRUE(s.shop.RunUntil([&] { return s.left == 1; }, 1.0f));
  EXPECT_EQ(s.Banknotes(), 0);
}

TEST(VisitorBadge, RefreshWithAnEmptyOrderChangesNothing) {
  Served s({"BLUE"});
  s.v->ColorBox.clear();
  // A text the badge would never produce, so any rewrite by CheckUIColor() would show.
  s.v->uiBoxColors[0]->SetText("x");
  s.v->CheckUIColor();
  EXPECT_EQ(Shop::LineText(*s.v, "BLUE"), "x");
}

TEST(Visitor, IsRegisteredWithItsTemplateFieldsAndState) {
  const TypeInfo* t = Registry::Instance().Find("Visitor");
  ASSERT_NE(t, nullptr);
  for (const char* f :
       {"canvas", "uiBoxColors", "stackPosition", "dollarTemplate", "pointSpawnDollar", "delaySpawnDollar"})
    EXPECT_NE(t->FindField(f), nullptr) << f;
  EXPECT_NE(Registry::Instance().Find("VisitorUIBoxColor"), nullptr);
  EXPECT_NE(Registry::Instance().Find("LookAtUI"), nullptr);
}

}  // namespace
}  // namespace sr
