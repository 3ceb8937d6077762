/*
 * Keeps a rack's slots, level and upgrade station in step. Enabling loads the level and unlocks
 * shelves, whose slots join the one list that dropping, taking and counting walk in order. The
 * counts are those of the last recount: DropBox and Upgrade recount themselves, while a caller of
 * TakeBox must do it after re-parenting the box. A purchase at the station reaches Upgrade through
 * the event that ActivateUpgrade subscribes to.
 */
#include "goods/rack.h"

#include "platform/box_collider.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace sr {

SR_RECORD(Shelf) {
  type.Field("shelfObj", &Shelf::shelfObj).Field("shelvingShelves", &Shelf::shelvingShelves);
}

SR_COMPONENT(Rack) {
  type.Field("levelRack", &Rack::levelRack)
      .Field("shelves", &Rack::shelves)
      .Field("upgradeRack", &Rack::upgradeRack)
      .Field("centerCollider", &Rack::centerCollider)
      .Field("scaleCollider", &Rack::scaleCollider)
      .Field("RobotPoint", &Rack::RobotPoint)
      .Field("BuyPoint", &Rack::BuyPoint)
      .Field("ColorRack", &Rack::ColorRack)
      .State("EmptySpaces", &Rack::EmptySpaces)
      .State("FilledSpaces", &Rack::FilledSpaces)
      .Operation("CheckEmptySpaces", &Rack::CheckEmptySpaces)
      .Operation("ActivateUpgrade", &Rack::ActivateUpgrade)
      .Operation("DeactivateUpgrade", &Rack::DeactivateUpgrade)
      .Operation("DeleteSave", &Rack::DeleteSave);
}

namespace {
constexpr float kDropSeconds = 0.3f;
constexpr float kStationSeconds = 0.3f;  // station pop-up and shrink
}  // namespace

std::string Rack::SaveKey() const { return "Rack_" + GetObject().Name(); }

void Rack::OnEnable() {
  // ActivateShelves passes over a shelf that is already active, so a shelf left active in the
  // scene would otherwise never get its slots listed.
  for (Shelf& shelf : shelves)
    if (shelf.shelfObj) shelf.shelfObj->SetActive(false);
  // A stored level outside 1..shelves would leave a rack that never takes a
  // box again; it is damage, and the rack starts at level 1.
  levelRack = GetWorld().GetStoredSettings().GetWithin(SaveKey(), 1, static_cast<int>(shelves.size()), 1);
  ActivateShelves();
  CheckEmptySpaces();
}

void Rack::ActivateShelves() {
  for (size_t i = 0; i < shelves.size(); ++i) {
    Shelf& shelf = shelves[i];
    if (static_cast<int>(i) >= levelRack) {
      if (shelf.shelfObj) shelf.shelfObj->SetActive(false);
      continue;
    }
    // An upgrade must add only the new shelf's slots: going from level 1 to 2, the first shelf is
    // active and skipped, because listing its slots again would count them twice.
    if (shelf.shelfObj && shelf.shelfObj->ActiveSelf()) continue;
    if (shelf.shelfObj) shelf.shelfObj->SetActive(true);
    for (const Ref<ShelvingShelf>& slot : shelf.shelvingShelves) _shelvingShelves.push_back(slot);
  }
  if (levelRack >= 2) {
    if (auto* collider = Get<BoxCollider>()) {
      collider->center = centerCollider;
      collider->size = scaleCollider;
    }
  }
}

void Rack::DropBox(Box& box) {
  for (const Ref<ShelvingShelf>& slotRef : _shelvingShelves) {
    ShelvingShelf* slot = slotRef.Get();
    if (!slot || !slot->IsEmpty()) continue;
    // The slot is claimed before the tween ends, so a box still moving counts as filled and the
    // next drop goes to another slot.
    slot->box = &box;
    Object& boxObject = box.GetObject();
    Object& slotObject = slot->GetObject();
    boxObject.SetParent(&slotObject);
    GetWorld().GetTweens().Move(boxObject, slotObject.Position(), {.duration = kDropSeconds});
    boxObject.SetRotation(slotObject.Rotation());
    break;
  }
  CheckEmptySpaces();
}

Box* Rack::TakeBox() {
  for (const Ref<ShelvingShelf>& slotRef : _shelvingShelves) {
    ShelvingShelf* slot = slotRef.Get();
    if (!slot || slot->IsEmpty()) continue;
    Box* box = slot->box.Get();
    slot->box = nullptr;
    return box;
  }
  return nullptr;
}

void Rack::CheckEmptySpaces() {
  int empty = 0;
  int filled = 0;
  for (const Ref<ShelvingShelf>& slotRef : _shelvingShelves) {
    const ShelvingShelf* slot = slotRef.Get();
    if (!slot || slot->IsEmpty()) ++empty;
    else ++filled;
  }
  // Both counts are stored before the event so that listeners read a matching pair: six slots
  // holding two boxes give 4 empty and 2 filled.
  EmptySpaces = empty;
  FilledSpaces = filled;
  CheckEmpty.Raise();
}

void Rack::Upgrade() {
  if (levelRack >= static_cast<int>(shelves.size())) return;
  ++levelRack;
  GetWorld().GetStoredSettings().Set(SaveKey(), levelRack);
  ActivateShelves();
  if (UpgradeRack* station = upgradeRack.Get()) {
    // With three shelves, the purchase that reaches level 2 leaves the station standing with its
    // new level, and the one that reaches 3 shrinks it away. It is switched off only after the
    // tween, so the shrinking stays visible.
    if (levelRack == static_cast<int>(shelves.size())) {
      Ref<Object> stationObject = &station->GetObject();
      GetWorld().GetTweens().Scale(station->GetObject(), Vec3{0.0f},
                                   {.duration = kStationSeconds, .onComplete = [stationObject] {
                                      if (stationObject) stationObject->SetActive(false);
                                    }});
    } else {
      station->SetLevel(levelRack);
    }
  }
  // The new slots start empty, and this recount is what tells the listeners about the added room.
  CheckEmptySpaces();
}

void Rack::ActivateUpgrade() {
  if (levelRack == static_cast<int>(shelves.size())) return;
  UpgradeRack* station = upgradeRack.Get();
  if (!station) return;
  station->SetLevel(levelRack);
  if (!station->Upgrade.Contains<&Rack::Upgrade>(this)) station->Upgrade.Add<&Rack::Upgrade>(this);
  Object& stationObject = station->GetObject();
  if (!_stationScaleTaken) {
    _stationScale = stationObject.LocalScale();
    _stationScaleTaken = true;
  }
  // A pop-up still running would keep writing the scale against the new one. The zero scale is set
  // before activation so the station does not flash up at its old size.
  GetWorld().GetTweens().KillAll(stationObject);
  stationObject.SetLocalScale(Vec3{0.0f});
  stationObject.SetActive(true);
  GetWorld().GetTweens().Scale(stationObject, _stationScale, {.duration = kStationSeconds});
}

void Rack::DeactivateUpgrade() {
  if (UpgradeRack* station = upgradeRack.Get()) station->GetObject().SetActive(false);
}

// Affects the stored value alone: levelRack and the unlocked shelves stay as they are until the
// rack is next enabled.
void Rack::DeleteSave() {
  StoredSettings& stored = GetWorld().GetStoredSettings();
  if (stored.Has(SaveKey())) stored.Delete(SaveKey());
}

}  // namespace sr
