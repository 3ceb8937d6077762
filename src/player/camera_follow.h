#pragma once
// CameraFollow: keeps the camera at the offset the scene put between it and
// the player, easing its position and its aim towards the player once per
// physics step.
//
// The offset is measured once, at creation. Each physics step the camera
// turns towards the target (normalised interpolation, factor step time x 1.5)
// and covers the fraction `smoothSpeed` (clamped to 0..1) of the distance to
// target + offset; only the target's position matters, never its rotation.
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace sr {

class CameraFollow : public ComponentOf<CameraFollow> {
 public:
  // --- fields the scene sets ---
  Ref<Object> playerTarget;  // the object to follow
  float smoothSpeed = 0.1f;  // fraction of the remaining distance per physics step

  // --- public state ---
  const Vec3& CurrentOffset() const { return _currentOffset; }

 protected:
  void OnCreate() override;
  void OnPhysicsStep() override;

 private:
  void SetCameraOnTarget();

  Ref<Object> _target;
  Vec3 _currentOffset{0.0f};
  bool _lookAt = true;
};

}  // namespace sr
