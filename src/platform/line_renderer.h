#pragma once
// LineRenderer: a straight band through a few world points (two for the
// pointer from the player to a tutorial target), `width` world units wide.
// It faces the camera (alignment View) or lies flat on the floor beneath
// the points (Floor, drawn under the characters that stand on it). It is
// solid, or a row of dashes or chevrons (pointing from each point to the
// next) repeating every `patternLength` units and moving along at
// `scrollSpeed` units per second.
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
#include "platform/registry.h"

namespace sr {

enum class LineAlignment { View, Floor };
enum class LinePattern { Solid, Dashes, Chevrons };

template <>
struct EnumNames<LineAlignment> {
  static constexpr std::pair<const char*, LineAlignment> values[] = {{"View", LineAlignment::View},
                                                                     {"Floor", LineAlignment::Floor}};
};
template <>
struct EnumNames<LinePattern> {
  static constexpr std::pair<const char*, LinePattern> values[] = {
      {"Solid", LinePattern::Solid}, {"Dashes", LinePattern::Dashes}, {"Chevrons", LinePattern::Chevrons}};
};

class LineRenderer : public ComponentOf<LineRenderer> {
 public:
  // --- fields the scene sets ---
  std::vector<Vec3> positions{Vec3(0.0f), Vec3(0.0f)};  // world space
  float width = 0.1f;
  Color colour{1.0f, 1.0f, 1.0f, 1.0f};
  bool enabled = true;
  LineAlignment alignment = LineAlignment::View;
  LinePattern pattern = LinePattern::Solid;
  float patternLength = 0.5f;  // one dash or chevron and its gap, world units
  float scrollSpeed = 0.0f;    // world units per second, from each point towards the next

  // --- public state ---
  int PositionCount() const { return static_cast<int>(positions.size()); }
  Vec3 GetPosition(int index) const;
  bool Visible() const { return enabled && PositionCount() >= 2 && ActiveInHierarchy(); }

  // --- operations ---
  void SetPositionCount(int count);
  void SetPosition(int index, const Vec3& point);
};

}  // namespace sr
