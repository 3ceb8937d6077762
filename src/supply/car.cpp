/*
 * Runs one delivery as nested coroutines: enabling the object starts Run, which awaits Unload to
 * its end and finally switches the object off, so the next activation begins a new run. The list
 * of boxes doubles as Unload's loop counter, so it has to be emptied before the routine starts.
 */
#include "supply/car.h"

#include "platform/rigid_body.h"
#include "platform/world.h"

namespace sr {

SR_COMPONENT(Car) {
  type.Field("boxTemplate", &Car::boxTemplate)
      .Field("spawnPoint", &Car::spawnPoint)
      .Field("spawnCount", &Car::spawnCount, SceneCount, kSceneCountExpected)
      .Field("force", &Car::force)
      .Field("timeSpawn", &Car::timeSpawn)
      .State("ColorName", &Car::ColorName)
      .State("_boxes", [](const Car& c) { return c.BoxesThisRun(); });
}

namespace {
constexpr const char* kDeparture = "Departure";
}  // namespace

void Car::OnEnable() {
  _anim = Get<Animator>();
  _boxes.clear();
  StartRoutine(Run());
}

float Car::StartCar() { return _anim ? _anim->ClipLength(0) : 0.0f; }

Routine Car::Run() {
  co_await WaitSeconds{StartCar()};
  co_await Unload();
  if (_anim) _anim->SetTrigger(kDeparture);
  co_await WaitSeconds{StartCar()};
  GetObject().SetActive(false);
}

Routine Car::Unload() {
  while (static_cast<int>(_boxes.size()) < spawnCount) {
    Box* box = SpawnBox();
    // Also null when the copy carries no Box. Only Unload ends here; Run resumes and the truck
    // still departs.
    if (!box) co_return;  // no template to copy
    _boxes.push_back(box);
    co_await WaitSeconds{timeSpawn};
  }
}

Box* Car::SpawnBox() {
  const Object* original = boxTemplate.Root();
  if (!original) return nullptr;
  Object& copy = GetWorld().Instantiate(*original, spawnPoint.Get());
  Box* box = copy.Get<Box>();
  if (!box) return nullptr;
  box->CheckColor(ColorName);
  if (auto* body = copy.Get<RigidBody>()) body->AddForce(Vec3{0.0f, 0.0f, -force});
  return box;
}

}  // namespace sr
