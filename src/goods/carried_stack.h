#pragma once
// CarriedStack: what every carrier of boxes (the player, a customer, a
// robot) does with the stack on its anchor, written once.
//
// The anchor is the carrier's `stackPosition`: its children, in child order,
// are the carried boxes from the bottom (child 0) to the top, and their
// number, boxes still in flight included, is the stack's count.
//
// Rules:
// - A box joins the stack by being re-parented to the anchor (it becomes the
//   top child), then flies there in a routine the carrier starts and owns
//   (Fly). What happens at the landing (an event, the layout, paying) is the
//   carrier's own code after `co_await`; the options in FlightSpec are the
//   ways the carriers' flights differ.
// - A flight's height is fixed at its start: the stacking heights of every
//   child of the anchor but the last (the box itself). Its target, the anchor
//   raised by that height, is re-read every frame and so follows the carrier.
// - A flight moves its box only while the box is still on the anchor: a box
//   handed on meanwhile (to a rack, the bin, a customer) belongs to its new
//   owner. The flight still runs its full duration.
// - LayOut puts every child in its exact place, boxes in flight included
//   (their flights move them on in the next frame).
//
// The carriers (all 0.2 s flights, none with a final placement):
// - the player: at the landing OnTake, then its layout (carrying pose,
//   capacity label);
// - a customer: at the landing its layout, the badge and its order;
// - a robot: onStart gives up its claim on the box (the box's Robot and its
//   own _box to none); at the landing only its layout. It takes warehouse
//   boxes through TakeFromWarehouse like the player.
//
//   bool taken = CarriedStack::TakeFromWarehouse(stackPosition, box, collider, *itemWarehousing);
//   Routine PlayerStackBox::MoveToStack(Ref<Box> box) {
//     co_await CarriedStack::Fly(stackPosition, &box->GetObject(), {.duration = 0.2f});
//     OnTake.Raise();
//     UpdateStack();   // ... which calls _stack.LayOut(*stackPosition)
//   }
#include <functional>

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace sr {

class Box;
class Collider;
class ItemWarehousing;

class CarriedStack {
 public:
  // How one carrier's flights go.
  struct FlightSpec {
    float duration = 0.2f;        // seconds from take-off to landing
    bool finalPlacement = false;  // end with the box exactly on its target
    // Runs at once, before the first step (a robot gives up its claim on the box).
    std::function<void()> onStart;
  };

  // --- operations ---
  // Boxes on the stack, boxes in flight included; 0 without an anchor.
  static int Count(const Ref<Object>& anchor);
  // The stacking height of a box: its box collider's size along local y
  // (unscaled); 0 without one.
  static float BoxHeight(const Object& box);
  // The summed heights of all the anchor's children but the last (the box
  // that has just joined the top).
  static float HeightBelowTop(const Object& anchor);

  // True when the box is one of the warehouse's Items (lying there).
  static bool InWarehouse(const ItemWarehousing& warehouse, const Object& box);
  // Takes a box lying in the warehouse onto the stack: off the warehouse's
  // lists (CheckItems, which may send for the truck), its collider `collider`
  // switched off, re-parented to the anchor as the top child. False, and
  // nothing done, when the box is not in the warehouse's Items (a box in a
  // rack slot or on a stack) or there is no anchor; false too when the
  // warehouse's call destroyed it.
  static bool TakeFromWarehouse(const Ref<Object>& anchor, Box& box, Collider& collider,
                                ItemWarehousing& warehouse);

  // The flight of one box that has just joined the anchor: a straight line
  // from where the box is towards the anchor raised by the boxes below it,
  // t = 0 in the first frame, t += frame time / duration after each frame,
  // ending (with no final placement unless asked) once t reaches 1.
  static Routine Fly(Ref<Object> anchor, Ref<Object> box, FlightSpec how);

  // Places child 0 at the anchor, every further child on the one below it
  // (offset along the anchor's local up by the height of the box below, the
  // `_parentPickup` cursor), each with no rotation relative to the anchor.
  // An empty anchor is left alone.
  void LayOut(Object& anchor);

 private:
  Ref<Object> _parentPickup;  // the box below the one being placed, during a layout
};

}  // namespace sr
