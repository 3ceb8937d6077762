#pragma once
// TutorialHint: why the running tutorial step cannot go on, on a line of
// its own under the tutorial's banner. The banner and the step stay as they
// are; this only reads them.
//
// - A step that asks to take boxes (from the warehouse or from a rack) while
//   the player's stack is full: "Your stack is full: serve a customer first".
// - A step that asks to take boxes from the warehouse while no rack has room
//   for another box (the stack's per-colour table says none for any
//   colour): "The racks are full: serve a customer first".
//
// The line sits under the banner where the banner is drawn (its wide place
// included), so anything that moves the banner moves it too; on a screen
// wider than tall, where the interface is one line high, it sits beside the
// banner in that line instead.
//
//   TutorialHint hint(world);
//   hint.Update();                       // before each build of the picture
//   hint.Decorate(frame, screen);        // after the scene's own items
#include <string>

#include "platform/ref.h"
#include "render/draw_list.h"

namespace sr {
class Object;
class PlayerStackBox;
class Tutorial;
class TutorialArrow;
class World;
}  // namespace sr

namespace sr::render {

class TutorialHint {
 public:
  static constexpr const char* kStackFull = "Your stack is full: serve a customer first";
  static constexpr const char* kRacksFull = "The racks are full: serve a customer first";

  // Finds the tutorial and the player's stack, switched on or not.
  explicit TutorialHint(World& world);

  void Update();
  // The line shown, or empty.
  const std::string& Text() const { return text_; }

  void Decorate(DrawList& frame, glm::vec2 screen) const;

 private:
  Ref<Tutorial> tutorial_;
  Ref<PlayerStackBox> stack_;
  std::string text_;
};

}  // namespace sr::render
