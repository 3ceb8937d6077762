#pragma once
// GameSession: one running game as the desktop window and the browser page
// host it — the scene loaded into a World over the player's data folder, the
// scene bridge that draws it and the input that plays it.
//
// Rules:
// - start() once; a scene with any problem is refused (its problems are
//   returned, one a line) and the session stays empty.
// - Each frame, in this order: input events (press / drag / release against
//   what was last drawn), frame(dt) (the input feeds the joystick, then the
//   world runs its frame), draw(screen) (the picture of the world after it).
// - The data folder must be ready before start(): the World reads its stored
//   settings when it is made (the page syncs IndexedDB first).
//
//   GameSession game;
//   if (!game.start({.scene = "assets/scenes/shop.json", .dataDir = dir}, problems)) fail();
//   game.input().press(0, at);
//   game.frame(dt);
//   renderer.draw(game.draw({w, h}), w, h);
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device_locale.h"
#include "platform/world.h"
#include "render/scene_input.h"
#include "render/scene_view.h"

namespace sr::app {

struct SessionOptions {
  std::string scene;    // the scene file
  std::string dataDir;  // the player's data folder; empty: a fresh temporary one
  std::optional<uint64_t> seed;
  DeviceLocale locale;  // how the device writes numbers
};

class GameSession {
 public:
  GameSession();
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  bool start(const SessionOptions& options, std::vector<std::string>& problems);
  bool started() const { return world_ != nullptr; }

  void frame(float dt);
  const render::DrawList& draw(glm::vec2 screen);

  World& world() { return *world_; }
  render::SceneInput& input() { return *input_; }
  render::SceneView& view() { return *view_; }

 private:
  std::unique_ptr<World> world_;
  std::unique_ptr<render::SceneView> view_;
  std::unique_ptr<render::SceneInput> input_;
};

// The ring of the floating stick: a share of the screen's shorter side, so
// it is about as big under the thumb on any screen.
float stick_radius(glm::vec2 screen);

}  // namespace sr::app
