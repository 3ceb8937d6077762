#include "render/touch_stick.h"

#include <glm/geometric.hpp>

namespace sr::render {

bool TouchStick::press(int pointer, glm::vec2 position) {
  if (!enabled_ || held_) return false;
  if (blocked_by && blocked_by(position)) return false;
  held_ = true;
  pointer_ = pointer;
  centre_ = knob_ = position;
  axes_ = {0.0f, 0.0f};
  return true;
}

void TouchStick::drag(int pointer, glm::vec2 position) {
  if (!held_ || pointer != pointer_) return;
  const float radius = settings_.radius > 0.0f ? settings_.radius : 1.0f;
  glm::vec2 offset = (position - centre_) / radius;
  const float length = glm::length(offset);
  if (length > 1.0f) offset /= length;
  knob_ = centre_ + offset * radius;
  axes_ = length < settings_.dead_zone ? glm::vec2(0.0f) : glm::vec2(offset.x, -offset.y);
}

void TouchStick::release(int pointer) {
  if (held_ && pointer == pointer_) reset();
}

void TouchStick::reset() {
  held_ = false;
  axes_ = {0.0f, 0.0f};
  knob_ = centre_;
}

void TouchStick::set_enabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled) reset();
}

JoystickOverlay TouchStick::overlay() const {
  return {.visible = held_, .centre = centre_, .knob = knob_, .radius = settings_.radius};
}

void KeyboardStick::set(StickKey key, bool down) {
  const unsigned bit = 1u << static_cast<unsigned>(key);
  held_ = down ? (held_ | bit) : (held_ & ~bit);
}

glm::vec2 KeyboardStick::axes() const {
  auto is = [&](StickKey key) { return (held_ >> static_cast<unsigned>(key)) & 1u ? 1.0f : 0.0f; };
  glm::vec2 axes{is(StickKey::Right) - is(StickKey::Left), is(StickKey::Up) - is(StickKey::Down)};
  const float length = glm::length(axes);
  return length > 1.0f ? axes / length : axes;
}

glm::vec2 combined_axes(const TouchStick& stick, const KeyboardStick& keys) {
  return stick.held() ? stick.axes() : keys.axes();
}

}  // namespace sr::render
