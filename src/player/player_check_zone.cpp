/*
 * Feeds one zone marker from two independent sources: trigger contacts switch its object and the
 * carrying pose, while the hub's broadcast refills its colour list. References are tested before
 * use, so the rest still works when one is unset.
 */
#include "player/player_check_zone.h"

#include "goods/box_trigger.h"
#include "goods/checking_racks.h"
#include "goods/item_catalogue_entry.h"
#include "goods/player_stack_box.h"
#include "platform/registry.h"

namespace sr {

SR_COMPONENT(PlayerCheckZone) {
  type.Field("zone", &PlayerCheckZone::zone)
      .Field("checkingRacks", &PlayerCheckZone::checkingRacks)
      .Field("playerStackBox", &PlayerCheckZone::playerStackBox)
      .Field("playerMove", &PlayerCheckZone::playerMove);
}

void PlayerCheckZone::OnCreate() {
  if (CheckingRacks* hub = checkingRacks.Get()) hub->QuantitySpaces.Add<&PlayerCheckZone::SetMeaning>(this);
}

void PlayerCheckZone::OnTriggerEnter(Collider& other) {
  if (other.GetObject().Get<BoxTrigger>()) ActivateZone();
}

void PlayerCheckZone::OnTriggerLeave(Collider& other) {
  if (other.GetObject().Get<BoxTrigger>()) DeactivateZone();
}

void PlayerCheckZone::ActivateZone() {
  if (PlayerMove* move = playerMove.Get()) move->AnimBox(true);
  if (CheckZone* marker = zone.Get()) marker->GetObject().SetActive(true);
}

void PlayerCheckZone::DeactivateZone() {
  PlayerStackBox* stack = playerStackBox.Get();
  // Without a stack reference the pose stays on, because emptiness cannot be confirmed.
  if (stack && stack->CheckStack())
    if (PlayerMove* move = playerMove.Get()) move->AnimBox(false);
  if (CheckZone* marker = zone.Get()) marker->GetObject().SetActive(false);
}

void PlayerCheckZone::SetMeaning(CheckingRacks& hub) {
  CheckZone* marker = zone.Get();
  if (!marker) return;
  // Cleared first so that colours whose racks have filled up drop out; entries sharing a NameRack
  // each add it.
  marker->ColorName.clear();
  for (const Ref<ItemCatalogueEntry>& entry : hub.itemCatalogue)
    if (entry && entry->Empty != 0) marker->ColorName.push_back(entry->NameRack);
}

}  // namespace sr
