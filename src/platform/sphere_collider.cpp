/*
 * Poses the sphere for the physics shape, its centre moved by scale, rotation and position.
 */
#include "platform/sphere_collider.h"

#include <algorithm>

#include "platform/registry.h"

namespace sr {

void SphereCollider::MakeShape(const Pose& pose, Shape& out) const {
  const Vec3 s = glm::abs(pose.scale);
  out.kind = Shape::Kind::Sphere;
  out.centre = pose.position + pose.rotation * (pose.scale * center);
  // Radius 0.5 under scale (1, -2, 3) gives 1.5.
  out.radius = std::abs(radius) * std::max({s.x, s.y, s.z});
}

SR_COMPONENT(SphereCollider) { type.Extends<Collider>().Field("radius", &SphereCollider::radius); }

}  // namespace sr
