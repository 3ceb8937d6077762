#pragma once
// A capsule around `center`: `height` end to end (caps included) along the
// local axis `direction` (0 = X, 1 = Y, 2 = Z), `radius` thick. The height
// scales with that axis of the lossy scale, the radius with the larger of
// the other two. A height under 2 × radius makes it a sphere.
//
//   auto& c = player.Add<CapsuleCollider>();
//   c.radius = 0.25f; c.height = 1.0f; c.center = {0, 0.5f, 0};
#include "platform/collider.h"

namespace sr {

class CapsuleCollider : public ComponentOf<CapsuleCollider, Collider> {
 public:
  // --- fields the scene sets ---
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;

 protected:
  void MakeShape(const Pose& pose, Shape& out) const override;
  Vec3 ShapeFields() const override { return Vec3(radius, height, static_cast<float>(direction)); }
};

}  // namespace sr
