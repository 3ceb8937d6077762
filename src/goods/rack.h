#pragma once
// Rack: stores boxes of one colour in slots on shelves.
//
// The rack level is the number of usable shelves (1 up to the number of
// shelves). It is read from the stored setting "Rack_" + the rack object's
// name each time the rack is enabled (absent: level 1) and stored again on
// every upgrade bought at the rack's upgrade station.
//
// The slot list holds the slots of the unlocked shelves, shelf by shelf and
// within a shelf in slot order. Boxes go into the first empty slot and come
// out of the first filled one, so the first shelf fills and empties first.
// A slot whose box has been destroyed counts as empty.
//
// Every change of contents ends in a recount (CheckEmptySpaces), which
// raises CheckEmpty; the needs hub and the rack's robot listen to it.
//
//   if (box.ColorBox == rack.ColorRack && rack.EmptySpaces != 0) rack.DropBox(box);
//   Box* taken = rack.TakeBox();   // then re-parent it and rack.CheckEmptySpaces()
#include <string>
#include <vector>

#include "economy/upgrade_rack.h"
#include "goods/box.h"
#include "goods/shelving_shelf.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace sr {

// One shelf of a rack, as the scene sets it.
struct Shelf {
  Ref<Object> shelfObj;                             // active only while unlocked
  std::vector<Ref<ShelvingShelf>> shelvingShelves;  // its slots, in order
};

class Rack : public ComponentOf<Rack> {
 public:
  // --- fields the scene sets ---
  int levelRack = 1;             // replaced from stored settings on enabling
  std::vector<Shelf> shelves;    // in unlocking order
  Ref<UpgradeRack> upgradeRack;  // this rack's upgrade station
  Vec3 centerCollider{0.0f};     // the rack's box collider from level 2 on
  Vec3 scaleCollider{1.0f};
  Ref<Object> RobotPoint;  // where a robot stands to unload
  Ref<Object> BuyPoint;    // where the rack purchase station stands for this rack
  std::string ColorRack;

  // --- public state ---
  int EmptySpaces = 0;   // at the last recount
  int FilledSpaces = 0;  // at the last recount

  // --- events ---
  Event<Rack> CheckEmpty;  // after every recount

  // --- operations ---
  // Puts the box into the first empty slot (tweening it there over 0.3 s),
  // then recounts. With no empty slot the box is left where it is. The
  // colour is not tested.
  void DropBox(Box& box);
  // Removes and returns the box of the first filled slot, or nullptr. Does
  // not recount: the caller re-parents the box, then calls CheckEmptySpaces.
  Box* TakeBox();
  // Recounts EmptySpaces / FilledSpaces and raises CheckEmpty.
  void CheckEmptySpaces();
  // Shows the upgrade station (popping up from zero scale) and listens to
  // its purchases, once however often it is called. Nothing at the last shelf.
  void ActivateUpgrade();
  void DeactivateUpgrade();
  // Deletes the stored rack level.
  void DeleteSave();
  // Handler of the station's Upgrade event: one more shelf, stored at once
  // (never beyond the last shelf).
  void Upgrade();

  // The stored-settings key of this rack's level.
  std::string SaveKey() const;
  // The slot list (unlocked shelves' slots, in order).
  const std::vector<Ref<ShelvingShelf>>& Slots() const { return _shelvingShelves; }

 protected:
  void OnEnable() override;

 private:
  void ActivateShelves();

  std::vector<Ref<ShelvingShelf>> _shelvingShelves;
  // The station's scene scale, taken at its first pop-up: a pop-up that starts
  // while the last one is still growing must not take the shrunken scale.
  Vec3 _stationScale{1.0f};
  bool _stationScaleTaken = false;
};

}  // namespace sr
