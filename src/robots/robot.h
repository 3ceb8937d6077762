#pragma once
// Robot: a worker that serves one rack. Switched on by the robot manager (its
// object activated), it works on its own for the rest of the game:
// - with no claim, it searches the warehouse's Items in list order and
//   claims (Box::Robot) every free box of its rack's colour, heading for the
//   last of them; with nothing to claim, or no room on its stack or in the
//   rack as it reckons it, it heads for its rack's robot point;
// - within 0.5 of its claimed box it takes it onto its stack (the player's
//   flight and layout: CarriedStack), giving up the claim as the flight
//   starts, so the next frame searches again;
// - within 0.3 of the robot point it puts every carried box of the rack's
//   colour into the rack while the rack has a free slot.
// A claimed box that the player takes first (Box::Player) is given up the
// next frame.
//
// The robot reckons the rack's room as the rack's EmptySpaces at its last
// recount less the boxes it has taken since; every recount (CheckEmpty)
// replaces the reckoning by the rack's real count. Distances are straight
// 3D distances between the robot object and the target, so the scene keeps
// the robot's pivot, its robot point and the warehouse's layers within those
// limits (checked when the scene loads).
//
//   robot.SetFields(manager.speed, manager.maxStack);   // also while switched off
//   robot.GetObject().SetActive(true);                   // starts working
#include <cstdint>
#include <string>
#include <vector>

#include "goods/box.h"
#include "goods/carried_stack.h"
#include "goods/item_warehousing.h"
#include "goods/rack.h"
#include "platform/component.h"
#include "platform/nav_agent.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace sr {

class Robot : public ComponentOf<Robot> {
 public:
  // How close the robot must come: to its robot point to unload, to a box to take it.
  static constexpr float kUnloadReach = 0.3f;
  static constexpr float kTakeReach = 0.5f;

  // --- fields the scene sets ---
  Ref<Rack> rack;  // the rack this robot serves
  Ref<ItemWarehousing> itemWarehousing;
  Ref<Object> stackPosition;  // the stack anchor: carried boxes, bottom first

  // --- public state ---
  // Colours that still have empty slots, rewritten by the manager on every
  // needs broadcast; the robot's own work follows its rack's colour.
  std::vector<std::string> ColorName;

  // --- operations ---
  // The shared navigation speed and carrying capacity; reaches robots that
  // are still switched off.
  void SetFields(float speed, int maxStack);
  // Boxes on the stack, boxes in flight included.
  int Count() const { return CarriedStack::Count(stackPosition); }

  // Run-time state, for the dump and tests.
  int MaxStack() const { return _maxStack; }
  int QuantityEmpty() const { return _quantityEmpty; }
  const Box* ClaimedBox() const { return _box.Get(); }
  NavAgent* Agent() const { return _nav.Get(); }

 protected:
  void OnEnable() override;
  void OnFrame() override;

 private:
  // Handler of the rack's CheckEmpty: the rack's real count replaces the reckoning.
  void setEmpty();
  void CheckBox();
  void Fetch(Box& box);
  void Unload();
  void ReleaseClaim();
  Routine MoveToStack(Ref<Object> obj);
  void UpdateStack();
  NavAgent* Nav();
  uint64_t SearchKey(const ItemWarehousing& warehouse) const;

  int _maxStack = 0;
  Ref<NavAgent> _nav;
  std::string _colorName;  // the rack's colour, taken when switched on
  Ref<Object> _rackPoint;  // the rack's RobotPoint, taken when switched on
  Ref<Box> _box;           // the claimed box the robot heads for
  int _quantityEmpty = 0;  // room left in the rack, as the robot reckons it
  CarriedStack _stack;     // flights and layout, with the _parentPickup cursor
  // The last search claimed nothing; _lastSearch is what it saw.
  bool _idleSearch = false;
  uint64_t _lastSearch = 0;
  // Claims given up by any robot: a box another robot let go may be free now.
  static uint64_t _releases;
};

}  // namespace sr
