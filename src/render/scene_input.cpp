#include "render/scene_input.h"

#include <algorithm>

#include "platform/button.h"
#include "platform/joystick.h"
#include "platform/world.h"

namespace sr::render {

SceneInput::SceneInput(const SceneView& view, TouchStickSettings stick) : view_(view), stick_(stick) {
  stick_.blocked_by = [this](glm::vec2 p) { return view_.button_at(p) != nullptr; };
}

void SceneInput::press(int pointer, glm::vec2 position) {
  cancel(pointer);  // a pointer id reused without its release
  if (Button* button = view_.button_at(position)) {
    pressed_.push_back({pointer, button});
    return;
  }
  stick_.press(pointer, position);
}

void SceneInput::drag(int pointer, glm::vec2 position) { stick_.drag(pointer, position); }

void SceneInput::release(int pointer, glm::vec2 position) {
  stick_.release(pointer);
  const auto it = std::find_if(pressed_.begin(), pressed_.end(),
                               [&](const Pressed& p) { return p.pointer == pointer; });
  if (it == pressed_.end()) return;
  Button* button = it->button.Get();
  pressed_.erase(it);
  if (button && view_.button_at(position) == button) button->Click();
}

void SceneInput::cancel(int pointer) {
  stick_.release(pointer);
  std::erase_if(pressed_, [&](const Pressed& p) { return p.pointer == pointer; });
}

void SceneInput::reset() {
  stick_.reset();
  keys_.reset();
  pressed_.clear();
}

void SceneInput::Feed(World& world, double /*time*/) {
  if (sr::Joystick* joystick = sr::Joystick::Main(world)) {
    const glm::vec2 a = axes();
    joystick->SetAxes(a.x, a.y);
  }
}

}  // namespace sr::render
