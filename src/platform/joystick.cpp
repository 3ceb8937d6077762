/*
 * Holds a stick's two axes and, as a service of the world, the list of its enabled joysticks.
 * OnEnable appends and OnDisable removes, so Main gives the one enabled longest, and the next in
 * line when that goes.
 */
#include "platform/joystick.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/registry.h"
#include "platform/world.h"

namespace sr {

namespace {

// The enabled joysticks of a world, in enabling order.
struct Joysticks {
  explicit Joysticks(World&) {}
  std::vector<Joystick*> list;
};

// std::clamp would let a NaN through; infinities read 0 as well, not 1.
float Clamped(float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; }

}  // namespace

float Joystick::Axis(const char* name) const {
  if (std::strcmp(name, "Horizontal") == 0) return Horizontal();
  if (std::strcmp(name, "Vertical") == 0) return Vertical();
  return 0.0f;
}

void Joystick::SetAxes(float horizontal, float vertical) {
  if (!Live()) {
    // Clears as well as ignores, so an axis value from before does not reappear when the stick is
    // live again.
    Reset();
    return;
  }
  horizontal_ = Clamped(horizontal);
  vertical_ = Clamped(vertical);
}

void Joystick::Reset() { horizontal_ = vertical_ = 0.0f; }

void Joystick::SetInteractable(bool on) {
  interactable = on;
  if (!on) Reset();
}

Joystick* Joystick::Main(World& world) {
  const Joysticks* j = world.FindService<Joysticks>();
  return j && !j->list.empty() ? j->list.front() : nullptr;
}

void Joystick::OnEnable() { GetWorld().Service<Joysticks>().list.push_back(this); }

void Joystick::OnDisable() {
  Reset();
  std::erase(GetWorld().Service<Joysticks>().list, this);
}

SR_COMPONENT(Joystick) {
  type.Field("interactable", &Joystick::interactable)
      .State("Horizontal", [](const Joystick& j) { return j.Horizontal(); })
      .State("Vertical", [](const Joystick& j) { return j.Vertical(); });
}

}  // namespace sr
