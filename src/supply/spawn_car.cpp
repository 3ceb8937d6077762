/*
 * Feeds the truck along two separate paths: each needs broadcast rewrites its colour list through
 * SetMeaning, while StartSpawn requests only switch it on through Dispatch.
 */
#include "supply/spawn_car.h"

#include "goods/checking_racks.h"
#include "goods/item_catalogue_entry.h"
#include "platform/registry.h"

namespace sr {

SR_COMPONENT(SpawnCar) {
  type.Field("car", &SpawnCar::car)
      .Field("spawnTime", &SpawnCar::spawnTime)
      .Field("checkingRacks", &SpawnCar::checkingRacks)
      .Operation("StartSpawn", &SpawnCar::StartSpawn);
}

void SpawnCar::OnCreate() {
  if (checkingRacks) checkingRacks->QuantitySpaces.Add<&SpawnCar::SetMeaning>(this);
}

void SpawnCar::SetMeaning(CheckingRacks& hub) {
  if (!car) return;
  // Rebuilt whole, so a colour whose Empty has fallen to zero drops out; unset catalogue entries
  // are skipped.
  car->ColorName.clear();
  for (const Ref<ItemCatalogueEntry>& ref : hub.itemCatalogue)
    if (const ItemCatalogueEntry* entry = ref.Get(); entry && entry->Empty != 0)
      car->ColorName.push_back(entry->NameRack);
}

void SpawnCar::StartSpawn() { StartRoutine(Dispatch()); }

Routine SpawnCar::Dispatch() {
  co_await WaitSeconds{spawnTime};
  if (car) car->GetObject().SetActive(true);
}

}  // namespace sr
