/*
 * Turns the capsule's fields and its object's pose into a centre, a radius and a half segment.
 */
#include "platform/capsule_collider.h"

#include <algorithm>

#include "platform/registry.h"

namespace sr {

void CapsuleCollider::MakeShape(const Pose& pose, Shape& out) const {
  const Vec3 s = glm::abs(pose.scale);
  // Keeps the index within the vector: direction 5 counts as 2.
  const int d = std::clamp(direction, 0, 2);
  const float across = std::max(s[(d + 1) % 3], s[(d + 2) % 3]);
  Vec3 along(0.0f);
  along[d] = 1.0f;
  out.kind = Shape::Kind::Capsule;
  out.centre = pose.position + pose.rotation * (pose.scale * center);
  out.radius = std::abs(radius) * across;
  // At scale 1, height 2 and radius 0.5 leave 0.5; height 0.8 would give -0.1, so 0.
  const float halfSegment = std::max(0.0f, std::abs(height) * s[d] * 0.5f - out.radius);
  out.segment = pose.rotation * along * halfSegment;
}

SR_COMPONENT(CapsuleCollider) {
  type.Extends<Collider>()
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
}

}  // namespace sr
