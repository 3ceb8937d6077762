/*
 * Moves boxes between the warehouse, the racks, the bin, the customers and the player's stack
 * anchor. Entering a trigger picks the path by the component found on the other object, while
 * customers are served through the GiveBoxToVisitor calls. No separate list of carried boxes is
 * kept: the count comes from the anchor's children, so re-parenting a box is what puts it on the
 * stack or takes it off. Flights and discarding run as routines across frames, and UpdateStack
 * then brings layout, carrying pose and capacity label back in line with the children.
 */
#include "goods/player_stack_box.h"

#include <algorithm>

#include "customers/visitor.h"
#include "goods/box.h"
#include "goods/checking_racks.h"
#include "goods/item_warehousing.h"
#include "goods/rack.h"
#include "goods/trashcan.h"
#include "goods/trigger_rack.h"
#include "platform/collider.h"
#include "platform/registry.h"
#include "platform/text_label.h"
#include "platform/world.h"
#include "player/player_move.h"

namespace sr {

SR_RECORD_AS(PlayerStackBox::rack, rack) {
  type.Field("name", &PlayerStackBox::rack::name)
      .Field("quantityEmpty", &PlayerStackBox::rack::quantityEmpty);
}

// Count has no field behind it and is computed from the anchor; racks is private and is reported
// through its accessor.
SR_COMPONENT(PlayerStackBox) {
  type.Field("playerMove", &PlayerStackBox::playerMove)
      .Field("stackPosition", &PlayerStackBox::stackPosition)
      .Field("maxQuantity", &PlayerStackBox::maxQuantity)
      .Field("checkingRacks", &PlayerStackBox::checkingRacks)
      .Field("maxText", &PlayerStackBox::maxText)
      .Field("itemWarehousing", &PlayerStackBox::itemWarehousing)
      .State("ColorBox", &PlayerStackBox::ColorBox)
      .State("ColorBox2", &PlayerStackBox::ColorBox2)
      .State("ColorBox3", &PlayerStackBox::ColorBox3)
      .OmittedWhileEmpty()
      .State("StorageOfBoxes", &PlayerStackBox::StorageOfBoxes)
      .State("OrderAccepted", &PlayerStackBox::OrderAccepted)
      .State("Count", [](const PlayerStackBox& s) { return s.Count(); })
      .State("racks", [](const PlayerStackBox& s) { return s.Racks(); });
}

namespace {

constexpr float kFlightSeconds = 0.2f;
constexpr float kDiscardInterval = 0.1f;
const Vec3 kLabelAboveTop{0.0f, 0.3f, 0.0f};

}  // namespace

int PlayerStackBox::Count() const { return CarriedStack::Count(stackPosition); }

void PlayerStackBox::OnStart() {
  if (CheckingRacks* hub = checkingRacks.Get()) {
    hub->QuantitySpaces.Add<&PlayerStackBox::SetMeaning>(this);
    // The hub may have made its first broadcast before this start; the
    // catalogue holds what that broadcast said, so read it now.
    SetMeaning(*hub);
  }
  // CheckMax moves the label later, so the position it has in the scene must be read before the
  // first move.
  if (maxText) _posTextMax = maxText->GetObject().Position();
}

void PlayerStackBox::SetMeaning(CheckingRacks& hub) {
  // Starting from an empty table also drops the reductions made by PickUp, because the entries now
  // carry fresh counts.
  racks.clear();
  for (const Ref<ItemCatalogueEntry>& entry : hub.itemCatalogue)
    if (entry) racks.push_back({entry->NameRack, entry->Empty});
}

// Each call stands for one box, so the same colour appended twice means two boxes owed.
void PlayerStackBox::SetColor(const std::string& color) {
  ColorBox.push_back(color);
  OrderAccepted = true;
}

void PlayerStackBox::SetColor2(const std::string& color) {
  ColorBox2.push_back(color);
  OrderAccepted = true;
}

void PlayerStackBox::SetColor3(const std::string& color) {
  ColorBox3.push_back(color);
  OrderAccepted = true;
}

// ------------------------------------------------------------- trigger

void PlayerStackBox::OnTriggerEnter(Collider& other) {
  // Held as a reference because handling the box or the rack may destroy the entered object; each
  // later test runs only while it still exists.
  Ref<Object> entered = &other.GetObject();
  if (Box* box = entered->Get<Box>()) PickUp(*box, other);
  if (!entered) return;
  if (TriggerRack* trigger = entered->Get<TriggerRack>()) VisitRack(*trigger);
  if (!entered) return;
  if (Trashcan* bin = entered->Get<Trashcan>()) Discard(*bin);
}

void PlayerStackBox::OnTriggerLeave(Collider& other) {
  if (Trashcan* bin = other.GetObject().Get<Trashcan>()) bin->SetOpen(false);
}

// ------------------------------------------------------------- taking

void PlayerStackBox::PickUp(Box& box, Collider& collider) {
  if (Count() >= maxQuantity || !box.IsTake) return;
  // IsTake stays set for good, so a box in a rack slot, on a robot or on
  // this stack would pass; only boxes lying in the warehouse are taken.
  ItemWarehousing* warehouse = itemWarehousing.Get();
  if (!warehouse || !CarriedStack::InWarehouse(*warehouse, box.GetObject())) return;
  for (rack& row : racks) {
    if (row.name != box.ColorBox) continue;
    // The number does not gate the pick-up: a row at 0 goes to -1 and stays there until the next
    // broadcast rebuilds the table.
    --row.quantityEmpty;
    if (!CarriedStack::TakeFromWarehouse(stackPosition, box, collider, *warehouse)) break;
    box.Player = true;
    StartRoutine(MoveToStack(&box));
    break;  // one catalogue entry per colour
  }
  StorageOfBoxes = true;
}

void PlayerStackBox::TakeBox(TriggerRack& trigger) {
  Ref<Rack> source = trigger.rack;
  // Parenting the box to the anchor raises Count at once, which is what ends the loop: with a
  // capacity of 3 and one box carried, at most two boxes leave the rack.
  while (source && Count() < maxQuantity) {
    Box* box = source->TakeBox();
    if (!box) break;
    Ref<Box> taken = box;
    box->GetObject().SetParent(stackPosition.Get());
    // The slot was emptied by Rack::TakeBox without a recount, so it is done here, after the
    // re-parenting. The recount raises an event whose handlers may destroy things, hence the tests
    // of the box and the rack through references afterwards.
    source->CheckEmptySpaces();
    if (taken) StartRoutine(MoveToStack(taken));
    OnTakeRack.Raise();
  }
}

Routine PlayerStackBox::MoveToStack(Ref<Box> box) {
  co_await CarriedStack::Fly(stackPosition, &box->GetObject(), {.duration = kFlightSeconds});
  // Raised on landing, not at take-off, although the box has counted towards capacity since it
  // joined the anchor.
  OnTake.Raise();
  UpdateStack();
}

// ------------------------------------------------------------- layout

void PlayerStackBox::UpdateStack() {
  PlayerMove* move = playerMove.Get();
  if (CheckStack()) {
    if (move) move->AnimBox(false);
    // An empty stack is not full: the label must not stay up over it.
    CheckMax();
    return;
  }
  if (move) move->AnimBox(true);
  _stack.LayOut(*stackPosition);
  CheckMax();
}

void PlayerStackBox::CheckMax() {
  if (!maxText) return;
  Object* label = &maxText->GetObject();
  const int count = Count();
  if (count < maxQuantity) {
    label->SetActive(false);
    return;
  }
  label->SetActive(true);
  // Above two boxes the label rides 0.3 over the top box; a full stack of one or two uses the
  // start-up position. A capacity of 2 therefore never moves it away from there.
  if (count > 2) label->SetPosition(stackPosition->Children().back()->Position() + kLabelAboveTop);
  else label->SetPosition(_posTextMax);
}

// ------------------------------------------------------------- dropping

void PlayerStackBox::VisitRack(TriggerRack& trigger) {
  Ref<Rack> target = trigger.rack;
  if (!target) return;
  _drop = false;
  if (CheckStack()) {
    TakeBox(trigger);
  } else {
    int i = 0;
    while (target && stackPosition && i < Count()) {
      Box* box = stackPosition->Child(i)->Get<Box>();
      // EmptySpaces is read again for each box because DropBox recounts: with two free slots and
      // three matching boxes, the third stays on the stack.
      if (!box || box->ColorBox != target->ColorRack || target->EmptySpaces == 0) {
        ++i;
        continue;
      }
      Object& item = box->GetObject();
      target->DropBox(*box);
      UpdateStack();
      OnDrop.Raise();
      _drop = true;
      // Left on the stack: the rack had no free slot after all (its count
      // was stale); DropBox has recounted, so go on with the next box.
      i = stackPosition && item.Parent() == stackPosition.Get() ? i + 1 : 0;
    }
    // A visit that dropped something takes nothing, or the boxes just delivered would be lifted
    // straight out again. Carried boxes of other colours do not prevent taking; the rack's boxes
    // join them up to capacity.
    if (!_drop) TakeBox(trigger);
  }
  if (CheckStack()) StorageOfBoxes = false;
}

// ------------------------------------------------------------- discarding

void PlayerStackBox::Discard(Trashcan& bin) {
  bin.SetOpen(true);
  StartRoutine(DiscardBoxes(&bin));
}

Routine PlayerStackBox::DiscardBoxes(Ref<Trashcan> bin) {
  // Both conditions are tested again after each wait, since the stack may have been emptied or the
  // bin destroyed meanwhile. The first box goes without delay, so three boxes leave at about 0,
  // 0.1 and 0.2 s.
  while (!CheckStack() && bin) {
    Box* bottom = stackPosition->Child(0)->Get<Box>();
    if (!bottom) break;  // only boxes ride on the stack
    bin->DropBox(*bottom);
    UpdateStack();
    co_await WaitSeconds{kDiscardInterval};
  }
  StorageOfBoxes = false;
}

// ------------------------------------------------------------- handing over

void PlayerStackBox::GiveBoxToVisitor(Visitor& visitor) { GiveBoxes(visitor, ColorBox); }

void PlayerStackBox::GiveBoxToVisitor2(Visitor& visitor) { GiveBoxes(visitor, ColorBox2); }

void PlayerStackBox::GiveBoxToVisitor3(Visitor& visitor) { GiveBoxes(visitor, ColorBox3); }

void PlayerStackBox::GiveBoxes(Visitor& visitor, std::vector<std::string>& order) {
  if (!CheckStack()) {
    size_t i = 0;
    while (i < order.size() && stackPosition) {
      // A copy, since the customer's TakeBox and the events may change the list; the entry is
      // looked up again by colour before it is erased.
      const std::string wanted = order[i];
      Object* found = nullptr;
      for (Object* child : stackPosition->Children())
        if (const Box* box = child->Get<Box>(); box && box->ColorBox == wanted) {
          found = child;
          break;
        }
      // A colour that is not carried stays in the list, still owed at a later call.
      if (!found) {
        ++i;
        continue;
      }
      // The search has ended by now, so re-parenting the box cannot disturb the walk over the
      // children.
      visitor.TakeBox(*found);
      // A customer that could not take the box (no stack anchor) ends the
      // hand-over instead of being offered the same box for ever.
      if (found->Parent() == stackPosition.Get()) break;
      UpdateStack();
      OnDropVisitor.Raise();
      if (auto owed = std::find(order.begin(), order.end(), wanted); owed != order.end()) order.erase(owed);
      // Erasing shifts the entries, so the scan starts over. With RED, BLUE, RED owed and one BLUE
      // and one RED carried, the first RED goes, then BLUE, and the last RED stays owed.
      i = 0;
    }
    if (order.empty()) OrderAccepted = false;
  }
  CheckMax();
}

}  // namespace sr
