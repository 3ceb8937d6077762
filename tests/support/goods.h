#pragma once
// Small builders of goods for tests: a box (with colour variants), a rack
// with shelves of slots, a catalogue entry, and a counter of event raises.
//
//   Box& loose = MakeBox(world);                                  // dynamic, uncoloured
//   Box& blue = MakeBox(world, {.colour = "BLUE", .kinematic = true});
//   Rack& rack = MakeRack(world, "RackBlue", "BLUE", 1, 2);
#include <string>
#include <vector>

#include "goods/box.h"
#include "goods/item_catalogue_entry.h"
#include "goods/rack.h"
#include "goods/shelving_shelf.h"
#include "platform/box_collider.h"
#include "platform/rigid_body.h"
#include "platform/world.h"

namespace sr::testing {

// What a test box is made of.
struct BoxSpec {
  std::string colour;  // empty: no colour chosen yet
  std::string name = "Box";
  Object* parent = nullptr;
  Vec3 at{};
  std::vector<std::string> variants = {"BLUE", "RED", "GREEN"};  // one hidden child each
  Vec3 size{0.25f};                                              // the collider
  bool kinematic = false;  // the warehouse's boxes are moved only by tweens and re-parenting
};

// A box object with a rigid body, a collider and one child per colour
// variant, coloured if the description names a colour.
inline Box& MakeBox(World& world, const BoxSpec& wanted = {}) {
  Object& o = world.CreateObject(wanted.name, wanted.parent);
  if (wanted.parent) o.SetLocalPosition(wanted.at);
  else o.SetPosition(wanted.at);
  o.Add<RigidBody>().isKinematic = wanted.kinematic;
  o.Add<BoxCollider>().size = wanted.size;
  for (const std::string& v : wanted.variants) world.CreateObject(v, &o).SetActive(false);
  Box& box = o.Add<Box>();
  if (!wanted.colour.empty()) box.ChangeColor(wanted.colour);
  return box;
}

// A coloured box as the warehouse leaves it: kinematic.
inline Box& MakeColouredBox(World& world, const std::string& colour, Object* parent = nullptr) {
  return MakeBox(world, {.colour = colour, .name = "Box" + colour, .parent = parent, .kinematic = true});
}

// A rack named `name` with `shelves` shelves of `slots` slots each; shelf i
// stands at height i, slot j at x = j. It is enabled (and loads its level)
// when complete, if the scene is on.
inline Rack& MakeRack(World& world, const std::string& name, const std::string& colour, int shelves = 3,
                      int slots = 4, Object* parent = nullptr) {
  Object& o = world.CreateObject(name, parent);
  o.SetActive(false);  // enabled once its shelves are in place
  BoxCollider& body = o.Add<BoxCollider>();
  body.size = Vec3{4.0f, 1.0f, 1.0f};
  Rack& rack = o.Add<Rack>();
  rack.ColorRack = colour;
  rack.centerCollider = Vec3{0.0f, 1.5f, 0.0f};
  rack.scaleCollider = Vec3{4.0f, 3.0f, 1.0f};
  for (int i = 0; i < shelves; ++i) {
    Object& shelfObj = world.CreateObject("Shelf" + std::to_string(i), &o);
    shelfObj.SetLocalPosition(Vec3{0.0f, static_cast<float>(i), 0.0f});
    Shelf shelf;
    shelf.shelfObj = &shelfObj;
    for (int j = 0; j < slots; ++j) {
      Object& slot = world.CreateObject("Slot" + std::to_string(j), &shelfObj);
      slot.SetLocalPosition(Vec3{static_cast<float>(j), 0.0f, 0.0f});
      shelf.shelvingShelves.push_back(&slot.Add<ShelvingShelf>());
    }
    rack.shelves.push_back(shelf);
  }
  o.SetActive(true);
  return rack;
}

// A catalogue entry for a colour, as a child of `parent`.
inline ItemCatalogueEntry& MakeEntry(World& world, const std::string& colour, Object* parent,
                                     bool isActivate = false, int amountDollars = 1) {
  ItemCatalogueEntry& e = world.CreateObject(colour, parent).Add<ItemCatalogueEntry>();
  e.NameRack = colour;
  e.IsActivate = isActivate;
  e.amountDollars = amountDollars;
  return e;
}

// Counts the raises of an event it is subscribed to.
struct Counter : Tracked {
  int calls = 0;
  void Hit() { ++calls; }
};

}  // namespace sr::testing
