/*
 * Records where the camera stands relative to its target, then closes part of the gap on each
 * physics step. With smoothSpeed 0.1 and a still target, a gap of 10 units becomes 9, then 8.1.
 */
#include "player/camera_follow.h"

#include <algorithm>

#include "platform/registry.h"

namespace sr {

SR_COMPONENT(CameraFollow) {
  type.Field("playerTarget", &CameraFollow::playerTarget)
      .Field("smoothSpeed", &CameraFollow::smoothSpeed)
      .State("_currentOffset", [](const CameraFollow& c) { return c.CurrentOffset(); });
}

void CameraFollow::OnCreate() {
  // Copied once, so changing playerTarget after creation does not redirect the camera.
  _target = playerTarget;
  if (!_target) return;
  _currentOffset = GetObject().Position() - _target->Position();
  SetCameraOnTarget();
}

void CameraFollow::SetCameraOnTarget() {
  if (!_target) return;
  GetObject().SetPosition(_target->Position() + _currentOffset);
}

void CameraFollow::OnPhysicsStep() {
  if (!_target) return;
  Object& self = GetObject();
  const Vec3 targetPosition = _target->Position();
  if (_lookAt) {
    // Aims from the position before this step's move.
    const Quat look = LookRotation(targetPosition - self.Position(), kUp);
    self.SetRotation(Nlerp(self.Rotation(), look, FixedDt() * 1.5f));
  }
  const Vec3 desired = targetPosition + _currentOffset;
  const float t = std::clamp(smoothSpeed, 0.0f, 1.0f);
  const Vec3 p = self.Position();
  self.SetPosition(p + (desired - p) * t);
}

}  // namespace sr
