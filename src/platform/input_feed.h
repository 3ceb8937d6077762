#pragma once
// InputFeed: what plays the game from outside it, as a player's hands would:
// the window's mouse and keys, the page's touches, an input script, the
// autoplay bot. It is the one way in for input.
//
// Rules:
// - The host calls Feed before each frame, with the world and the time the
//   frame starts at (World::Time()), and once more after the last frame.
// - A feed acts only through what a player touches: it sets the axes of the
//   main joystick (Joystick::Main) and clicks buttons (Button::Click, which
//   a switched-off or non-interactable button ignores). It may read
//   anything in the world to decide; it changes nothing else.
// - A feed is owned by its host and outlives none of the frames it is
//   called in; it holds no pointer into the world between calls that it
//   does not guard with a Ref.
//
//   class Forward : public InputFeed {
//     void Feed(World& world, double) override {
//       if (Joystick* stick = Joystick::Main(world)) stick->SetAxes(0, 1);
//     }
//   };
//   feed.Feed(world, world.Time());
//   world.Frame(dt);

namespace sr {

class World;

class InputFeed {
 public:
  virtual ~InputFeed() = default;
  virtual void Feed(World& world, double time) = 0;
};

}  // namespace sr
