#pragma once
// A small shop for the player's stack: a two-colour catalogue and its hub,
// a BLUE rack and a RED rack (one shelf of four slots each) with their
// trigger volumes, the warehouse, the trash bin and the player with its
// stack anchor, trigger volume and capacity label. The player touches
// things through real trigger pairs: Touch() moves it onto a place for one
// physics step and back out again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "goods/box.h"
#include "goods/checking_racks.h"
#include "goods/item_catalogue_entry.h"
#include "goods/item_warehousing.h"
#include "goods/player_stack_box.h"
#include "goods/rack.h"
#include "goods/shelving_shelf.h"
#include "goods/trashcan.h"
#include "goods/trigger_rack.h"
#include "platform/animator.h"
#include "platform/box_collider.h"
#include "platform/rigid_body.h"
#include "platform/text_label.h"
#include "platform/world.h"
#include "player/player_move.h"
#include "support/clock.h"
#include "support/goods.h"

namespace sr::testing {

inline constexpr int kSlots = 4;  // slots on each rack's one shelf

// Counts the raises of one of the stack's events.
struct EventCounter : public ComponentOf<EventCounter> {
  int take = 0, takeRack = 0, drop = 0;
  void OnTakeHandler() { ++take; }
  void OnTakeRackHandler() { ++takeRack; }
  void OnDropHandler() { ++drop; }
};

class StackShop : public ::testing::Test {
 public:
  const Vec3 kAway{0, 0, -20};
  const Vec3 kWarehouse{0, 0, 10};
  const Vec3 kBin{-10, 0, 0};
  const Vec3 kLabelStart{0, 2.5f, -20};

  StackShop() {
    world.SetSceneActive(false);
    Object& catalogue = world.CreateObject("Catalogue");
    for (const char* colour : {"BLUE", "RED"}) {
      auto& entry = world.CreateObject(colour, &catalogue).Add<ItemCatalogueEntry>();
      entry.NameRack = colour;
      entries.push_back(&entry);
    }
    Object& racksParent = world.CreateObject("Racks");
    blue = &MakeShopRack(racksParent, "RackBlue", "BLUE", {10, 0, 0});
    red = &MakeShopRack(racksParent, "RackRed", "RED", {10, 0, 5});
    hub = &world.CreateObject("Hub").Add<CheckingRacks>();
    for (ItemCatalogueEntry* e : entries) hub->itemCatalogue.push_back(e);
    hub->racks = &racksParent;

    Object& warehouseObject = world.CreateObject("Warehouse");
    warehouseObject.SetPosition(kWarehouse);
    warehouse = &warehouseObject.Add<ItemWarehousing>();
    warehouse->maxCount = 24;

    Object& binObject = world.CreateObject("Trash");
    binObject.SetPosition(kBin);
    auto& binTrigger = binObject.Add<BoxCollider>();
    binTrigger.isTrigger = true;
    binLid = &binObject.Add<Animator>();
    bin = &binObject.Add<Trashcan>();
    Object& point = world.CreateObject("Point", &binObject);
    point.SetLocalPosition({0, 0.5f, 0});
    bin->point = &point;
    bin->anim = binLid;

    player = &world.CreateObject("Player");
    player->SetPosition(kAway);
    auto& body = player->Add<RigidBody>();
    body.isKinematic = true;
    auto& reach = player->Add<BoxCollider>();
    reach.isTrigger = true;
    reach.size = {1.0f, 1.0f, 1.0f};
    animator = &player->Add<Animator>();
    move = &player->Add<PlayerMove>();
    anchor = &world.CreateObject("Stack", player);
    anchor->SetLocalPosition({0, 1, 0});
    Object& labelObject = world.CreateObject("MaxText", player);
    labelObject.SetPosition(kLabelStart);
    label = &labelObject.Add<TextLabel>();
    label->text = "MAX";
    labelObject.SetActive(false);
    stack = &player->Add<PlayerStackBox>();
    stack->playerMove = move;
    stack->stackPosition = anchor;
    stack->maxQuantity = 5;
    stack->checkingRacks = hub;
    stack->maxText = label;
    stack->itemWarehousing = warehouse;
    counter = &player->Add<EventCounter>();
    stack->OnTake.Add<&EventCounter::OnTakeHandler>(counter);
    stack->OnTakeRack.Add<&EventCounter::OnTakeRackHandler>(counter);
    stack->OnDrop.Add<&EventCounter::OnDropHandler>(counter);
  }

  void Start() {
    world.SetSceneActive(true);
    world.Frame(kStep);
  }

  Rack& MakeShopRack(Object& parent, const char* name, const char* colour, const Vec3& at) {
    Object& rackObject = world.CreateObject(name, &parent);
    rackObject.SetPosition(at);
    auto& r = rackObject.Add<Rack>();
    r.ColorRack = colour;
    Object& shelfObject = world.CreateObject("Shelf", &rackObject);
    Shelf shelf;
    shelf.shelfObj = &shelfObject;
    for (int i = 0; i < kSlots; ++i) {
      Object& slotObject = world.CreateObject("Slot" + std::to_string(i), &shelfObject);
      slotObject.SetLocalPosition({0.3f * static_cast<float>(i), 0.5f, 1.5f});
      shelf.shelvingShelves.push_back(&slotObject.Add<ShelvingShelf>());
    }
    r.shelves.push_back(shelf);
    Object& triggerObject = world.CreateObject("Trigger", &rackObject);
    auto& volume = triggerObject.Add<BoxCollider>();
    volume.isTrigger = true;
    triggerObject.Add<TriggerRack>().rack = &r;
    triggers.push_back(&triggerObject);
    return r;
  }

  Object& TriggerOf(const Rack& r) { return *triggers[&r == blue ? 0 : 1]; }

  // A box of a colour, with the variants BLUE and RED, kinematic.
  Box& MakeBox(const std::string& colour, const Vec3& at = {0, 0, 30}) {
    return testing::MakeBox(world, {.colour = colour,
                                    .at = at,
                                    .variants = {"BLUE", "RED"},
                                    .size = {0.22f, 0.25f, 0.22f},
                                    .kinematic = true});
  }

  // Boxes laid out in the warehouse and settled (IsTake set).
  std::vector<Box*> Stock(const std::vector<std::string>& colours) {
    std::vector<Box*> boxes;
    for (const std::string& c : colours) {
      Box& b = MakeBox(c);
      EXPECT_TRUE(warehouse->TakeItem(b.GetObject()));
      boxes.push_back(&b);
    }
    Wait(0.6f);
    for (Box* b : boxes) EXPECT_TRUE(b->IsTake);
    return boxes;
  }

  // Boxes put straight into a rack's slots.
  void Fill(Rack& r, const std::vector<std::string>& colours) {
    for (const std::string& c : colours) r.DropBox(MakeBox(c));
    Wait(0.4f);
  }

  void Wait(float seconds) { RunSeconds(world, seconds, kStep); }

  // One physics step with the player on `place`, one away from it.
  void Touch(const Vec3& place) {
    player->SetPosition(place);
    world.Frame(kStep);
    player->SetPosition(kAway);
    world.Frame(kStep);
  }
  void Touch(const Object& o) { Touch(o.Position()); }

  std::vector<Box*> Carried() const {
    std::vector<Box*> out;
    for (Object* c : anchor->Children()) out.push_back(c->Get<Box>());
    return out;
  }
  std::vector<std::string> CarriedColours() const {
    std::vector<std::string> out;
    for (Box* b : Carried()) out.push_back(b ? b->ColorBox : "?");
    return out;
  }
  bool InRack(const Rack& r, const Box& b) const {
    for (const Ref<ShelvingShelf>& s : r.Slots())
      if (s && s->box.Get() == &b) return true;
    return false;
  }

  World world;
  std::vector<ItemCatalogueEntry*> entries;
  std::vector<Object*> triggers;
  Rack* blue = nullptr;
  Rack* red = nullptr;
  CheckingRacks* hub = nullptr;
  ItemWarehousing* warehouse = nullptr;
  Trashcan* bin = nullptr;
  Animator* binLid = nullptr;
  Object* player = nullptr;
  Animator* animator = nullptr;
  PlayerMove* move = nullptr;
  Object* anchor = nullptr;
  TextLabel* label = nullptr;
  PlayerStackBox* stack = nullptr;
  EventCounter* counter = nullptr;
};

// A second shop inside one test, for tables of cases that each need their own.
struct FreshShop : StackShop {
  void TestBody() override {}
};

}  // namespace sr::testing
