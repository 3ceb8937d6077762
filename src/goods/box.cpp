/*
 * Gives a box a colour name and shows it by activating the children that bear that name.
 */
#include "goods/box.h"

#include "platform/registry.h"
#include "platform/world.h"

namespace sr {

SR_COMPONENT(Box) {
  type.State("RigidBody", &Box::RigidBody)
      .State("ColorBox", &Box::ColorBox)
      .State("Robot", &Box::Robot)
      .State("Player", &Box::Player)
      .State("IsTake", &Box::IsTake)
      .Operation("ActivakeKinematic", &Box::ActivakeKinematic);
}

void Box::OnStart() { RigidBody = Get<sr::RigidBody>(); }

void Box::CheckColor(const std::vector<std::string>& colors) {
  if (colors.empty()) {
    ChangeColor("BLUE");
    return;
  }
  const int i = GetWorld().GetRandom().Range(0, static_cast<int>(colors.size()));
  ChangeColor(colors[static_cast<size_t>(i)]);
}

void Box::ChangeColor(const std::string& nameColor) {
  // Each child is switched on or off, so a name that matches none hides them all, yet ColorBox
  // still takes it.
  for (Object* child : GetObject().Children()) child->SetActive(child->Name() == nameColor);
  ColorBox = nameColor;
}

void Box::ActivakeKinematic() {
  // Looks the body up itself in case OnStart has not run yet; without one the call does nothing.
  if (!RigidBody) RigidBody = Get<sr::RigidBody>();
  if (RigidBody) RigidBody->isKinematic = true;
}

}  // namespace sr
