#pragma once
// TextLabel: a line of text the renderer draws. Under a Canvas it is a
// screen label, placed by anchor and offset on the reference resolution,
// `size` being its line height in reference pixels; elsewhere it is a world
// label at its object's position, `size` in world units, turned to face the
// camera (faceCamera) or lying in the object's local XY plane.
//
// Rules:
// - Drawn while its object is active in the hierarchy, `enabled` is set and
//   the text is not empty.
// - The game sets `text` (prices "10$", "MAX", orders "0/3", money "1.2K").
//
//   auto& price = station.Add<TextLabel>();
//   price.text = "50$";
//   price.colour = {1, 0.9f, 0.2f, 1};
#include <string>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ui_layout.h"

namespace sr {

class TextLabel : public ComponentOf<TextLabel> {
 public:
  // --- fields the scene sets ---
  std::string text;
  float size = 64.0f;  // line height: reference pixels on a canvas, else world units
  Color colour{1.0f, 1.0f, 1.0f, 1.0f};
  Color outline{0.0f, 0.0f, 0.0f, 0.0f};  // alpha 0: none
  bool enabled = true;
  // On a canvas:
  Anchor anchor = Anchor::Centre;
  Vec2 offset{0.0f};  // reference pixels from the anchor, y up
  int layer = 0;
  // In the world:
  bool faceCamera = true;

  // --- public state ---
  bool OnScreen() const;  // under a Canvas
  bool Visible() const { return enabled && !text.empty() && ActiveInHierarchy(); }
};

}  // namespace sr
