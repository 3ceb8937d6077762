// The whole shop loop in the default scene, headless, through the scene file
// and an input script: the player waits for the first delivery, walks over
// the warehouse (picking up BLUE boxes), to desk 1 and stands there while the
// queued customers order, receive their boxes, pay onto the cash pile and
// leave, the queue moving up; then steps onto the pile and the wallet grows
// by 5 per banknote.
//
// It goes through the headless runner, exactly as `stockroom --headless`
// does, and reads its state dumps.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/registry.h"
#include "run/headless_run.h"
#include "support/repo.h"

namespace sr {
namespace {

const std::string kScene = testing::Asset("scenes/shop.json");
const std::string kInput = testing::Asset("input/shop_loop.json");

// The state after `seconds` of the loop, or null if the run failed.
Json RunLoop(double seconds) {
  RunOptions options;
  options.scene = kScene;
  options.input = kInput;
  options.seconds = seconds;
  options.dumpState = "-";
  std::ostringstream out, err;
  if (RunHeadless(options, kScene, out, err) != 0) return nullptr;
  return ParseJsonOrDiscarded(out.str());
}

// The state of the first component of `type` on the object at `path`.
const Json* State(const Json& dump, const std::string& path, const std::string& type) {
  for (const Json& o : dump["objects"])
    if (o["path"] == path)
      for (const Json& c : o["components"])
        if (c["type"] == type) return &c["state"];
  return nullptr;
}

struct Customer {
  Json state;
  float x, z;
};
std::vector<Customer> Customers(const Json& dump) {
  std::vector<Customer> out;
  for (const Json& o : dump["objects"])
    for (const Json& c : o["components"])
      if (c["type"] == "Visitor" && o["activeInHierarchy"] == true)
        out.push_back({c["state"], o["position"][0].get<float>(), o["position"][2].get<float>()});
  return out;
}

TEST(ShopLoop, CustomersAreServedPayAndLeaveAndThePileCreditsTheWallet) {
  // At the desk with a load of BLUE boxes, the front customer has ordered.
  const Json atDesk = RunLoop(12.9);
  ASSERT_FALSE(atDesk.is_discarded() || atDesk.is_null()) << "the run failed";
  const Json* stack = State(atDesk, "Shop/Player", "PlayerStackBox");
  ASSERT_NE(stack, nullptr);
  EXPECT_GE((*stack)["Count"].get<int>(), 3) << "boxes picked up in the warehouse";
  std::vector<Customer> queue = Customers(atDesk);
  ASSERT_EQ(queue.size(), 3u) << "three places, three customers";
  EXPECT_TRUE(queue[0].state["first"].get<bool>());
  EXPECT_TRUE(queue[0].state["OrderAccepted"].get<bool>());
  EXPECT_NEAR(queue[0].x, 10.8f, 0.2f);
  EXPECT_NEAR(queue[0].z, -4.0f, 0.2f) << "at the front place";
  EXPECT_FALSE(queue[1].state["OrderAccepted"].get<bool>()) << "the others wait in line";

  // Served customers have paid and are walking off; the queue has moved up
  // and refilled; the banknotes lie on the pile.
  const Json served = RunLoop(19.9);
  ASSERT_FALSE(served.is_discarded() || served.is_null());
  const Json* pile = State(served, "Shop/Queue1/CashPile", "StotageDollars");
  ASSERT_NE(pile, nullptr);
  const int banknotes = static_cast<int>((*pile)["Items"].size());
  EXPECT_GE(banknotes, 3) << "BLUE pays one banknote per box";
  const Json* wallet = State(served, "Shop/Player", "Wallet");
  ASSERT_NE(wallet, nullptr);
  EXPECT_EQ((*wallet)["MoneyValue"].get<int>(), 10) << "nothing collected yet";
  const Json* spawner = State(served, "Shop/Queue1/Spawner", "VisitorsManager");
  ASSERT_NE(spawner, nullptr);
  EXPECT_EQ((*spawner)["Visitors"].size(), 3u) << "the freed places are refilled";
  int waiting = 0, firsts = 0;
  for (const Customer& c : Customers(served)) {
    if (!c.state["ColorBox"].empty()) ++waiting;
    if (c.state["first"].get<bool>() && !c.state["ColorBox"].empty()) {
      ++firsts;
      EXPECT_NEAR(c.x, 10.8f, 0.2f);
      EXPECT_NEAR(c.z, -4.0f, 0.25f) << "the new front customer stands at the front place";
    }
  }
  EXPECT_EQ(waiting, 3) << "only the three queued customers still wait for boxes";
  EXPECT_EQ(firsts, 1);

  // The player steps onto the pile: 5 per banknote, the pile empties.
  const Json collected = RunLoop(21.0);
  ASSERT_FALSE(collected.is_discarded() || collected.is_null());
  EXPECT_EQ((*State(collected, "Shop/Player", "Wallet"))["MoneyValue"].get<int>(), 10 + 5 * banknotes);
  EXPECT_TRUE((*State(collected, "Shop/Queue1/CashPile", "StotageDollars"))["Items"].empty());
  EXPECT_EQ((*State(collected, "Shop/Player", "PlayerStackBox"))["Count"].get<int>(), 0)
      << "every carried box went to a customer";
}

}  // namespace
}  // namespace sr
