#include "render/screen_layout.h"

#include <algorithm>
#include <cmath>

namespace sr::render {

float CanvasScale(const CanvasScaling& canvas, glm::vec2 screen) {
  if (canvas.reference.x <= 0.0f || canvas.reference.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) {
    return 1.0f;
  }
  const float by_width = std::log2(screen.x / canvas.reference.x);
  const float by_height = std::log2(screen.y / canvas.reference.y);
  const float match = std::clamp(canvas.match, 0.0f, 1.0f);
  return std::exp2(by_width + (by_height - by_width) * match);
}

glm::vec2 AnchorFraction(ScreenAnchor anchor) {
  const int index = static_cast<int>(anchor);
  return {static_cast<float>(index % 3) * 0.5f, static_cast<float>(index / 3) * 0.5f};
}

PixelRect PlaceRect(const CanvasScaling& canvas, glm::vec2 screen, ScreenAnchor anchor, glm::vec2 offset,
                    glm::vec2 size) {
  const float scale = CanvasScale(canvas, screen);
  const glm::vec2 fraction = AnchorFraction(anchor);
  const glm::vec2 pixel_size = size * scale;
  const glm::vec2 at = fraction * screen + glm::vec2(offset.x, -offset.y) * scale;
  const glm::vec2 min = at - fraction * pixel_size;
  return {min, min + pixel_size};
}

}  // namespace sr::render
