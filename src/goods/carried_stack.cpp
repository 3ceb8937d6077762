/*
 * Moves boxes onto a carrier's anchor and stacks them there, with the anchor's child list as the
 * record of what is carried. A warehouse box leaves the warehouse's lists, is re-parented, and
 * then flies in a routine its carrier starts. The flight reads its height from the child order, so
 * re-parenting must come first.
 */
#include "goods/carried_stack.h"

#include <algorithm>

#include "goods/box.h"
#include "goods/item_warehousing.h"
#include "platform/box_collider.h"
#include "platform/world.h"

namespace sr {

int CarriedStack::Count(const Ref<Object>& anchor) { return anchor ? anchor->ChildCount() : 0; }

float CarriedStack::BoxHeight(const Object& box) {
  const BoxCollider* c = box.Get<BoxCollider>();
  return c ? c->size.y : 0.0f;
}

float CarriedStack::HeightBelowTop(const Object& anchor) {
  float height = 0.0f;
  // The top child is left out: heights 0.25, 0.5 and 0.3 give 0.75, and one child or none gives 0.
  for (int i = 0; i + 1 < anchor.ChildCount(); ++i) height += BoxHeight(*anchor.Child(i));
  return height;
}

bool CarriedStack::InWarehouse(const ItemWarehousing& warehouse, const Object& box) {
  return std::any_of(warehouse.Items.begin(), warehouse.Items.end(),
                     [&box](const Ref<Object>& item) { return item.Get() == &box; });
}

bool CarriedStack::TakeFromWarehouse(const Ref<Object>& anchor, Box& box, Collider& collider,
                                     ItemWarehousing& warehouse) {
  Object& item = box.GetObject();
  if (!anchor || !InWarehouse(warehouse, item)) return false;
  // CheckItems may call the truck dispatcher, so box and anchor are tested again afterwards.
  Ref<Box> taken = &box;
  warehouse.CheckItems(item);
  if (!taken || !anchor) return false;
  collider.SetEnabled(false);
  item.SetParent(anchor.Get());
  return true;
}

Routine CarriedStack::Fly(Ref<Object> anchor, Ref<Object> box, FlightSpec how) {
  if (how.onStart) how.onStart();
  if (!box) co_return;
  World& world = box->GetWorld();
  // A tween still placing the box (a warehouse grid position, a rack slot it
  // has just been dropped into) would pull it back after the flight.
  world.GetTweens().KillAll(*box);
  const Vec3 start = box->Position();
  const float height = anchor ? HeightBelowTop(*anchor) : 0.0f;
  auto onStack = [&] { return box && anchor && box->Parent() == anchor.Get(); };
  auto target = [&] { return anchor->Position() + kUp * height; };
  float t = 0.0f;
  // With 0.2 s and frames of 0.05 s the box is placed at t = 0, 0.25, 0.5 and 0.75; reaching 1
  // ends the loop, so the exact landing place comes from finalPlacement or the carrier's layout.
  do {
    if (onStack()) box->SetPosition(start + (target() - start) * std::clamp(t, 0.0f, 1.0f));
    co_await NextFrame{};
    t += world.Dt() / how.duration;
  } while (t < 1.0f);
  if (how.finalPlacement && onStack()) box->SetPosition(target());
}

void CarriedStack::LayOut(Object& anchor) {
  for (int i = 0; i < anchor.ChildCount(); ++i) {
    Object& child = *anchor.Child(i);
    if (i == 0) {
      child.SetPosition(anchor.Position());
    } else {
      // Child 0 has already set the cursor, so it points to a child of this anchor here.
      child.SetPosition(_parentPickup->Position());
      child.SetLocalPosition(child.LocalPosition() + kUp * BoxHeight(*_parentPickup));
    }
    _parentPickup = &child;
    child.SetLocalRotation(Identity());
  }
}

}  // namespace sr
