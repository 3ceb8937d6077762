// Multicast events: identity, order, changes during a raise, lapsed listeners.
#include <gtest/gtest.h>

#include <vector>

#include "platform/component.h"
#include "platform/event.h"
#include "platform/world.h"

namespace sr {
namespace {

// One event without arguments and one that passes the hub itself. The tests raise them through the
// two methods.
struct Hub {
  Event<Hub> changed;
  Event<Hub, Hub&> withSender;
  void Fire() { changed.Raise(); }
  void FireWithSender() { withSender.Raise(*this); }
};

// The log shared by the listeners: handlers append to it, so it shows both who was called and in
// what order. SetUp empties it, since a global would carry entries over from the test before.
std::vector<int> g_order;

struct Listener {
  int id = 0;
  Hub* hub = nullptr;
  int calls = 0;
  void OnChanged() {
    ++calls;
    g_order.push_back(id);
  }
  // Adding 100 keeps this handler's entries apart from OnChanged on the same listener.
  void OnOther() { g_order.push_back(100 + id); }
  // Unsubscribes while the event is being delivered. It reaches the event through hub, which must
  // be set.
  void RemoveSelf() {
    g_order.push_back(id);
    hub->changed.Remove<&Listener::RemoveSelf>(this);
  }
  void AddAnother() {
    g_order.push_back(id);
    hub->changed.Add<&Listener::OnChanged>(this);
  }
  void RaiseAgain() {
    g_order.push_back(id);
    // The count goes up before the test, which bounds the nesting: calls 1 and 2 raise again and
    // call 3 stops.
    if (++calls < 3) hub->Fire();
  }
  void Sender(Hub& h) { hub = &h; }
};

class Events : public ::testing::Test {
 protected:
  void SetUp() override { g_order.clear(); }
  Hub hub;
  Listener a{1, &hub}, b{2, &hub};
};

TEST_F(Events, HandlersAreIdentifiedByInstanceAndMethod) {
  hub.changed.Add<&Listener::OnChanged>(&a);
  EXPECT_TRUE(hub.changed.Contains<&Listener::OnChanged>(&a));
  EXPECT_FALSE(hub.changed.Contains<&Listener::OnOther>(&a));
  EXPECT_FALSE(hub.changed.Contains<&Listener::OnChanged>(&b));
  // Each of the two removals matches the subscription in one half only, the instance or the
  // method, so neither may take it away.
  hub.changed.Remove<&Listener::OnOther>(&a);  // not subscribed: no effect
  hub.changed.Remove<&Listener::OnChanged>(&b);
  hub.Fire();
  EXPECT_EQ(g_order, std::vector<int>{1});
}

TEST_F(Events, RaiseCallsInSubscriptionOrderAndPassesTheSender) {
  hub.changed.Add<&Listener::OnChanged>(&b);
  hub.changed.Add<&Listener::OnOther>(&a);
  hub.changed.Add<&Listener::OnChanged>(&a);
  hub.Fire();
  EXPECT_EQ(g_order, (std::vector<int>{2, 101, 1}));
  // Its hub starts out null, so the address found afterwards can only come from the raise, and
  // shows that the hub was passed by reference.
  Listener c;
  hub.withSender.Add<&Listener::Sender>(&c);
  hub.FireWithSender();
  EXPECT_EQ(c.hub, &hub);
}

TEST_F(Events, ChangesDuringARaiseCountFromTheNextRaise) {
  hub.changed.Add<&Listener::RemoveSelf>(&a);
  hub.changed.Add<&Listener::AddAnother>(&b);
  hub.Fire();
  EXPECT_EQ(g_order, (std::vector<int>{1, 2})) << "b's new handler waits for the next raise";
  g_order.clear();
  // The second raise runs AddAnother and the OnChanged it added last time, hence two entries of 2.
  // The handler added now waits in turn for a third raise.
  hub.Fire();
  EXPECT_EQ(g_order, (std::vector<int>{2, 2})) << "a is gone, b has two handlers";
}

// Three raises with two handlers give six entries. Each nested raise runs to its end, b included,
// before the outer one goes on to b.
TEST_F(Events, AnEventRaisedAgainDuringItsOwnDeliveryDeliversEachRaiseWhole) {
  hub.changed.Add<&Listener::RaiseAgain>(&a);
  hub.changed.Add<&Listener::OnChanged>(&b);
  hub.Fire();
  // a(1) raises again -> a(2) raises again -> a(3), b; then b for the 2nd and 1st raises.
  EXPECT_EQ(g_order, (std::vector<int>{1, 1, 1, 2, 2, 2}));
}

class Subscriber : public ComponentOf<Subscriber> {
 public:
  int calls = 0;
  void OnChanged() { ++calls; }
};

TEST_F(Events, DestroyedComponentsAreDroppedNotCalled) {
  World world;
  Subscriber& s = world.CreateObject("S").Add<Subscriber>();
  hub.changed.Add<&Subscriber::OnChanged>(&s);
  hub.Fire();
  EXPECT_EQ(s.calls, 1);
  world.Destroy(s.GetObject());
  // Destruction is finished once the frame has been stepped, so s must not be used from here on.
  // The count is read before the next raise, which shows that the handler is dropped without one.
  world.Frame(1.0f / 60);
  EXPECT_EQ(hub.changed.Count(), 0u);
  hub.Fire();  // would be a use after free if the handler were still there
}

TEST_F(Events, ACopiedEventStartsEmpty) {
  hub.changed.Add<&Listener::OnChanged>(&a);
  Hub copy = hub;
  // The original is not fired, so an empty log means the subscription stayed behind.
  copy.Fire();
  EXPECT_TRUE(g_order.empty());
}

}  // namespace
}  // namespace sr
