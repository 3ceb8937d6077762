#pragma once
// Input models: the floating on-screen joystick and the keyboard stick.
//
// TouchStick: a finger (or the mouse) going down where no button is places the
// ring under it; dragging moves the knob, clamped to the ring; the axes are
// the knob's offset over the radius, x right and y *up*, in -1..1, zero inside
// the dead zone; lifting the finger resets everything. Only the finger that
// started the stick moves it, so a second finger tapping a button (or doing
// anything else) never disturbs it. Positions are framebuffer pixels, origin
// top-left, y down.
//
// Buttons go first: set `blocked_by` to a hit test over the buttons, and a
// press it claims is ignored (the caller delivers it to the button).
//
//   TouchStick stick({.radius = 150});
//   stick.blocked_by = [&](glm::vec2 p) { return ui.hit(p); };
//   stick.press(touch_id, pos); stick.drag(touch_id, pos); stick.release(touch_id);
//   glm::vec2 axes = combined_axes(stick, keys);

#include <functional>

#include <glm/vec2.hpp>

#include "render/draw_list.h"

namespace sr::render {

struct TouchStickSettings {
  float radius = 150.0f;     // framebuffer pixels from the centre to full tilt
  float dead_zone = 0.1f;    // fraction of the radius that reads as zero
};

class TouchStick {
 public:
  explicit TouchStick(TouchStickSettings settings = {}) : settings_(settings) {}

  // A hit test over whatever takes presses before the stick.
  std::function<bool(glm::vec2)> blocked_by;

  // Returns true when the stick took the press.
  bool press(int pointer, glm::vec2 position);
  void drag(int pointer, glm::vec2 position);
  void release(int pointer);
  // Forgets the finger: a cancelled touch, focus lost, stick switched off.
  void reset();
  void set_enabled(bool enabled);
  void set_radius(float radius) { settings_.radius = radius; }

  bool enabled() const { return enabled_; }
  bool held() const { return held_; }
  glm::vec2 axes() const { return axes_; }
  const TouchStickSettings& settings() const { return settings_; }
  JoystickOverlay overlay() const;

 private:
  TouchStickSettings settings_;
  bool enabled_ = true;
  bool held_ = false;
  int pointer_ = 0;
  glm::vec2 centre_{0.0f};
  glm::vec2 knob_{0.0f};
  glm::vec2 axes_{0.0f};
};

enum class StickKey { Left, Right, Up, Down };

// WASD and the arrow keys as a stick: each direction held gives a full axis,
// diagonals are normalised so they are no faster.
class KeyboardStick {
 public:
  void set(StickKey key, bool down);
  void reset() { held_ = 0; }
  glm::vec2 axes() const;

 private:
  unsigned held_ = 0;
};

// The stick while a finger holds it, the keyboard otherwise.
glm::vec2 combined_axes(const TouchStick& stick, const KeyboardStick& keys);

}  // namespace sr::render
