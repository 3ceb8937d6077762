// The eight kinds of tutorial step, each against the real component whose
// event it watches: a step completes on the first raise after it started,
// not on one before, and not again.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "customers/desk.h"
#include "economy/buy_rack.h"
#include "economy/buy_robot.h"
#include "economy/upgrade_panel.h"
#include "economy/wallet.h"
#include "goods/trigger_rack.h"
#include "platform/image.h"
#include "platform/registry.h"
#include "player/player_move.h"
#include "support/customer_shop.h"
#include "tutorial/on_buy_rack_action.h"
#include "tutorial/on_buy_robot_action.h"
#include "tutorial/on_order_acceptance_action.h"
#include "tutorial/on_resource_drop_action.h"
#include "tutorial/on_resource_drop_visitor_action.h"
#include "tutorial/on_resource_take_action.h"
#include "tutorial/on_resource_take_rack_action.h"
#include "tutorial/on_upgrade_action.h"

namespace sr {
namespace {

using testing::kStep;

// Counts completions instead of setting a flag, so that a step completing twice shows up as 2 and
// not just as done.
struct Heard : public ComponentOf<Heard> {
  int n = 0;
  void Hit() { ++n; }
};

// The customer shop with everything a step can watch: a BLUE rack with its
// trigger volume, a desk with a queue, the rack and robot purchase stations
// and the upgrade zone. The player carries a wallet and its movement.
struct StepShop {
  // Must stay the first member: world and stack below are initialised from it.
  testing::CustomerShop shop;
  World& world = shop.world;
  const Vec3 away{-8.0f, 0.0f, -8.0f};
  Rack* rack = nullptr;
  Object* rackTrigger = nullptr;
  std::vector<Rack*> forSale;
  VisitorsManager* queue = nullptr;
  Desk* desk = nullptr;
  Visitor* customer = nullptr;
  BuyRack* buyRack = nullptr;
  BuyRobot* buyRobot = nullptr;
  UpgradePanel* upgradePanel = nullptr;
  Heard* heard = nullptr;
  PlayerStackBox* stack = shop.stack;

  StepShop() {
    shop.player->SetPosition(away);
    shop.player->Add<PlayerMove>();
    // Far more than the prices of 1 below can use up, so no purchase fails for lack of money.
    shop.player->Add<Wallet>().AddMoney(1000000);

    rack = &testing::MakeRack(world, "RackBlue", "BLUE", 2, 4);
    rack->GetObject().SetPosition({0.0f, 0.0f, 8.0f});
    rackTrigger = &world.CreateObject("Trigger", &rack->GetObject());
    rackTrigger->Add<BoxCollider>().isTrigger = true;
    rackTrigger->Add<TriggerRack>().rack = rack;

    Object& front = shop.Place("Front", {10.0f, 0.0f, 0.0f});
    Object& spawner = world.CreateObject("Spawner");
    // Kept off until its templates, points and links are set and the desk is wired to it; it comes
    // on after that.
    spawner.SetActive(false);
    spawner.SetPosition({10.0f, 0.0f, 5.0f});
    queue = &spawner.Add<VisitorsManager>();
    TemplateRef<Visitor> t;
    t.Set(shop.customerTemplate);
    queue->visitorTemplates = {t};
    queue->points = {&front, &shop.Place("Back", {10.0f, 0.0f, 1.0f})};
    queue->checkingRacks = shop.hub;
    queue->player = shop.stack;
    queue->stotageDollars = shop.pile;
    queue->maxBoxVisitor = 10;
    Object& deskObject = world.CreateObject("Desk");
    deskObject.SetPosition({9.0f, 0.5f, 0.0f});
    deskObject.Add<BoxCollider>().isTrigger = true;
    desk = &deskObject.Add<Desk>();
    desk->visitorsManager = queue;
    spawner.SetActive(true);

    // A customer apart from the queue who wants many BLUE boxes.
    Object& waiting = shop.Place("Waiting", {-5.0f, 0.0f, 4.0f});
    // Twenty boxes is far more than the tests hand over: one box a raise and four raises make 4,
    // so the order stays open throughout. The waiting place is where the customer already stands.
    customer = &shop.Customer({-5.0f, 0.0f, 4.0f}, waiting, std::vector<std::string>(20, "BLUE"));

    Object& racks = world.CreateObject("ForSale");
    // One rack for each of the four purchases that the test of all kinds makes in one shop.
    for (int i = 0; i < 4; ++i) {
      Rack& r = testing::MakeRack(world, "ForSale" + std::to_string(i), "RED", 1, 1, &racks);
      r.GetObject().SetActive(false);
      forSale.push_back(&r);
    }
    Object& station = world.CreateObject("BuyRack");
    // Off while the racks, prices, label and image are filled in, then switched on complete.
    station.SetActive(false);
    station.SetPosition({5.0f, 0.5f, 8.0f});
    station.Add<BoxCollider>().isTrigger = true;
    buyRack = &station.Add<BuyRack>();
    for (Rack* r : forSale) buyRack->racks.emplace_back(r);
    buyRack->money = {1, 1, 1, 1, 1};
    buyRack->moneyText = &world.CreateObject("Price", &station).Add<TextLabel>();
    buyRack->imageLoading = &world.CreateObject("Progress", &station).Add<Image>();
    station.SetActive(true);

    // Has no trigger volume: the tests raise its event through Load() and not by walking onto it.
    buyRobot = &world.CreateObject("BuyRobot").Add<BuyRobot>();
    buyRobot->money = {1, 1, 1, 1, 1};

    Object& zone = world.CreateObject("UpgradeZone");
    zone.SetPosition({-5.0f, 0.5f, 8.0f});
    zone.Add<BoxCollider>().isTrigger = true;
    upgradePanel = &zone.Add<UpgradePanel>();
    upgradePanel->panel = &world.CreateObject("Panel");

    heard = &world.CreateObject("Sequencer").Add<Heard>();
    Steps(10);
    // Waits up to 5 s, so that the desk has a customer in its queue before a test begins. An
    // EXPECT, since gtest's ASSERT macros cannot be used in a constructor.
    EXPECT_TRUE(shop.RunUntil([&] { return !queue->Visitors().empty(); }, 5.0f)) << "someone queues";
  }

  void Steps(int n) { testing::RunFrames(world, n, kStep); }
  // Onto a place for two physics steps, then away for two.
  void Visit(const Object& place) {
    // The stations' centres lie 0.5 above the ground, so this sets the player on it: the desk at
    // (9, 0.5, 0) gives (9, 0, 0).
    shop.player->SetPosition(place.Position() - Vec3{0.0f, 0.5f, 0.0f});
    // Two steps because entering takes the first and the desk acts only on a step in which the
    // player stays. The two steps away end the overlap, so the next visit counts as a new entry.
    Steps(2);
    shop.player->SetPosition(away);
    Steps(2);
  }
  // In, through the pay-in, out, and the station's move to the next rack.
  void Purchase(const Object& station) {
    shop.player->SetPosition(station.Position() - Vec3{0.0f, 0.5f, 0.0f});
    Steps(2);
    // Time to pay in while standing there. The 0.7 s after leaving lets the station finish its
    // move, so that purchases can follow one another directly.
    testing::RunSeconds(world, 1.6f);
    shop.player->SetPosition(away);
    Steps(2);
    testing::RunSeconds(world, 0.7f);
  }
  // Lets a raise that takes a box start from an empty stack, whatever earlier raises left on it.
  // The step gives the world a frame to carry out the removal.
  void EmptyStack() {
    for (Object* carried : shop.stack->stackPosition->Children()) world.Destroy(*carried);
    Steps(1);
  }
};

// One row of the table below. Both functions get the shop as an argument, so the rows can be built
// before any shop exists, and raise must work several times in the same shop.
struct Kind {
  const char* name;
  std::function<TutorialAction&(StepShop&, Object&)> make;  // the step, referencing the shop
  std::function<void(StepShop&)> raise;                     // one raise of the watched event
};

// Builds the make function of a row from two member pointers: the step's reference field and the
// shop member it should point to. For the first row Step is OnBuyRackAction and Source is BuyRack;
// since Source is deduced from both arguments, a field paired with a shop member of another type
// does not compile. The shop member is read when the function runs, after the StepShop has been
// built.
template <class Step, class Source>
std::function<TutorialAction&(StepShop&, Object&)> Make(Ref<Source> Step::*field, Source* StepShop::*source) {
  return [field, source](StepShop& s, Object& o) -> TutorialAction& {
    Step& step = o.Add<Step>();
    step.*field = s.*source;
    return step;
  };
}

TEST(StepKinds, EachCompletesOnTheFirstRaiseAfterItStartedAndIgnoresTheOthers) {
  const Kind kinds[] = {
      {"OnBuyRackAction", Make(&OnBuyRackAction::buyRack, &StepShop::buyRack),
       [](StepShop& s) { s.Purchase(s.buyRack->GetObject()); }},
      {"OnBuyRobotAction", Make(&OnBuyRobotAction::buyRobot, &StepShop::buyRobot),
       [](StepShop& s) { s.buyRobot->Load(1); }},
      {"OnOrderAcceptanceAction", Make(&OnOrderAcceptanceAction::desk, &StepShop::desk),
       [](StepShop& s) { s.Visit(s.desk->GetObject()); }},
      {"OnResourceDropAction", Make(&OnResourceDropAction::playerStack, &StepShop::stack),
       [](StepShop& s) {
         s.shop.Carry({"BLUE"});
         s.Visit(*s.rackTrigger);
       }},
      {"OnResourceDropVisitorAction", Make(&OnResourceDropVisitorAction::playerStack, &StepShop::stack),
       [](StepShop& s) {
         // Calls the stack directly, without desk or queue, so that exactly this customer gets the
         // box.
         s.shop.stack->SetColor("BLUE");
         s.shop.Carry({"BLUE"});
         s.shop.stack->GiveBoxToVisitor(*s.customer);
       }},
      {"OnResourceTakeAction", Make(&OnResourceTakeAction::playerStack, &StepShop::stack),
       [](StepShop& s) {
         s.EmptyStack();
         s.rack->DropBox(s.shop.MakeBox("BLUE"));
         // Gives the box time to settle in the rack before the player comes for it.
         testing::RunSeconds(s.world, 0.4f);
         s.Visit(*s.rackTrigger);  // a box from a rack lands on the stack too
         // This step completes when the box lands on the stack, which can be after the player has
         // left, so the check has to wait for it.
         testing::RunSeconds(s.world, 0.3f);
       }},
      {"OnResourceTakeRackAction", Make(&OnResourceTakeRackAction::playerStack, &StepShop::stack),
       [](StepShop& s) {
         s.EmptyStack();
         s.rack->DropBox(s.shop.MakeBox("BLUE"));
         testing::RunSeconds(s.world, 0.4f);
         // No wait after the visit, unlike the row above: this event is expected while the visit
         // itself runs.
         s.Visit(*s.rackTrigger);
       }},
      {"OnUpgradeAction", Make(&OnUpgradeAction::upgradePanel, &StepShop::upgradePanel),
       [](StepShop& s) { s.Visit(s.upgradePanel->GetObject()); }},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    // A new shop for each kind, so boxes, levels and listeners of one row cannot affect the next.
    StepShop s;
    Object& o = s.world.CreateObject(kind.name);
    TutorialAction& step = kind.make(s, o);
    // Attached before the first raise, so a completion that comes too early is counted as well.
    step._onComplete.Add<&Heard::Hit>(s.heard);
    EXPECT_NE(Registry::Instance().TypeOf(step), nullptr);
    EXPECT_EQ(Registry::Instance().TypeOf(step)->name, kind.name) << "registered under its own name";

    // The same event is raised four times, once before the start and three times after it; the
    // count must read 0, then 1, and still 1 at the end.
    kind.raise(s);
    EXPECT_EQ(s.heard->n, 0) << "a raise before the step started does nothing";
    step.StartAction();
    kind.raise(s);
    EXPECT_EQ(s.heard->n, 1) << "the first raise after the start completes the step";
    kind.raise(s);
    kind.raise(s);
    EXPECT_EQ(s.heard->n, 1) << "later raises are ignored";
  }
}

TEST(StepKinds, ARobotStepCompletesFromTheRaisesOfALoadingRobotStation) {
  StepShop s;
  OnBuyRobotAction& step = s.world.CreateObject("Robot step").Add<OnBuyRobotAction>();
  step.buyRobot = s.buyRobot;
  step._onComplete.Add<&Heard::Hit>(s.heard);
  step.StartAction();
  // All three raises come inside this one call, with no frame in between, so the step has to stop
  // reacting as soon as the first one completes it. The count is 1 while the level is 3.
  s.buyRobot->Load(3);  // a saved game with three robots: three raises of Buy
  EXPECT_EQ(s.heard->n, 1);
  EXPECT_EQ(s.buyRobot->Level(), 3);
}

TEST(StepKinds, TheDeskStepCompletesWithoutAHandOver) {
  StepShop s;
  OnOrderAcceptanceAction& step = s.world.CreateObject("Desk step").Add<OnOrderAcceptanceAction>();
  step.desk = s.desk;
  step._onComplete.Add<&Heard::Hit>(s.heard);
  step.StartAction();
  // With nothing carried no box can be handed over, so a completion can only come from the player
  // standing at the desk.
  ASSERT_EQ(s.shop.stack->Count(), 0);
  s.shop.player->SetPosition(s.desk->GetObject().Position() - Vec3{0.0f, 0.5f, 0.0f});
  s.Steps(1);  // the step of entering; the desk acts on the steps the player stays
  EXPECT_EQ(s.heard->n, 0);
  s.Steps(1);
  EXPECT_EQ(s.heard->n, 1) << "on the first step standing at the desk, nothing carried, nothing handed over";
  EXPECT_EQ(s.customer->stackPosition->ChildCount(), 0);
}

}  // namespace
}  // namespace sr
