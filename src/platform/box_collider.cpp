/*
 * Turns the box's fields and its object's pose into an oriented box: centre, axes and half
 * extents.
 */
#include "platform/box_collider.h"

#include "platform/registry.h"

namespace sr {

void BoxCollider::MakeShape(const Pose& pose, Shape& out) const {
  out.kind = Shape::Kind::Box;
  out.centre = pose.position + pose.rotation * (pose.scale * center);
  out.axis[0] = pose.rotation * kRight;
  out.axis[1] = pose.rotation * kUp;
  out.axis[2] = pose.rotation * kForward;
  // abs keeps mirrored scales positive: size 2 at scale -3 gives 3.
  out.half = glm::abs(pose.scale * size) * 0.5f;
}

SR_COMPONENT(BoxCollider) { type.Extends<Collider>().Field("size", &BoxCollider::size); }

}  // namespace sr
