#pragma once
// DoorGuide: the way to a new shop's door (run/shop_door.h). The door is
// no object of the scene, so the next goal (tutorial/next_goal.h) knows
// nothing of it and hides once everything is bought; this draws the door as
// the next goal would have it, with the next goal's own banner and line
// (their place and look as the scene has them). It reads the world and
// changes nothing in it.
//
// - The finale: while the "Shop complete!" card is up and the shop has a
//   door to a new shop, one more line on the card, a line's step below the
//   money earned, in the door's green: kCardLine.
// - Then, while the player has never been through that door (nor moved
//   between the shops in any other way) and nothing else guides them (no
//   tutorial step runs, the next goal names nothing): the next goal's banner
//   in its place, in the colour of a goal that can be had now (the door is
//   free), saying kBanner, and its line from the player to the door.
//
//   DoorGuide guide(world);
//   guide.Update(door);                 // before each build: the door as its keeper sees it
//   guide.Decorate(frame, screen);      // after the scene's own items
#include <string>

#include <glm/vec3.hpp>

#include "platform/ref.h"
#include "render/draw_list.h"

namespace sr {
class NextGoal;
class ShopFinale;
class World;
}  // namespace sr

namespace sr::render {

// A door to another shop, as the one who keeps it sees it after each frame.
struct DoorPad {
  bool shown = false;
  glm::vec3 position{0.0f};  // the pad's centre on the floor
  std::string label;         // "New shop"
  float fill = 0.0f;         // the progress disc, 0 .. 1
  bool new_shop = false;     // it leads to the shop that completing this one opened
  bool been_there = false;   // the player has moved between the shops before
};

class DoorGuide {
 public:
  static constexpr const char* kBanner = "Next: walk to the New shop";
  static constexpr const char* kCardLine = "A new shop is open: walk to its door";

  // Finds the next goal and the finale, switched on or not.
  explicit DoorGuide(World& world);

  void Update(const DoorPad& door);
  // What shows, as of the last Update: the card's line, the banner and
  // its line (from the player to the door).
  bool CardLine() const { return card_line_; }
  bool Guides() const { return guides_; }
  glm::vec3 From() const { return from_; }
  glm::vec3 To() const { return to_; }

  void Decorate(DrawList& frame, glm::vec2 screen) const;

 private:
  void AddCardLine(DrawList& frame, glm::vec2 screen) const;
  void AddBanner(DrawList& frame, glm::vec2 screen) const;

  World* world_;
  Ref<NextGoal> goal_;
  Ref<ShopFinale> finale_;
  bool card_line_ = false;
  bool guides_ = false;
  glm::vec3 from_{0.0f};
  glm::vec3 to_{0.0f};
};

}  // namespace sr::render
