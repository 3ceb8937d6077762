#pragma once
// Canvas: marks the root of a screen-space interface. Labels and images in
// its subtree are drawn on the screen (placed by their anchor and offset on
// the reference resolution); elsewhere they are world items at their
// object's position.
//
// Showing and hiding a group (a panel, a tutorial arrow) is switching its
// object on and off: a switched-off object hides everything under it.
//
//   Object& hud = world.CreateObject("HUD");
//   hud.Add<Canvas>();
//   Object& money = world.CreateObject("Money", &hud);
//   money.Add<TextLabel>().text = "10$";       // a screen label
#include "platform/component.h"
#include "platform/math.h"

namespace sr {

class Canvas : public ComponentOf<Canvas> {
 public:
  // --- fields the scene sets ---
  Vec2 referenceResolution{1080.0f, 1920.0f};
  // 0 scales with the screen width, 1 with its height, between blends them.
  float match = 0.5f;
  int sortOrder = 0;  // higher canvases are drawn over lower ones

  // The canvas of `object`: on it or its nearest ancestor that has one.
  static Canvas* Of(const Object& object);
};

}  // namespace sr
