#pragma once
// MoveHint: the first seconds of a game. Until the player first moves, a
// hint over the lower half of the screen shows how to walk: a thumb sliding
// to and fro on a short track over a line of text ("Drag to move"; the
// desktop window names its keys instead). The first move (the main
// joystick's axes off zero, whoever set them) fades it out over `fade`
// seconds of the world's clock (a world without a joystick shows nothing),
// and with it the first view's wider framing
// (Overview(), which the scene view draws back by: the warehouse, the
// truck's arrival and the first rack station around the player). It reads
// the world and changes nothing in it.
//
//   MoveHint hint(world, {.text = "Drag to move"});
//   hint.Update();                      // before each build of the picture
//   view.SetOverview(hint.Shown());
//   hint.Decorate(frame, screen);       // after the scene's own items
#include <string>

#include "render/draw_list.h"

namespace sr {
class World;
}  // namespace sr

namespace sr::render {

struct MoveHintSettings {
  std::string text = "Drag to move";
  float fade = 0.5f;  // seconds from the first move until it is gone
};

class MoveHint {
 public:
  explicit MoveHint(World& world, MoveHintSettings settings = {});

  // Reads the clock and the stick.
  void Update();
  // 1 until the first move, then down to 0 over the fade.
  float Shown() const;
  bool Moved() const { return moved_at_ >= 0.0; }
  const std::string& Text() const { return settings_.text; }

  // The thumb, its track and the line, faded by Shown(); nothing once gone.
  void Decorate(DrawList& frame, glm::vec2 screen) const;

 private:
  World* world_;
  MoveHintSettings settings_;
  double now_ = 0.0;
  double moved_at_ = -1.0;  // world time of the first move; none yet
  bool stick_ = false;      // a stick to move by (none: nothing to hint)
};

}  // namespace sr::render
