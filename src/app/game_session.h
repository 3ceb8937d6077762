#pragma once
// GameSession: one running game as the desktop window and the browser page
// host it — the scene loaded into a World over the player's data folder, the
// scene bridge that draws it and the input that plays it.
//
// Rules:
// - Start() once; a scene with any problem (an override that does not fit
//   included) is refused, its problems returned one a line, and the
//   session stays empty.
// - Each frame, in this order: input events (press / drag / release against
//   what was last drawn), Frame(dt) (the input feed plays, then the world
//   runs its frame), Draw(screen) (the picture of the world after it).
// - The data folder must be ready before Start(): the World reads its stored
//   settings when it is made (the page syncs IndexedDB first).
//
//   GameSession game;
//   SessionOptions options;
//   options.scene = "assets/scenes/shop.json";
//   if (!game.Start(options, problems)) fail();
//   game.GetInput().Press(0, at);
//   game.Frame(dt);
//   renderer.Draw(game.Draw({w, h}), w, h);
//
// The way between the shops: a session over the data folder's current shop
// (`currentShop`) keeps each shop's door (run/shop_door.h: "New shop" in the
// first shop once the second is open, "First shop" in the second), and
// the decor shows the way to the "New shop" door until the player has
// moved between the shops once (the data folder has a current-shop file,
// or a switch in this session, by the door or otherwise). The
// session does not move the player itself when a door is used: it keeps
// the request, and the host takes it after Frame and makes the switch,
// then takes the new shop's world again for whatever holds on to it:
//
//   game.Frame(dt);
//   if (std::optional<int> shop = game.TakeShopRequest()) {
//     if (game.SwitchShop(*shop, problems)) cues.emplace(game.GetWorld());
//     else log(problems);
//   }
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device_locale.h"
#include "platform/input_feed.h"
#include "platform/world.h"
#include "render/scene_input.h"
#include "render/scene_view.h"
#include "render/shop_decor.h"
#include "run/command_line.h"
#include "run/shop_door.h"

namespace sr::app {

// The shared flags (scene: the file, required; dataDir: the player's data
// folder, empty for a fresh temporary one), then how the device writes
// numbers.
struct SessionOptions : SceneFlags {
  DeviceLocale locale;
  // Makes the player that plays instead of touches and keys (the autoplay
  // bot, which the players' page leaves out), or none.
  std::unique_ptr<InputFeed> (*makeBot)() = nullptr;
  // The first seconds' hint, until the player first moves; empty: the
  // touch screen's ("Drag to move").
  std::string moveHint;
  // Told each step of the start ("scene read": the file read, parsed and its
  // instances expanded), for the page's start-up timeline.
  void (*mark)(const char* step) = nullptr;
  // `scene` is the first shop's: open the data folder's current shop
  // instead (run/shop_choice.h), the first when that cannot be.
  bool currentShop = false;
};

class GameSession {
 public:
  GameSession();
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  bool Start(const SessionOptions& options, std::vector<std::string>& problems);
  bool Started() const { return world_ != nullptr; }
  int Shop() const { return shop_; }  // the shop played: 1, or 2

  // Moves the player to shop `shop` of the data folder (a session started
  // over the current shop only, `currentShop`): the shop left is kept as it
  // stands, not run, and goes on exactly where it was when the player comes
  // back; a shop not yet played in this session is opened from its files.
  // Then the current-shop file names it. Refused, with the reason and the
  // shop played as it was, when the shop is not open (ShopOpen), its scene
  // does not start or the current-shop file cannot be written. The world,
  // view, decor and input are the new shop's afterwards: whoever holds on
  // to them (sounds, the page's write hook) takes them again.
  bool SwitchShop(int shop, std::vector<std::string>& problems);
  // The shops that may be played now, in order (ShopOpen): {1}, or {1, 2}.
  std::vector<int> OpenShops() const;

  // The shop the player asked for by using the door of the shop played
  // (the number of the shop it leads to), or none; taking it clears it.
  // Asked for in a Frame and not taken, it stays until the next is asked
  // for. Nothing is switched until the host calls SwitchShop with it.
  std::optional<int> TakeShopRequest();
  // The door of the shop played; none in a session of one shop.
  const ShopDoor* Door() const { return door_ ? &*door_ : nullptr; }

  void Frame(float dt);
  const render::DrawList& Draw(glm::vec2 screen);

  // Starting over: the three reset operations — the save file (the save
  // coordinator's DeleteSave), the tutorial's step (the tutorial's) and
  // each rack's level (every rack's, switched on or not) — and the stored
  // stats and finale of the save (ShopStats', ShopFinale's). The running
  // game keeps its state; the next start is a new game.
  void ResetProgress();

  // The shop's decor over the scene (on after Start); off draws the scene as
  // it stands, to measure what the decor costs.
  void ShowDecor(bool on);

  // The decor's effects: full unless the stored setting "Settings.Effects"
  // is 0 or the device asks for reduced motion (SetReducedMotion).
  void SetReducedMotion(bool reduced);
  void ApplyEffects();

  World& GetWorld() { return *world_; }
  render::ShopDecor& Decor() { return *decor_; }
  render::SceneInput& GetInput() { return *input_; }
  render::SceneView& GetView() { return *view_; }

 private:
  // A shop not played at the moment, kept as it stands (members in the
  // order they are made, so they go in the order they must: input first).
  struct Parked {
    int shop = 1;
    std::unique_ptr<World> world;
    std::unique_ptr<render::ShopDecor> decor;
    std::unique_ptr<render::SceneView> view;
    std::unique_ptr<render::SceneInput> input;
    std::optional<ShopDoor> door;
  };
  bool Open(const SessionOptions& options, std::vector<std::string>& problems);
  Parked Park();
  void Resume(Parked parked);

  SessionOptions options_;  // as started: the first shop's scene and the data folder
  int shop_ = 1;
  std::unique_ptr<World> world_;
  std::unique_ptr<render::ShopDecor> decor_;  // drawn over the scene; outlives the view's use
  bool decor_shown_ = true;
  std::unique_ptr<render::SceneView> view_;
  std::unique_ptr<render::SceneInput> input_;
  std::optional<ShopDoor> door_;    // of the shop played, in a session over the current shop
  std::optional<int> shopRequest_;  // asked for by the door, not yet taken
  bool moved_ = false;              // the player has moved between the shops, in this session or before
  std::vector<Parked> parked_;      // the shops left in this session
  std::unique_ptr<InputFeed> bot_;  // plays instead of the input when set
  bool reducedMotion_ = false;
};

// The ring of the floating stick: a share of the screen's shorter side, so
// it is about as big under the thumb on any screen.
float StickRadius(glm::vec2 screen);

}  // namespace sr::app
