#pragma once
// A solid or trigger box: `size` (full extents, local axes) around `center`,
// oriented with its object (any rotation). Both may change at run time, e.g.
// a rack's collider grows with its level; contacts and trigger pairs follow
// from the next fixed step.
//
//   auto& c = rack.Add<BoxCollider>();
//   c.size = {1.2f, 0.9f, 0.5f};
//   c.center = {0.0f, 0.45f, 0.0f};
#include "platform/collider.h"

namespace sr {

class BoxCollider : public ComponentOf<BoxCollider, Collider> {
 public:
  // --- fields the scene sets ---
  Vec3 size{1.0f};

 protected:
  void MakeShape(const Pose& pose, Shape& out) const override;
  Vec3 ShapeFields() const override { return size; }
};

}  // namespace sr
