#pragma once
// A sphere of `radius` around `center`; scaled by the largest axis of the
// object's lossy scale.
//
//   obj.Add<SphereCollider>().radius = 0.3f;
#include "platform/collider.h"

namespace sr {

class SphereCollider : public ComponentOf<SphereCollider, Collider> {
 public:
  // --- fields the scene sets ---
  float radius = 0.5f;

 protected:
  void MakeShape(const Pose& pose, Shape& out) const override;
  Vec3 ShapeFields() const override { return Vec3(radius, 0.0f, 0.0f); }
};

}  // namespace sr
