/*
 * Turns sizes and offsets written in reference pixels into framebuffer rectangles. CanvasScale
 * gives the one factor that PlaceRect, MoveTo and MovedOffset share, so all three must get the
 * same canvas and area to agree. Nothing is kept between calls. Offsets count y upwards while
 * rectangles count it downwards, so y changes sign on the way in and out.
 */
#include "render/screen_layout.h"

#include <algorithm>
#include <cmath>

namespace sr::render {

float CanvasScale(const CanvasScaling& canvas, glm::vec2 screen) {
  if (canvas.reference.x <= 0.0f || canvas.reference.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) {
    return 1.0f;
  }
  // Blending logarithms weighs the two ratios as factors: at half the reference width, full height
  // and match 0.5, the result is 2^-0.5, about 0.71.
  const float by_width = std::log2(screen.x / canvas.reference.x);
  const float by_height = std::log2(screen.y / canvas.reference.y);
  const float match = std::clamp(canvas.match, 0.0f, 1.0f);
  return std::exp2(by_width + (by_height - by_width) * match);
}

glm::vec2 AnchorFraction(ScreenAnchor anchor) {
  const int index = static_cast<int>(anchor);
  return {static_cast<float>(index % 3) * 0.5f, static_cast<float>(index / 3) * 0.5f};
}

PixelRect SafeRect(glm::vec2 screen, const SafeInsets& insets) {
  const auto inset = [](float v) { return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f; };
  PixelRect r{{inset(insets.left), inset(insets.top)},
              {screen.x - inset(insets.right), screen.y - inset(insets.bottom)}};
  // Insets that meet or cross leave a one-pixel strip midway: on a width of 100 with insets 80 and
  // 60, the edges 80 and 40 become 59.5 and 60.5.
  for (int axis = 0; axis < 2; ++axis) {
    if (r.max[axis] - r.min[axis] >= 1.0f) continue;
    const float middle = std::clamp((r.min[axis] + r.max[axis]) * 0.5f, 0.5f,
                                    std::max(screen[axis] - 0.5f, 0.5f));
    r.min[axis] = middle - 0.5f;
    r.max[axis] = middle + 0.5f;
  }
  return r;
}

PixelRect PlaceRect(const CanvasScaling& canvas, const PixelRect& area, ScreenAnchor anchor, glm::vec2 offset,
                    glm::vec2 size) {
  const float scale = CanvasScale(canvas, area.Size());
  const glm::vec2 fraction = AnchorFraction(anchor);
  const glm::vec2 pixel_size = size * scale;
  const glm::vec2 at = area.min + fraction * area.Size() + glm::vec2(offset.x, -offset.y) * scale;
  // The same fraction picks the point on the area and on the item, so a right-anchored item ends
  // at its offset point and a centred one straddles it.
  const glm::vec2 min = at - fraction * pixel_size;
  return {min, min + pixel_size};
}

PixelRect PlaceRect(const CanvasScaling& canvas, glm::vec2 screen, ScreenAnchor anchor, glm::vec2 offset,
                    glm::vec2 size) {
  return PlaceRect(canvas, PixelRect{{0.0f, 0.0f}, screen}, anchor, offset, size);
}

ScreenMove MoveTo(const CanvasScaling& canvas, const PixelRect& area, const PixelRect& box,
                  ScreenAnchor anchor, glm::vec2 offset, float scale) {
  const float s = CanvasScale(canvas, area.Size());
  // Divided by s because PlaceRect multiplies by it again.
  const PixelRect target = PlaceRect(canvas, area, anchor, offset, box.Size() / s * scale);
  return {.from = box.min, .to = target.min, .scale = scale};
}

glm::vec2 MovedOffset(const CanvasScaling& canvas, const PixelRect& area, ScreenAnchor anchor,
                      glm::vec2 offset, const ScreenMove& move) {
  const float s = CanvasScale(canvas, area.Size());
  const glm::vec2 point = area.min + AnchorFraction(anchor) * area.Size();
  const glm::vec2 pivot = point + glm::vec2(offset.x, -offset.y) * s;
  const glm::vec2 moved = move.Apply(pivot) - point;
  // Undoes PlaceRect's step from offset to point, y flip included.
  return glm::vec2(moved.x, -moved.y) / s;
}

PixelRect FitWindow(const PixelRect& work_area, float aspect, float height_share) {
  const glm::vec2 area = glm::max(work_area.Size(), glm::vec2(1.0f));
  const float a = std::isfinite(aspect) && aspect > 0.0f ? aspect : 1.0f;
  const float share = std::isfinite(height_share) ? std::clamp(height_share, 0.0f, 1.0f) : 1.0f;
  float height = std::min(area.y * share, area.x / a);
  // Width follows the height before rounding, so flooring doesn't skew it twice.
  const float width = std::max(std::floor(height * a), 1.0f);
  height = std::max(std::floor(height), 1.0f);
  const glm::vec2 min = glm::floor(work_area.min + (area - glm::vec2(width, height)) * 0.5f);
  return {min, min + glm::vec2(width, height)};
}

}  // namespace sr::render
