/*
 * Gives each pointer either to the button under its press or to the floating stick, and passes the
 * resulting axes to the main joystick. A pointer listed in pressed_ belongs to its button until it
 * is lifted, cancelled or slides too far, when the stick may take it over. Button hits come from
 * the view's last Build(), so a new layout counts here only after the next one.
 */
#include "render/scene_input.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/button.h"
#include "platform/joystick.h"
#include "platform/world.h"

namespace sr::render {
namespace {

// How far a finger may wobble on a button, as a share of the stick's radius,
// and still tap it.
constexpr float kTapSlop = 0.3f;

}  // namespace

SceneInput::SceneInput(const SceneView& view, TouchStickSettings stick) : view_(view), stick_(stick) {
  // The lambda keeps this, which holds because a SceneInput cannot be copied.
  stick_.blocked_by = [this](glm::vec2 p) { return view_.ButtonAt(p) != nullptr; };
}

void SceneInput::Press(int pointer, glm::vec2 position) {
  Cancel(pointer);  // a pointer id reused without its release
  if (Button* button = view_.ButtonAt(position)) {
    pressed_.push_back({pointer, button, position});
    return;
  }
  stick_.Press(pointer, position);
}

void SceneInput::Drag(int pointer, glm::vec2 position) {
  const auto it = std::find_if(pressed_.begin(), pressed_.end(),
                               [&](const Pressed& p) { return p.pointer == pointer; });
  if (it != pressed_.end()) {
    // With a radius of 60, a slip of up to 18 is still a tap.
    if (glm::distance(position, it->at) <= kTapSlop * stick_.Settings().radius) return;
    // Copied first, since the erase invalidates it.
    const glm::vec2 from = it->at;
    pressed_.erase(it);
    if (!stick_.Take(pointer, from)) return;
  }
  stick_.Drag(pointer, position);
}

void SceneInput::Release(int pointer, glm::vec2 position) {
  stick_.Release(pointer);
  const auto it = std::find_if(pressed_.begin(), pressed_.end(),
                               [&](const Pressed& p) { return p.pointer == pointer; });
  if (it == pressed_.end()) return;
  // Taken out before the erase; the click comes last, so a handler calling back in finds the entry
  // gone.
  Button* button = it->button.Get();
  pressed_.erase(it);
  if (button && view_.ButtonAt(position) == button) button->Click();
}

void SceneInput::Cancel(int pointer) {
  stick_.Release(pointer);
  std::erase_if(pressed_, [&](const Pressed& p) { return p.pointer == pointer; });
}

void SceneInput::Reset() {
  stick_.Reset();
  keys_.Reset();
  pressed_.clear();
}

void SceneInput::Feed(World& world, double /*time*/) {
  if (sr::Joystick* joystick = sr::Joystick::Main(world)) {
    const glm::vec2 a = Axes();
    joystick->SetAxes(a.x, a.y);
  }
}

}  // namespace sr::render
