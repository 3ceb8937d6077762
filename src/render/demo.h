#pragma once
// Demo: a small shop corner drawn without the scene (a floor, racks, colour
// boxes with their symbols, a character carrying a stack, a customer, labels,
// a floor pad with a filling ring), with the character walking by the stick.
// The desktop and web programs show it until the scene bridge exists; it is
// also a fixture for looking at the renderer.
//
//   Demo demo;
//   demo.update(1.0f / 60, axes);
//   const DrawList& frame = demo.frame(stick.overlay());

#include "render/draw_list.h"

namespace sr::render {

class Demo {
 public:
  Demo();
  // Moves the character: stick up walks towards +X, right towards -Z, as in
  // the shop's view.
  void update(float seconds, glm::vec2 axes);
  const DrawList& frame(const JoystickOverlay& joystick);

  glm::vec3 player() const { return player_; }

 private:
  void build_static();
  DrawList frame_;
  std::size_t static_shapes_ = 0;
  glm::vec3 player_{0.8f, 0.0f, -0.9f};
  float heading_ = 0.0f;  // degrees about +Y, 0 facing +Z
  float time_ = 0.0f;
  float walk_ = 0.0f;
};

// The six box colours of the shop, with their symbols.
struct BoxStyle {
  Colour colour;
  Symbol symbol;
};
inline constexpr BoxStyle kBoxStyles[6] = {
    {rgb(0x2f7bf5), Symbol::Circle},  {rgb(0xf0413c), Symbol::Triangle},
    {rgb(0x2fc45a), Symbol::Square},  {rgb(0xffc72c), Symbol::Star},
    {rgb(0x9b51e0), Symbol::Diamond}, {rgb(0xff8a1f), Symbol::Cross},
};

}  // namespace sr::render
