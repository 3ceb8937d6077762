#pragma once
// SceneInput: a player's fingers, mouse and keys turned into what the game
// sees — presses on its buttons and the axes of its joystick — and nothing
// else.
//
// Rules:
// - Buttons take presses first: a press on a clickable button (as the last
//   SceneView build drew it) belongs to that button. The button is clicked
//   (Button::Click) when the same pointer is lifted over the same button;
//   lifted elsewhere, or cancelled, it is not.
// - Any other press places the floating stick (see render/touch_stick.h); only
//   that pointer moves it, so other fingers tapping buttons never disturb it.
// - The thumb wins: a finger that slides more than a tap's wobble (a share
//   of the stick's radius) from where it pressed a button gives the button
//   up and drags the stick from that press on, so a panel full of buttons
//   under the thumb never keeps the player from walking.
// - It is the window's and the page's InputFeed (platform/input_feed.h):
//   Feed() hands the axes (the stick while held, else the keys) to the
//   world's main joystick before each frame, as a finger on it would.
//
//   SceneInput input(view);
//   input.Press(id, p); input.Drag(id, p); input.Release(id, p);
//   input.Feed(world, world.Time());
//   world.Frame(dt);
#include <vector>

#include "platform/input_feed.h"
#include "platform/ref.h"
#include "render/scene_view.h"
#include "render/touch_stick.h"

namespace sr {
class World;
}

namespace sr::render {

class SceneInput : public InputFeed {
 public:
  explicit SceneInput(const SceneView& view, TouchStickSettings stick = {});
  SceneInput(const SceneInput&) = delete;
  SceneInput& operator=(const SceneInput&) = delete;

  void Press(int pointer, glm::vec2 position);
  void Drag(int pointer, glm::vec2 position);
  void Release(int pointer, glm::vec2 position);
  // A cancelled touch: no click, the stick lets go if it was this finger.
  void Cancel(int pointer);
  // Focus lost: every finger and key let go.
  void Reset();
  void Key(StickKey key, bool down) { keys_.Set(key, down); }

  // The axes to the world's main joystick (Joystick::Main), if it has one.
  void Feed(World& world, double time) override;

  glm::vec2 Axes() const { return CombinedAxes(stick_, keys_); }
  TouchStick& Stick() { return stick_; }
  const TouchStick& Stick() const { return stick_; }
  // Buttons held down by a pointer right now.
  std::size_t PressedButtons() const { return pressed_.size(); }

 private:
  struct Pressed {
    int pointer;
    Ref<Button> button;
    glm::vec2 at;  // where it pressed
  };
  const SceneView& view_;
  TouchStick stick_;
  KeyboardStick keys_;
  std::vector<Pressed> pressed_;
};

}  // namespace sr::render
