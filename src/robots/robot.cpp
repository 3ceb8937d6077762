#include "robots/robot.h"

#include "platform/collider.h"
#include "platform/registry.h"

namespace sr {

SR_COMPONENT(Robot) {
  type.Field("rack", &Robot::rack)
      .Field("itemWarehousing", &Robot::itemWarehousing)
      .Field("stackPosition", &Robot::stackPosition)
      .State("ColorName", &Robot::ColorName)
      .State("_maxStack", [](const Robot& r) { return r.MaxStack(); })
      .State("_quantityEmpty", [](const Robot& r) { return r.QuantityEmpty(); })
      .State("_box",
             [](const Robot& r) {
               const Box* box = r.ClaimedBox();
               return box ? box->GetObject().Name() : std::string();
             })
      .State("Count", [](const Robot& r) { return r.Count(); });
}

namespace {

constexpr float kFlightSeconds = 0.2f;

float DistanceBetween(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

}  // namespace

NavAgent* Robot::Nav() {
  if (!_nav) _nav = GetObject().Get<NavAgent>();
  return _nav.Get();
}

void Robot::SetFields(float speed, int maxStack) {
  if (NavAgent* nav = Nav()) nav->speed = speed;
  _maxStack = maxStack;
}

void Robot::OnEnable() {
  Nav();
  Rack* served = rack.Get();
  if (!served) return;  // the manager never switches such a robot on
  _colorName = served->ColorRack;
  _rackPoint = served->RobotPoint;
  _quantityEmpty = served->EmptySpaces;
  // The robot is never switched off, so this runs once; a robot that a
  // scene switches off and on again must still listen only once.
  if (!served->CheckEmpty.Contains<&Robot::setEmpty>(this)) served->CheckEmpty.Add<&Robot::setEmpty>(this);
}

void Robot::setEmpty() {
  if (Rack* served = rack.Get()) _quantityEmpty = served->EmptySpaces;
}

// ------------------------------------------------------------- every frame

void Robot::OnFrame() {
  if (!rack) return;
  Box* box = _box.Get();
  if (!box) {
    _box = nullptr;
    CheckBox();
    if (!_rackPoint) return;
    if (DistanceBetween(GetObject().Position(), _rackPoint->Position()) > kUnloadReach) return;
    if (Count() == 0) return;
    Unload();
    return;
  }
  if (box->Robot.Get() != this || _quantityEmpty == 0 || Count() >= _maxStack) {
    ReleaseClaim();
    return;
  }
  const Vec3 boxPosition = box->GetObject().Position();
  if (NavAgent* nav = Nav()) nav->SetDestination(boxPosition);
  const float d = DistanceBetween(GetObject().Position(), boxPosition);
  if (box->Player) {  // the player took it first
    ReleaseClaim();
    return;
  }
  if (d > kTakeReach) return;
  if (box->ColorBox == _colorName) {
    Fetch(*box);
    return;
  }
  ReleaseClaim();
}

// ------------------------------------------------------------- searching

uint64_t Robot::_releases = 0;

uint64_t Robot::SearchKey(const ItemWarehousing& warehouse) const {
  // Cheap to build (no component lookups): the boxes lying there, whether the
  // robot has room, and how many claims have been given up anywhere.
  uint64_t key = _releases * 0x9E3779B97F4A7C15ull;
  key ^= (_quantityEmpty != 0 ? 1ull : 0ull) | (Count() < _maxStack ? 2ull : 0ull);
  for (const Ref<Object>& item : warehouse.Items)
    key = (key ^ reinterpret_cast<uintptr_t>(item.Get())) * 0x100000001B3ull;
  return key ^ warehouse.Items.size();
}

void Robot::CheckBox() {
  ItemWarehousing* warehouse = itemWarehousing.Get();
  NavAgent* nav = Nav();
  // A search that claimed nothing gives the same answer until the warehouse,
  // the robot's room or somebody's claims change; the robot is then already
  // heading for its point.
  if (warehouse && _idleSearch && SearchKey(*warehouse) == _lastSearch) return;
  bool goHome = true;
  if (warehouse && !warehouse->Items.empty() && _quantityEmpty != 0 && Count() < _maxStack) {
    goHome = false;
    // Every free box of the colour is claimed, not only the first: the robot
    // heads for the last of them, and takes the others on later searches.
    for (const Ref<Object>& item : warehouse->Items) {
      Box* candidate = item ? item->Get<Box>() : nullptr;
      if (!candidate) continue;
      // A box with no colour yet is nobody's: the robot could never take it
      // and would stand beside it for good.
      const bool wanted = candidate->ColorBox == _colorName && !candidate->ColorBox.empty();
      const bool claimedByOther = candidate->Robot && candidate->Robot.Get() != this;
      if (!wanted || claimedByOther) {
        goHome = true;
        continue;
      }
      _box = candidate;
      candidate->Robot = this;
    }
  }
  _idleSearch = !_box && warehouse;
  if (_idleSearch) _lastSearch = SearchKey(*warehouse);
  // Where nothing was claimed this frame, the robot walks back to its point;
  // a claimed box sets the destination in the next frame.
  if (goHome && nav && _rackPoint) nav->SetDestination(_rackPoint->Position());
}

// ------------------------------------------------------------- fetching

void Robot::Fetch(Box& box) {
  ItemWarehousing* warehouse = itemWarehousing.Get();
  Collider* collider = box.GetObject().Get<Collider>();
  if (!warehouse || !collider ||
      !CarriedStack::TakeFromWarehouse(stackPosition, box, *collider, *warehouse)) {
    // No longer lying in the warehouse: nothing to fetch.
    ReleaseClaim();
    return;
  }
  --_quantityEmpty;
  StartRoutine(MoveToStack(&box.GetObject()));
}

void Robot::ReleaseClaim() {
  if (Box* box = _box.Get()) {
    // Only this robot's own claim is given up; another robot's stays.
    if (box->Robot.Get() == this) {
      box->Robot = nullptr;
      ++_releases;
    }
  }
  _box = nullptr;
}

Routine Robot::MoveToStack(Ref<Object> obj) {
  Ref<Box> box = obj ? obj->Get<Box>() : nullptr;
  // Named, not a temporary in the co_await: the flight takes its own copy.
  CarriedStack::FlightSpec how{.duration = kFlightSeconds, .onStart = [this, box] {
                                 if (box && box->Robot.Get() == this) box->Robot = nullptr;
                                 if (_box.Get() == box.Get()) _box = nullptr;
                               }};
  co_await CarriedStack::Fly(stackPosition, obj, how);
  UpdateStack();
}

// ------------------------------------------------------------- unloading

void Robot::Unload() {
  int i = 0;
  while (rack && stackPosition && i < Count() && rack->EmptySpaces != 0) {
    Box* carried = stackPosition->Child(i)->Get<Box>();
    if (!carried || carried->ColorBox != rack->ColorRack) {
      ++i;
      continue;
    }
    Object& item = carried->GetObject();
    rack->DropBox(*carried);
    UpdateStack();
    // Still on the stack: the rack had no free slot after all (its count was
    // stale); DropBox has recounted, so go on with the next box.
    i = stackPosition && item.Parent() == stackPosition.Get() ? i + 1 : 0;
  }
}

void Robot::UpdateStack() {
  if (stackPosition) _stack.LayOut(*stackPosition);
}

}  // namespace sr
