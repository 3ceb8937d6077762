#pragma once
// Box: a crate tagged with a colour name, the only kind of goods in the shop.
//
// The box object's children are its colour variants, one per colour, each
// named exactly after its colour; only the child named like `ColorBox` is
// active. Every box also carries a RigidBody and a BoxCollider whose height
// (size along local y) is its stacking height.
//
// Flags other components read:
// - `IsTake`: set once, when the box has settled on its warehouse grid
//   position; the player takes only boxes with it set.
// - `Player`: set once, when the player's stack takes the box out of the
//   warehouse; a robot that claimed the box gives up its claim.
// - `Robot`: the robot that claimed the box in the warehouse (set and
//   cleared by robots only).
//
//   box.CheckColor(truck.ColorName);   // random colour of the list, "BLUE" if empty
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/rigid_body.h"

namespace sr {

class Box : public ComponentOf<Box> {
 public:
  // --- public state ---
  // The box's own rigid body, looked up before its first frame.
  Ref<sr::RigidBody> RigidBody;
  std::string ColorBox;  // "" until a colour is assigned
  // The robot (a Robot component) that has claimed this box, or none.
  Ref<Component> Robot;
  bool Player = false;
  bool IsTake = false;

  // --- operations ---
  // Gives the box a colour drawn at random from `colors`, or "BLUE" when the
  // list is empty, and shows it.
  void CheckColor(const std::vector<std::string>& colors);
  // Shows the variant named `nameColor` (all others off) and records the colour.
  void ChangeColor(const std::string& nameColor);
  // Makes the rigid body kinematic.
  void ActivakeKinematic();

 protected:
  void OnStart() override;
};

}  // namespace sr
