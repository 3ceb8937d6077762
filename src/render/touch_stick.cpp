/*
 * Turns pointer and key events into axes no longer than one. Press or Take binds one pointer and
 * sets the ring's centre; Drag derives knob and axes from that centre until Release or Reset lets
 * go. CombinedAxes picks one source, so the two are never added.
 */
#include "render/touch_stick.h"

#include <glm/geometric.hpp>

namespace sr::render {

bool TouchStick::Press(int pointer, glm::vec2 position) {
  if (blocked_by && blocked_by(position)) return false;
  return Take(pointer, position);
}

bool TouchStick::Take(int pointer, glm::vec2 position) {
  if (!enabled_ || held_) return false;
  held_ = true;
  pointer_ = pointer;
  centre_ = knob_ = position;
  axes_ = {0.0f, 0.0f};
  return true;
}

void TouchStick::Drag(int pointer, glm::vec2 position) {
  if (!held_ || pointer != pointer_) return;
  // A radius of zero or less would break the division below, so 1 stands in.
  const float radius = settings_.radius > 0.0f ? settings_.radius : 1.0f;
  glm::vec2 offset = (position - centre_) / radius;
  const float length = glm::length(offset);
  if (length > 1.0f) {
    // Past the rim: the ring follows, the finger stays on its rim.
    offset /= length;
    // With radius 150 and the finger 300 right of the centre, the centre moves 150 right and the
    // axes read (1, 0).
    centre_ = position - offset * radius;
  }
  knob_ = centre_ + offset * radius;
  axes_ = length < settings_.dead_zone ? glm::vec2(0.0f) : glm::vec2(offset.x, -offset.y);
}

void TouchStick::Release(int pointer) {
  if (held_ && pointer == pointer_) Reset();
}

void TouchStick::Reset() {
  held_ = false;
  axes_ = {0.0f, 0.0f};
  knob_ = centre_;
}

void TouchStick::Rescale(float factor) {
  if (!(factor > 0.0f)) return;
  centre_ *= factor;
  knob_ *= factor;
}

void TouchStick::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled) Reset();
}

JoystickOverlay TouchStick::Overlay() const {
  return {.visible = held_, .centre = centre_, .knob = knob_, .radius = settings_.radius};
}

void KeyboardStick::Set(StickKey key, bool down) {
  const unsigned bit = 1u << static_cast<unsigned>(key);
  held_ = down ? (held_ | bit) : (held_ & ~bit);
}

glm::vec2 KeyboardStick::Axes() const {
  auto is = [&](StickKey key) { return (held_ >> static_cast<unsigned>(key)) & 1u ? 1.0f : 0.0f; };
  glm::vec2 axes{is(StickKey::Right) - is(StickKey::Left), is(StickKey::Up) - is(StickKey::Down)};
  const float length = glm::length(axes);
  // Right and Up give (1, 1), length 1.41, scaled to 0.71 each; opposite keys cancel to zero,
  // which is never divided.
  return length > 1.0f ? axes / length : axes;
}

glm::vec2 CombinedAxes(const TouchStick& stick, const KeyboardStick& keys) {
  return stick.Held() ? stick.Axes() : keys.Axes();
}

}  // namespace sr::render
