#pragma once
// LabelBoxes: where each label of a draw list lands on the screen, as the
// renderer lays it out: screen labels inside the safe rectangle, world
// labels projected by the list's camera (the box of the card's corners).
// For checks of a frame without reading pixels (text big enough, inside the
// safe area) and for reports.
//
//   for (const LabelBox& b : LabelBoxes(frame, {780, 1688}))
//     if (b.rect.Size().y < 28) ...;  // under 14 CSS px at a pixel ratio of 2
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "render/draw_list.h"
#include "render/screen_layout.h"

namespace sr::render {

struct LabelBox {
  std::string text;
  bool on_screen = false;    // a screen label (else a world one)
  bool face_camera = true;   // world labels: turned to the camera (else lying in its plane)
  PixelRect rect;            // framebuffer pixels; a world label behind the camera has an empty one
  float line_height = 0.0f;  // framebuffer pixels: one line of the label at its centre
};

std::vector<LabelBox> LabelBoxes(const DrawList& frame, glm::vec2 screen);

}  // namespace sr::render
