/*
 * Measures where a frame's labels fall in framebuffer pixels, without drawing. Both kinds of label
 * go through LayoutText for their size in line heights; screen labels are then placed on the
 * scaled canvas, while world labels have their card corners projected through the camera. The
 * result holds screen labels first, then world labels, each in list order.
 */
#include "render/label_boxes.h"

#include <algorithm>
#include <optional>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "render/camera.h"
#include "render/font.h"

namespace sr::render {

std::vector<LabelBox> LabelBoxes(const DrawList& frame, glm::vec2 screen) {
  std::vector<LabelBox> boxes;
  TextLayout layout;
  const PixelRect safe = SafeRect(screen, frame.safe);
  const float scale = CanvasScale(frame.canvas, safe.Size());
  for (const ScreenLabel& label : frame.screen_labels) {
    // The alignment moves only the quads; the size used below is the same for any anchor.
    LayoutText(DefaultFont(), label.text, AnchorFraction(label.anchor).x, layout);
    boxes.push_back(
        {.text = label.text,
         .on_screen = true,
         .rect = PlaceRect(frame.canvas, safe, label.anchor, label.offset, layout.size * label.size),
         .line_height = label.size * scale});
  }
  const glm::quat camera = glm::normalize(frame.camera.rotation);
  for (const WorldLabel& label : frame.world_labels) {
    LabelBox box{.text = label.text, .face_camera = label.face_camera};
    LayoutText(DefaultFont(), label.text, 0.5f, layout);
    const glm::quat r = label.face_camera ? camera : glm::normalize(label.rotation);
    // Half the card's width: a 0.4 label laid out 3 lines wide reaches 0.6 units to each side of
    // its position.
    const glm::vec3 right = r * glm::vec3(label.size * layout.size.x * 0.5f, 0, 0);
    const glm::vec3 up = r * glm::vec3(0, label.size * layout.size.y * 0.5f, 0);
    bool seen = true;
    // Starts inside out, so the first projected corner sets both bounds.
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (const glm::vec3& corner : {label.position - right - up, label.position + right - up,
                                    label.position - right + up, label.position + right + up}) {
      const std::optional<glm::vec2> p = WorldToScreen(frame.camera, screen, corner);
      if (!p) {
        // One corner that cannot be projected rules out the whole rectangle, as bounds from the
        // others would mislead.
        seen = false;
        break;
      }
      lo = glm::min(lo, *p);
      hi = glm::max(hi, *p);
    }
    // Half of one line, however many the text has. Projecting both ends gives the line's length on
    // screen even when the card is tilted, where the rectangle's height would differ.
    const glm::vec3 line = r * glm::vec3(0, label.size * 0.5f, 0);
    const auto top = WorldToScreen(frame.camera, screen, label.position + line);
    const auto bottom = WorldToScreen(frame.camera, screen, label.position - line);
    if (seen && top && bottom) {
      box.rect = {lo, hi};
      box.line_height = glm::length(*top - *bottom);
    }
    // Added even when not seen, with its default rectangle and zero line height, so no label drops
    // out of the result.
    boxes.push_back(box);
  }
  return boxes;
}

}  // namespace sr::render
