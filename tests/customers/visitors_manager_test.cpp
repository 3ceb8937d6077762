// The customer spawner: filling the queue, moving it up, and the orders it
// draws from the colour table.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "platform/registry.h"
#include "support/customer_shop.h"

namespace sr {
namespace {

using testing::kFrame;
using Shop = testing::CustomerShop;

struct Counter {
  int n = 0;
  void Hit() { ++n; }
};

// The spawner stands at z = 6 and the places run from z = 0 away from the front, one unit apart,
// all at x = 10. One template is enough here, since the tests look at the order a customer carries
// and not at which model was picked.
struct Queue {
  Shop shop;
  VisitorsManager* manager = nullptr;
  std::vector<Object*> places;

  explicit Queue(int placeCount = 3, bool second = false, bool startActive = true) {
    Object& spawnerObj = shop.world.CreateObject("Spawner");
    // The object stays inactive until its fields are assigned, so the manager first becomes active
    // with its points, racks and template in place. With startActive false it stays off and the
    // test switches it on itself.
    spawnerObj.SetActive(false);
    spawnerObj.SetPosition({10.0f, 0.0f, 6.0f});
    for (int i = 0; i < placeCount; ++i)
      places.push_back(&shop.Place("Place" + std::to_string(i), {10.0f, 0.0f, 1.0f * i}));
    manager = &spawnerObj.Add<VisitorsManager>();
    TemplateRef<Visitor> t;
    t.Set(shop.customerTemplate);
    manager->visitorTemplates = {t};
    // points keeps the order of places, so places[i] is the spot expected for the customer at
    // index i.
    for (Object* p : places) manager->points.emplace_back(p);
    manager->checkingRacks = shop.hub;
    manager->player = shop.stack;
    manager->stotageDollars = shop.pile;
    manager->maxBoxVisitor = 10;
    manager->visitor2 = second;
    if (startActive) spawnerObj.SetActive(true);
  }
  size_t Count() const { return manager->Visitors().size(); }
  // at() throws on a bad index, so a test that reads an empty queue fails instead of reading past
  // the end.
  Visitor& At(size_t i) const { return *manager->Visitors().at(i); }
  // Sets the table as a broadcast with these figures would.
  void Table(bool blueActive, int blueFilled, bool redActive, int redFilled) {
    shop.blue->IsActivate = blueActive;
    shop.blue->Filled = blueFilled;
    shop.red->IsActivate = redActive;
    shop.red->Filled = redFilled;
    // Changing the racks alone would leave the manager with its old figures. Handing it the hub
    // directly refreshes the table at once, without waiting for a broadcast.
    manager->SetMeaning(*shop.hub);
  }
};

TEST(VisitorsManager, FillsThePlacesOneByOneTwoToFourSecondsApart) {
  Queue q;
  EXPECT_EQ(q.Count(), 0u);
  q.shop.world.Frame(kFrame);
  ASSERT_EQ(q.Count(), 1u) << "the first customer in the first frame";
  EXPECT_EQ(q.At(0).Point(), q.places[0]);
  EXPECT_TRUE(q.At(0).First());
  // The tolerance leaves room for a first step towards the place within the same frame.
  EXPECT_LT(glm::length(q.At(0).GetObject().Position() - Vec3(10.0f, 0.0f, 6.0f)), 0.1f)
      << "created at the spawner";
  double last = q.shop.world.Time();
  for (size_t n = 2; n <= 3; ++n) {
    ASSERT_TRUE(q.shop.RunUntil([&] { return q.Count() == n; }, 5.0f));
    const double gap = q.shop.world.Time() - last;
    // The lower bound gives way by a millisecond for rounding. The upper one allows two extra
    // frames, because an elapsed delay is noticed only when a frame runs.
    EXPECT_GE(gap, 2.0 - 1e-3);
    EXPECT_LE(gap, 4.0 + 2 * kFrame);
    last = q.shop.world.Time();
    EXPECT_EQ(q.At(n - 1).Point(), q.places[n - 1]);
    EXPECT_FALSE(q.At(n - 1).First());
  }
  // Six seconds is longer than the longest gap of four, so a fourth customer would have had time
  // to appear.
  q.shop.Run(6.0f);
  EXPECT_EQ(q.Count(), 3u) << "never more customers than places";
}

TEST(VisitorsManager, FrontCustomerLeavingMovesTheQueueUpAndRefillsAtOnce) {
  Queue q;
  // Two gaps of at most 4 s follow the first customer, so a full queue is due after about 8 s.
  ASSERT_TRUE(q.shop.RunUntil([&] { return q.Count() == 3; }, 12.0f));
  // The three are held by reference because the indices shift: after the call, At(0) is the
  // customer who was at index 1.
  Ref<Visitor> leaving = &q.At(0);
  Ref<Visitor> second = &q.At(1);
  Ref<Visitor> third = &q.At(2);
  Counter moved;
  q.manager->Next.Add<&Counter::Hit>(&moved);
  q.manager->NextVisitor(*leaving);
  EXPECT_EQ(moved.n, 1);
  ASSERT_EQ(q.Count(), 3u) << "the freed place at the back is refilled in the same frame";
  EXPECT_EQ(q.manager->Visitors()[0], second);
  EXPECT_EQ(q.manager->Visitors()[1], third);
  EXPECT_EQ(second->Point(), q.places[0]);
  EXPECT_TRUE(second->First());
  EXPECT_EQ(third->Point(), q.places[1]);
  EXPECT_FALSE(third->First());
  EXPECT_EQ(q.At(2).Point(), q.places[2]);
  // The manager must drop its handler from the one who left, or a later raise of that event would
  // move the queue up a second time.
  EXPECT_FALSE(leaving->NextVisitor.Contains<&VisitorsManager::NextVisitor>(q.manager));
}

TEST(VisitorsManager, OrdersOneActiveColourSizedByItsFilledSlots) {
  struct Case {
    int maxBoxVisitor, redFilled, minSize, maxSize;
  };
  // The rows follow one pattern. With fewer filled slots than the maximum the order is 1 to 3
  // boxes; from the maximum on it runs from max - 5 to max - 1, so 10 gives 5 to 9, 6 gives 1 to 5
  // and 21 gives 16 to 20.
  const Case cases[] = {
      {10, 4, 1, 3}, {10, 9, 1, 3}, {10, 10, 5, 9}, {6, 6, 1, 5}, {21, 30, 16, 20},
  };
  for (const Case& c : cases) {
    Queue q(1);
    q.manager->maxBoxVisitor = c.maxBoxVisitor;
    std::set<size_t> sizes;
    q.shop.world.Frame(kFrame);  // the hub's start-up broadcast, the first customer
    // BLUE is inactive but has 50 filled slots, so a size worked out from the wrong colour would
    // land in the upper range and show up in the rows that expect 1 to 3.
    q.Table(false, 50, true, c.redFilled);
    // The waiting customer drew an order from the start-up table. Sending it off makes the first
    // sampled order come from the new figures.
    q.manager->NextVisitor(q.At(0));
    // No range holds more than five sizes. If they are equally likely, 150 draws practically
    // cannot miss the smallest or the largest.
    for (int i = 0; i < 150; ++i) {
      ASSERT_EQ(q.Count(), 1u);
      const Visitor& v = q.At(0);
      ASSERT_FALSE(v.ColorBox.empty());
      EXPECT_EQ(v.ColorBox, v.StartColorBox);
      for (const std::string& colour : v.ColorBox) ASSERT_EQ(colour, "RED") << "BLUE is not active";
      sizes.insert(v.ColorBox.size());
      q.manager->NextVisitor(q.At(0));
    }
    EXPECT_EQ(*sizes.begin(), static_cast<size_t>(c.minSize))
        << "max " << c.maxBoxVisitor << " filled " << c.redFilled;
    EXPECT_EQ(*sizes.rbegin(), static_cast<size_t>(c.maxSize))
        << "max " << c.maxBoxVisitor << " filled " << c.redFilled;
  }
}

TEST(VisitorsManager, EveryActiveColourIsDrawnWhateverTheNeeds) {
  Queue q(1);
  q.shop.world.Frame(kFrame);
  // BLUE has nothing filled and RED has plenty, so a draw weighted by stock would starve BLUE.
  q.Table(true, 0, true, 100);
  q.manager->NextVisitor(q.At(0));
  std::map<std::string, int> drawn;
  for (int i = 0; i < 200; ++i) {
    ++drawn[q.At(0).ColorBox.front()];
    q.manager->NextVisitor(q.At(0));
  }
  // An even draw gives about 100 each with a spread of roughly 7, so a bound of 60 does not fail
  // by chance.
  EXPECT_GT(drawn["BLUE"], 60);
  EXPECT_GT(drawn["RED"], 60);
}

TEST(VisitorsManager, WithNoActiveColourNobodyComesUntilOneIsActiveAgain) {
  Queue q;
  q.shop.blue->IsActivate = false;  // the start-up broadcast finds nothing active
  q.shop.Run(3.0f);
  EXPECT_EQ(q.Count(), 0u);
  q.Table(true, 0, false, 0);
  // Two frames suffice: once a colour is active the first customer comes without the gap of two to
  // four seconds.
  q.shop.Run(2 * kFrame);
  ASSERT_EQ(q.Count(), 1u);
  EXPECT_EQ(q.At(0).ColorBox.front(), "BLUE");
}

TEST(VisitorsManager, SecondQueueSpawnerSwitchedOnLaterFillsItsTableAtOnce) {
  Queue q(3, /*second=*/true, /*startActive=*/false);
  q.shop.Run(1.0f);
  // The hub's start-up broadcast has passed by now and missed the inactive manager, so the table
  // filled below can come only from switching it on.
  EXPECT_TRUE(q.manager->Racks().empty());
  q.manager->GetObject().SetActive(true);
  ASSERT_EQ(q.manager->Racks().size(), 2u) << "an immediate broadcast at its creation";
  EXPECT_EQ(q.manager->Racks()[0].name, "BLUE");
  EXPECT_TRUE(q.manager->Racks()[0].isActivate);
  EXPECT_FALSE(q.manager->Racks()[1].isActivate);
  q.shop.world.Frame(kFrame);
  ASSERT_EQ(q.Count(), 1u);
  EXPECT_TRUE(q.At(0).visitor2);
  ASSERT_TRUE(q.shop.RunUntil([&] { return q.At(0).OrderAccepted(); }, 10.0f));
  // The visitor2 flag travels from the manager to its customer and decides which of the player's
  // two lists receives the order.
  EXPECT_FALSE(q.shop.stack->ColorBox2.empty());
  EXPECT_TRUE(q.shop.stack->ColorBox.empty());
}

TEST(VisitorsManager, IsRegisteredWithItsSceneFields) {
  const TypeInfo* t = Registry::Instance().Find("VisitorsManager");
  ASSERT_NE(t, nullptr);
  // The lookup is by string, so these names must match the registered ones letter for letter,
  // including the spelling of stotageDollars.
  for (const char* f : {"visitorTemplates", "points", "checkingRacks", "player", "stotageDollars",
                        "maxBoxVisitor", "visitor2"})
    EXPECT_NE(t->FindField(f), nullptr) << f;
}

}  // namespace
}  // namespace sr
