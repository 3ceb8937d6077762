#pragma once
// PlayerStackBox: the stack of boxes the player carries on its back.
//
// The stack is the children of `stackPosition`, bottom (child 0) to top;
// their number, boxes still in flight included, is the stack's count.
//
// Taking (through the player's trigger volume):
// - a settled warehouse box (IsTake) of a colour the catalogue lists, while
//   the count is below maxQuantity: it leaves the warehouse, its collider is
//   switched off and it flies onto the top of the stack;
// - at a rack's trigger, when nothing carried was dropped into the rack: the
//   rack's boxes, from the front of its slot list, up to capacity.
// Dropping: at a rack's trigger, every carried box of the rack's colour goes
// into a free slot while the rack has one (the scan restarts from the bottom
// after each drop). Discarding: at the trash bin, the bottom box goes to the
// bin every 0.1 s until the stack is empty, also after the player has left.
//
// A taken box flies in a straight line for 0.2 s towards the anchor raised
// by the heights of the boxes below it (fixed at take-off; the anchor's
// position is followed); then OnTake is raised and the stack is laid out
// again. A full stack shows the capacity label ("MAX").
//
// The order lists ColorBox / ColorBox2 hold the colours owed to the front
// customer of the first / second queue (SetColor / SetColor2); a bigger
// shop's third queue has ColorBox3 (SetColor3).
#include <string>
#include <vector>

#include "goods/carried_stack.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace sr {

class Box;
class CheckingRacks;
class Collider;
class ItemWarehousing;
class PlayerMove;
class TextLabel;
class Trashcan;
class TriggerRack;
class Visitor;

class PlayerStackBox : public ComponentOf<PlayerStackBox> {
 public:
  // One row of the per-colour table, rebuilt on every needs broadcast.
  struct rack {
    std::string name;       // a colour name
    int quantityEmpty = 0;  // the entry's Empty; lowered by one per warehouse pick-up
  };

  // --- fields the scene sets ---
  Ref<PlayerMove> playerMove;  // owner of the carrying pose
  Ref<Object> stackPosition;   // the stack anchor
  int maxQuantity = 0;         // capacity; raised by the stack upgrade
  Ref<CheckingRacks> checkingRacks;
  Ref<TextLabel> maxText;  // the capacity label, a world-space text ("MAX")
  Ref<ItemWarehousing> itemWarehousing;

  // --- public state ---
  std::vector<std::string> ColorBox;   // order list of the first queue
  std::vector<std::string> ColorBox2;  // order list of the second queue
  std::vector<std::string> ColorBox3;  // order list of a third queue
  bool StorageOfBoxes = false;
  bool OrderAccepted = false;

  // --- events ---
  Event<PlayerStackBox> OnTake;         // a box has landed on the stack
  Event<PlayerStackBox> OnTakeRack;     // a box has left a rack for the stack
  Event<PlayerStackBox> OnDrop;         // a box has gone into a rack slot
  Event<PlayerStackBox> OnDropVisitor;  // a box has gone to a customer

  // --- operations ---
  // True when the stack is empty.
  bool CheckStack() const { return Count() == 0; }
  // Boxes on the stack, boxes in flight included.
  int Count() const;
  // Appends a colour owed to the front customer of the first / second queue.
  void SetColor(const std::string& color);
  void SetColor2(const std::string& color);
  void SetColor3(const std::string& color);
  // Handler of the needs broadcast: rebuilds the per-colour table.
  void SetMeaning(CheckingRacks& hub);
  // Takes the trigger's rack's boxes onto the stack, up to capacity.
  void TakeBox(TriggerRack& trigger);
  // Lays the stack out: each box on the one below, no rotation relative to
  // the anchor; then the capacity label.
  void UpdateStack();
  // Shows the capacity label over a full stack, hides it otherwise.
  void CheckMax();
  const std::vector<rack>& Racks() const { return racks; }
  // Hands the front customer of the first / second queue every carried box
  // that the first / second order list still asks for (each through the
  // customer's TakeBox, one list entry used up per box), then refreshes the
  // capacity label. Called by the desk on every physics step the player
  // stands there while the front customer has ordered.
  void GiveBoxToVisitor(Visitor& visitor);
  void GiveBoxToVisitor2(Visitor& visitor);
  void GiveBoxToVisitor3(Visitor& visitor);

 protected:
  void OnStart() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerLeave(Collider& other) override;

 private:
  void PickUp(Box& box, Collider& collider);
  void VisitRack(TriggerRack& trigger);
  void Discard(Trashcan& bin);
  Routine MoveToStack(Ref<Box> box);
  Routine DiscardBoxes(Ref<Trashcan> bin);
  void GiveBoxes(Visitor& visitor, std::vector<std::string>& order);

  CarriedStack _stack;      // flights and layout, with the _parentPickup cursor
  std::vector<rack> racks;  // the per-colour table
  bool _drop = false;       // a box went into the rack during this visit
  Vec3 _posTextMax{0.0f};   // the capacity label's start-up world position
};

}  // namespace sr
