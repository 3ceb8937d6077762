/*
 * Bounds-checked access to the points of a line, and the registration that exposes its fields by
 * name. The length of the positions vector is the point count, so both accessors test an index
 * against it: a bad read gives the zero vector, a bad write changes nothing.
 */
#include "platform/line_renderer.h"

#include <algorithm>
#include <string>

#include "platform/registry.h"
#include "platform/world.h"

namespace sr {

Vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= PositionCount()) return Vec3(0.0f);
  return positions[static_cast<size_t>(index)];
}

void LineRenderer::SetPositionCount(int count) {
  // A negative count becomes 0 before the cast, which would otherwise make it a huge size. Growing
  // keeps the old points and appends zeros.
  positions.resize(static_cast<size_t>(std::max(0, count)), Vec3(0.0f));
}

void LineRenderer::SetPosition(int index, const Vec3& point) {
  if (index < 0 || index >= PositionCount()) {
    GetWorld().GetLog().Error(GetObject().Path() + ": LineRenderer has no position " + std::to_string(index));
    return;
  }
  positions[static_cast<size_t>(index)] = point;
}

SR_COMPONENT(LineRenderer) {
  type.Field("positions", &LineRenderer::positions)
      .Field("width", &LineRenderer::width)
      .Field("colour", &LineRenderer::colour)
      .Field("enabled", &LineRenderer::enabled)
      .Field("alignment", &LineRenderer::alignment)
      .Field("pattern", &LineRenderer::pattern)
      .Field("patternLength", &LineRenderer::patternLength)
      .Field("scrollSpeed", &LineRenderer::scrollSpeed);
}

}  // namespace sr
