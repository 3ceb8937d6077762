#pragma once
// Car: the delivery truck. Each activation of its object is one delivery
// run: wait for the arrival clip, then drop `spawnCount` boxes one after
// another at `spawnPoint` (each coloured at random from `ColorName` as the
// list is at that moment, pushed towards world -z with `force`, followed by
// a `timeSpawn` pause), fire the "Departure" trigger, wait for that clip and
// switch the truck off. The boxes reach the warehouse by physics alone.
//
// The clip lengths come from the Animator on the truck object (the clip
// playing on layer 0, read when each wait begins: right after "Departure" is
// fired that is still the arrival clip, since the animator changes state in
// its next frame step). With no Animator or no clip playing the wait is zero.
#include <string>
#include <vector>

#include "goods/box.h"
#include "platform/animator.h"
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/registry.h"
#include "platform/routine.h"

namespace sr {

class Car : public ComponentOf<Car> {
 public:
  // --- fields the scene sets ---
  TemplateRef<Box> boxTemplate;  // copied once per unloaded box
  Ref<Object> spawnPoint;        // parent and starting pose of every box
  int spawnCount = 0;            // boxes per run
  float force = 0.0f;            // push towards world -z, as a continuous force
  float timeSpawn = 0.0f;        // pause after each box, seconds

  // --- public state ---
  std::vector<std::string> ColorName;  // the colours boxes are drawn from (SpawnCar writes it)
  int BoxesThisRun() const { return static_cast<int>(_boxes.size()); }

 protected:
  void OnEnable() override;

 private:
  // Length of the clip playing on layer 0 of the truck's animator, or 0.
  float StartCar();
  Routine Run();
  Routine Unload();
  Box* SpawnBox();

  Ref<Animator> _anim;
  std::vector<Ref<Box>> _boxes;  // this run's boxes
};

}  // namespace sr
