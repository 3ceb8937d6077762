/*
 * Recomputes the object's rotation from its own and the main camera's positions each frame;
 * without a camera the rotation stays.
 */
#include "customers/look_at_ui.h"

#include "platform/camera.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace sr {

SR_COMPONENT(LookAtUI) { (void)type; }

void LookAtUI::OnFrame() {
  Camera* camera = Camera::Main(GetWorld());
  if (!camera) return;
  Object& self = GetObject();
  self.SetRotation(LookRotation(camera->GetObject().Position() - self.Position(), kUp));
}

}  // namespace sr
