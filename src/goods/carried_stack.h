#pragma once
// Geometry shared by everything that carries boxes on a stack anchor (the
// player, customers, robots): the anchor's children, in child order, are the
// boxes from the bottom up.
//
//   float h = HeightBelowTop(anchor);   // where a box just added will land
//   LayOutStack(anchor, _parentPickup); // every box in its exact place
#include "platform/object.h"
#include "platform/ref.h"

namespace sr {

// The stacking height of a box: its box collider's size along local y
// (unscaled); 0 without one.
float BoxHeight(const Object& box);

// The summed heights of all the anchor's children but the last (the box that
// has just joined the top).
float HeightBelowTop(const Object& anchor);

// Places child 0 at the anchor, every further child on the one below it
// (offset along the anchor's local up by the height of the box below), each
// with no rotation relative to the anchor. `below` is left at the top box.
void LayOutStack(Object& anchor, Ref<Object>& below);

}  // namespace sr
