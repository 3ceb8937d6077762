#pragma once
// Camera: where the scene is seen from, its object's world pose (looking
// along its forward, +Z of the object), with a vertical field of view.
//
// Rules:
// - Camera::Main(world) is the first enabled camera marked `main`, in
//   enabling order, or nullptr: the one the renderer draws from and world
//   labels face.
// - Framing (for the presentation only; the game never reads it): with a
//   non-empty frame area the drawn view is framed for the screen's shape
//   around the point the camera follows, square to the area and inside it
//   (render/view_framing.h); an empty area draws the camera as it stands.
//
//   Camera* cam = Camera::Main(world);
//   Vec3 eye = cam->GetObject().Position();
#include "platform/component.h"
#include "platform/math.h"

namespace sr {

class World;

class Camera : public ComponentOf<Camera> {
 public:
  // --- fields the scene sets ---
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 100.0f;
  bool main = true;
  // Framing:
  Vec2 frameAreaMin{0.0f};  // world (x, z) of the ground the view keeps to
  Vec2 frameAreaMax{0.0f};
  float framePitch = 55.0f;     // degrees below the horizon
  float frameMargin = 0.1f;     // units allowed outside the area on each side
  float frameFarMargin = 0.8f;  // the same beyond the far side (up the screen)
  Vec2 frameAim{0.5f, 0.6f};  // where the followed point sits, fractions of the safe screen (x right, y down)
  float frameUnitsAcross = 5.2f;  // world units across a 390 CSS px wide phone at the followed point
  // The first view, until the player first moves: centred on this ground
  // point (world x, z), this many units across (0: the usual view).
  Vec2 frameOverviewAt{0.0f};
  float frameOverviewUnits = 0.0f;

  static Camera* Main(World& world);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace sr
