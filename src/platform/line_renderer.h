#pragma once
// LineRenderer: a straight band through a few world points (two for the
// pointer from the player to a tutorial target), `width` world units wide,
// turned towards the camera by the renderer.
//
// Rules:
// - Drawn while its object is active in the hierarchy, `enabled` is set and
//   positionCount is at least 2.
// - SetPosition outside 0..positionCount-1 is ignored (and logged).
//
//   line.SetPosition(0, player.Position());
//   line.SetPosition(1, target.Position());
#include <vector>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/math.h"

namespace sr {

class LineRenderer : public ComponentOf<LineRenderer> {
 public:
  // --- fields the scene sets ---
  std::vector<Vec3> positions{Vec3(0.0f), Vec3(0.0f)};  // world space
  float width = 0.1f;
  Color colour{1.0f, 1.0f, 1.0f, 1.0f};
  bool enabled = true;

  // --- public state ---
  int PositionCount() const { return static_cast<int>(positions.size()); }
  Vec3 GetPosition(int index) const;
  bool Visible() const { return enabled && PositionCount() >= 2 && ActiveInHierarchy(); }

  // --- operations ---
  void SetPositionCount(int count);
  void SetPosition(int index, const Vec3& point);
};

}  // namespace sr
