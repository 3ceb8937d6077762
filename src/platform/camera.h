#pragma once
// Camera: where the scene is seen from, its object's world pose (looking
// along its forward, +Z of the object), with a vertical field of view.
//
// Rules:
// - Camera::Main(world) is the first enabled camera marked `main`, in
//   enabling order, or nullptr: the one the renderer draws from and world
//   labels face.
//
//   Camera* cam = Camera::Main(world);
//   Vec3 eye = cam->GetObject().Position();
#include "platform/component.h"

namespace sr {

class World;

class Camera : public ComponentOf<Camera> {
 public:
  // --- fields the scene sets ---
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 100.0f;
  bool main = true;

  static Camera* Main(World& world);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace sr
