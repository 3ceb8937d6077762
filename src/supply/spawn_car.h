#pragma once
// SpawnCar: the truck dispatcher, on an object of its own so that it keeps
// running while the truck is off. It keeps the truck's colour list in step
// with the needs broadcast (the colours whose racks have empty slots, in
// catalogue order) and, on each request, switches the truck on after
// `spawnTime` seconds. Requests are independent; one that finds the truck
// already on is spent.
#include "platform/component.h"
#include "platform/ref.h"
#include "supply/car.h"

namespace sr {

class CheckingRacks;

class SpawnCar : public ComponentOf<SpawnCar> {
 public:
  // --- fields the scene sets ---
  Ref<Car> car;
  float spawnTime = 0.0f;  // seconds from a request to the truck's activation
  Ref<CheckingRacks> checkingRacks;

  // --- operations ---
  // One dispatch request (the warehouse, when it runs low).
  void StartSpawn();

 protected:
  void OnCreate() override;  // subscribes to the needs broadcast

 private:
  void SetMeaning(CheckingRacks& checkingRacks);
  Routine Dispatch();
};

}  // namespace sr
