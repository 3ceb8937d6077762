#pragma once
// Input models: the floating on-screen joystick and the keyboard stick.
//
// TouchStick: a finger (or the mouse) going down where no button is places the
// ring under it; dragging moves the knob within the ring, and a finger that
// goes past the rim pulls the ring after it (the knob stays under the
// finger, on the rim), so turning back answers at once; the axes are the
// knob's offset over the radius, x right and y *up*, in -1..1, zero inside
// the dead zone; lifting the finger resets everything. The host resets it
// when the screen turns or is resized (the finger's place means nothing
// then) and rescales it when only the pixel ratio changes. Only the finger that
// started the stick moves it, so a second finger tapping a button (or doing
// anything else) never disturbs it. Positions are framebuffer pixels, origin
// top-left, y down.
//
// Buttons go first: set `blocked_by` to a hit test over the buttons, and a
// press it claims is ignored (the caller delivers it to the button). A
// caller that gives such a press up (a finger sliding off a button) hands it
// to the stick with Take().
//
//   TouchStick Stick({.radius = 150});
//   stick.blocked_by = [&](glm::vec2 p) { return ui.hit(p); };
//   stick.Press(touch_id, pos); stick.Drag(touch_id, pos); stick.Release(touch_id);
//   glm::vec2 axes = CombinedAxes(stick, keys);

#include <functional>

#include <glm/vec2.hpp>

#include "render/draw_list.h"

namespace sr::render {

struct TouchStickSettings {
  float radius = 150.0f;   // framebuffer pixels from the centre to full tilt
  float dead_zone = 0.1f;  // fraction of the radius that reads as zero
};

class TouchStick {
 public:
  explicit TouchStick(TouchStickSettings settings = {}) : settings_(settings) {}

  // A hit test over whatever takes presses before the stick.
  std::function<bool(glm::vec2)> blocked_by;

  // Returns true when the stick took the press.
  bool Press(int pointer, glm::vec2 position);
  // The same, whatever `blocked_by` says of the position (false only while
  // switched off or held by a finger).
  bool Take(int pointer, glm::vec2 position);
  void Drag(int pointer, glm::vec2 position);
  void Release(int pointer);
  // Forgets the finger: a cancelled touch, focus lost, stick switched off.
  void Reset();
  void SetEnabled(bool enabled);
  void SetRadius(float radius) { settings_.radius = radius; }
  // The same screen drawn at another pixel ratio: positions times `factor`.
  void Rescale(float factor);

  bool Enabled() const { return enabled_; }
  bool Held() const { return held_; }
  int Pointer() const { return pointer_; }  // the finger holding it, while Held
  glm::vec2 Axes() const { return axes_; }
  const TouchStickSettings& Settings() const { return settings_; }
  JoystickOverlay Overlay() const;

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
  void Set(StickKey key, bool down);
  void Reset() { held_ = 0; }
  glm::vec2 Axes() const;

 private:
  unsigned held_ = 0;
};

// The stick while a finger holds it, the keyboard otherwise.
glm::vec2 CombinedAxes(const TouchStick& stick, const KeyboardStick& keys);

}  // namespace sr::render
