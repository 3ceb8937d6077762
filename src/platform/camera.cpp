/*
 * Keeps one list of enabled cameras per world and picks the main one from it. Enabling appends and
 * disabling removes, so list order decides between several cameras marked main.
 */
#include "platform/camera.h"

#include <cmath>

#include <vector>

#include "platform/registry.h"
#include "platform/world.h"

namespace sr {

namespace {

// The enabled cameras of a world, in enabling order.
struct Cameras {
  explicit Cameras(World&) {}
  std::vector<Camera*> list;
};

}  // namespace

Camera* Camera::Main(World& world) {
  // A world without the list yields nullptr. The `main` flag is read on each call, so changing it
  // at run time needs no re-registration.
  if (const Cameras* cameras = world.FindService<Cameras>())
    for (Camera* c : cameras->list)
      if (c->main) return c;
  return nullptr;
}

void Camera::OnEnable() { GetWorld().Service<Cameras>().list.push_back(this); }

// A camera switched off and on again rejoins at the back, so another enabled main camera then goes
// before it.
void Camera::OnDisable() { std::erase(GetWorld().Service<Cameras>().list, this); }

SR_COMPONENT(Camera) {
  type.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClip", &Camera::nearClip)
      .Field("farClip", &Camera::farClip)
      .Field("main", &Camera::main)
      .Field("frameAreaMin", &Camera::frameAreaMin)
      .Field("frameAreaMax", &Camera::frameAreaMax)
      .Field("framePitch", &Camera::framePitch)
      .Field("frameMargin", &Camera::frameMargin)
      .Field("frameFarMargin", &Camera::frameFarMargin)
      .Field("frameAim", &Camera::frameAim)
      .Field("frameUnitsAcross", &Camera::frameUnitsAcross)
      .Field("frameOverviewAt", &Camera::frameOverviewAt)
      .Field(
          "frameOverviewUnits", &Camera::frameOverviewUnits,
          [](float u) { return std::isfinite(u) && u >= 0.0f && u <= 1000.0f; }, "a number from 0 to 1000");
}

}  // namespace sr
