/*
 * Builds a wired scene once, then lets each test spawn customers into it and advance time. The
 * constructor creates the fixtures with the scene switched off, connects them through plain
 * pointers and switches the scene on last. A test then makes target points with Place, gives the
 * player boxes with Carry, and calls Customer, which copies the template and hands the copy the
 * shared pile, hub and stack. Nothing moves until Run or RunUntil advances the world, after which
 * LineText and LineShown read the badge of a particular customer.
 */
#pragma once
// A small shop for the customer tests: a floor, the needs hub with a BLUE and
// a RED catalogue entry, the player's stack, a cash pile, and a customer
// template with its badge (lines BLUE and RED), stack anchor, banknote and
// banknote point.
#include <string>
#include <vector>

#include "customers/look_at_ui.h"
#include "customers/stotage_dollars.h"
#include "customers/visitor.h"
#include "customers/visitor_ui_box_color.h"
#include "customers/visitors_manager.h"
#include "goods/box.h"
#include "goods/checking_racks.h"
#include "goods/item_catalogue_entry.h"
#include "goods/player_stack_box.h"
#include "platform/animator.h"
#include "platform/box_collider.h"
#include "platform/canvas.h"
#include "platform/nav_agent.h"
#include "platform/navigation.h"
#include "platform/rigid_body.h"
#include "platform/text_label.h"
#include "platform/world.h"
#include "support/clock.h"
#include "support/goods.h"

namespace sr::testing {

// The pointers do not own anything: every object is created in `world` and must not be used after
// it is gone.
struct CustomerShop {
  World world;
  CheckingRacks* hub = nullptr;
  ItemCatalogueEntry* blue = nullptr;
  ItemCatalogueEntry* red = nullptr;
  Object* player = nullptr;
  PlayerStackBox* stack = nullptr;
  StotageDollars* pile = nullptr;
  Object* customerTemplate = nullptr;

  CustomerShop() {
    // The scene stays off while fields are filled in, so that components do not start half wired.
    // Fixtures added to this constructor belong before the switch back on.
    world.SetSceneActive(false);
    world.CreateObject("Floor").Add<NavArea>(NavSettings{.minX = -10, .minZ = -10, .maxX = 20, .maxZ = 10});
    Object& catalogue = world.CreateObject("Catalogue");
    blue = &Entry(catalogue, "BLUE", 1, true);
    red = &Entry(catalogue, "RED", 2, false);
    Object& hubObj = world.CreateObject("Hub");
    hub = &hubObj.Add<CheckingRacks>();
    hub->itemCatalogue = {blue, red};

    player = &world.CreateObject("Player");
    player->SetPosition({-5.0f, 0.0f, -5.0f});
    // Kinematic, because the floor is only a navigation area without a collider and could not hold
    // up a falling body.
    player->Add<RigidBody>().isKinematic = true;
    player->Add<BoxCollider>().size = {0.5f, 1.0f, 0.5f};
    Object& anchor = world.CreateObject("StackPosition", player);
    anchor.SetLocalPosition({0.0f, 1.0f, -0.3f});
    stack = &player->Add<PlayerStackBox>();
    stack->stackPosition = &anchor;
    stack->maxQuantity = 10;
    stack->checkingRacks = hub;

    Object& pileObj = world.CreateObject("CashPile");
    pileObj.SetPosition({8.0f, 0.0f, 3.0f});
    pile = &pileObj.Add<StotageDollars>();
    pile->amountMoney = 5;
    pile->timeMoveDollar = 0.1f;

    customerTemplate = &MakeCustomerTemplate();
    world.SetSceneActive(true);
  }

  ItemCatalogueEntry& Entry(Object& parent, const std::string& name, int dollars, bool active) {
    auto& e = world.CreateObject(name, &parent).Add<ItemCatalogueEntry>();
    e.NameRack = name;
    e.amountDollars = dollars;
    e.IsActivate = active;
    return e;
  }

  Object& MakeCustomerTemplate() {
    Object& root = world.CreateTemplate("Customer");
    auto& nav = root.Add<NavAgent>();
    nav.speed = 4.0f;
    // At 40 units/s² a customer reaches its speed of 4 in about 0.1 s, so walking times are close
    // to distance / 4.
    nav.acceleration = 40.0f;
    nav.stoppingDistance = 0.1f;
    root.Add<Animator>();
    auto& visitor = root.Add<Visitor>();
    Object& badge = world.CreateObject("Badge", &root);
    badge.SetLocalPosition({0.0f, 2.2f, 0.0f});
    badge.Add<LookAtUI>();
    visitor.canvas = &badge;
    for (const char* colour : {"BLUE", "RED"}) {
      // The object is named after its colour because LineText and LineShown find a line by that
      // name.
      Object& line = world.CreateObject(colour, &badge);
      line.SetActive(false);
      auto& ui = line.Add<VisitorUIBoxColor>();
      ui.text = &line.Add<TextLabel>();
      visitor.uiBoxColors.emplace_back(&ui);
    }
    Object& anchor = world.CreateObject("StackPosition", &root);
    anchor.SetLocalPosition({0.0f, 1.0f, 0.3f});
    visitor.stackPosition = &anchor;
    Object& dollar = world.CreateObject("Dollar", &root);
    dollar.SetActive(false);
    dollar.Add<BoxCollider>().size = {0.3f, 0.02f, 0.15f};
    visitor.dollarTemplate = &dollar;
    Object& point = world.CreateObject("DollarPoint", &root);
    point.SetLocalPosition({0.0f, 1.2f, 0.0f});
    visitor.pointSpawnDollar = &point;
    visitor.delaySpawnDollar = 0.08f;
    return root;
  }

  Object& Place(const std::string& name, Vec3 at) {
    Object& o = world.CreateObject(name);
    o.SetPosition(at);
    return o;
  }

  // A customer standing at `at`, walking to `point`, with an order.
  Visitor& Customer(Vec3 at, Object& point, std::vector<std::string> order, bool first = true,
                    bool secondQueue = false) {
    // Each call makes a separate copy, so several customers can share one shop.
    Object& copy = world.Instantiate(*customerTemplate, at, Identity());
    Visitor& v = *copy.Get<Visitor>();
    v.SetField(&point, pile, hub, stack, first, secondQueue);
    // Both lists are set after SetField, so the order passed in is what stands when this returns.
    v.ColorBox = order;
    v.StartColorBox = order;
    return v;
  }

  // A box of a colour, loose in the world.
  Box& MakeBox(const std::string& colour, Vec3 at = {0.0f, 0.5f, 0.0f}) {
    // Qualified because this member hides the free function of the same name. With no variants the
    // box gets no colour children, though its colour is still set.
    return testing::MakeBox(
        world, {.colour = colour, .name = "Box_" + colour, .at = at, .variants = {}, .kinematic = true});
  }

  // Boxes carried by the player, bottom first.
  std::vector<Box*> Carry(const std::vector<std::string>& colours) {
    std::vector<Box*> boxes;
    for (const std::string& c : colours) {
      Box& b = MakeBox(c);
      b.GetObject().SetParent(stack->stackPosition.Get());
      boxes.push_back(&b);
    }
    // Called once, after all boxes are parented, so the stack sees the complete load. The count is
    // not checked against maxQuantity here.
    stack->UpdateStack();
    return boxes;
  }

  // Time is rounded to whole 1/60 s frames: 0.08 s is 4.8 frames and runs 5, while less than half
  // a frame runs none.
  void Run(float seconds) { RunSeconds(world, seconds); }
  // Frames until `done` holds (at most `limit` seconds); false if it never did.
  template <class F>
  bool RunUntil(F done, float limit = 10.0f) {
    // A condition that already holds returns true without running a frame, and a limit of 0 still
    // tests it once.
    return testing::RunUntil(world, done, limit);
  }

  // An empty result can mean no such line, no label or blank text; a hidden line still returns its
  // text.
  static std::string LineText(const Visitor& v, const std::string& colour) {
    for (const auto& line : v.uiBoxColors)
      if (line && line->GetObject().Name() == colour) return line->text ? line->text->text : "";
    return "";
  }
  // Looks at the line object only, not at the badge above it; an unknown colour counts as not
  // shown.
  static bool LineShown(const Visitor& v, const std::string& colour) {
    for (const auto& line : v.uiBoxColors)
      if (line && line->GetObject().Name() == colour) return line->GetObject().ActiveSelf();
    return false;
  }
};

}  // namespace sr::testing
