#pragma once
// Small scene builders shared by the goods tests: a box with colour
// variants, a rack with shelves of slots, a catalogue entry.
#include <string>
#include <vector>

#include "goods/box.h"
#include "goods/item_catalogue_entry.h"
#include "goods/rack.h"
#include "goods/shelving_shelf.h"
#include "platform/box_collider.h"
#include "platform/rigid_body.h"
#include "platform/world.h"

namespace sr::test {

inline constexpr float kFrame = 1.0f / 60;

inline void RunSeconds(World& world, float seconds) {
  const int frames = static_cast<int>(seconds / kFrame + 0.5f);
  for (int i = 0; i < frames; ++i) world.Frame(kFrame);
}

// A box object with a rigid body, a 0.25-high collider and one child per colour.
inline Box& MakeBox(World& world, const std::string& name = "Box", Object* parent = nullptr,
                    const std::vector<std::string>& variants = {"BLUE", "RED", "GREEN"}) {
  Object& o = world.CreateObject(name, parent);
  o.Add<RigidBody>();
  o.Add<BoxCollider>().size = Vec3{0.25f};
  for (const std::string& v : variants) world.CreateObject(v, &o).SetActive(false);
  return o.Add<Box>();
}

// A coloured box as the warehouse leaves it: kinematic, moved only by
// tweens and re-parenting.
inline Box& MakeColouredBox(World& world, const std::string& colour, Object* parent = nullptr) {
  Box& box = MakeBox(world, "Box" + colour, parent);
  box.ChangeColor(colour);
  box.Get<RigidBody>()->isKinematic = true;
  return box;
}

// A rack named `name` with `shelves` shelves of `slots` slots each; shelf i
// stands at height i, slot j at x = j. It is enabled (and loads its level)
// when complete, if the scene is on.
inline Rack& MakeRack(World& world, const std::string& name, const std::string& colour,
                      int shelves = 3, int slots = 4, Object* parent = nullptr) {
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

}  // namespace sr::test
