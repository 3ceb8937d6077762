#pragma once
// ShopDecor: what the shop looks and moves like on top of its scene — the
// money counter, the order badges, the rack signs, prices, and the small
// movements that make an action feel done. It reads the World before each
// build of the picture (SceneView) and changes nothing in it: every state
// it keeps is its own, timed by the world's clock.
//
// - Money: the wallet's label becomes a coin and a number that counts up to
//   a new amount (MoneyCounter); when a cash pile is collected, "+N" (the
//   amount) rises from it and fades.
// - Prices on the purchase stations: the same coin and number.
// - Orders: each line of a customer's badge shows a box of the ordered
//   colour with its symbol (the box template's look for that colour) beside
//   the line's "received/ordered" text.
// - Racks: a sign of the rack's colour with its symbol over every rack
//   switched on, and "FULL" over it while no slot is free.
// - Motion: a box that lands on a carrier's stack squashes a little; a rack
//   that is bought pops in (from nothing, a little past its size and back)
//   with a burst of pieces of its colour and a short nudge of the camera; a
//   rack that gains a shelf bounces and lights the new shelf; a robot that
//   is switched on jumps out; a station that completes bounces; the
//   player's stack leans out of a turn.
// - Effects down (SetEffects(false): the player's setting, or the device
//   asking for reduced motion): no camera nudge and no pieces or confetti;
//   the pop-in grows without overshooting.
// - The finale: confetti falls over the "Shop complete!" card while it is up.
// - Customers: each one gets one of a few looks (clothes, skin, hair or a
//   cap) in the order they arrive, with a face that smiles once served and
//   hands; the player has a face and hands too, and smiles as it collects
//   money. Robots are drawn round, with an antenna light that shows
//   their work (red idle, amber fetching a box, green carrying).
// - Surfaces: the floor is tiled, the walls are panels with a skirting
//   board and a top trim, racks' uprights and shelves, the desks'
//   counters, the crates and the door frames are wood (render::Material).
// - Hints: until the player first moves, how to walk (MoveHint); while the
//   tutorial's step cannot go on, why, under its banner (TutorialHint).
// - A door to another shop (SetDoor): not an object of the scene, drawn as
//   a purchase station is, a pad of the affordable colour with its progress
//   disc filling while the player stands on it, an arrow on it and its name
//   over it where a station's price would be. A door to the new shop that
//   completing this one opened is told of on the finale card and shown the
//   way to with the next goal's banner and line until the player first goes
//   (DoorGuide).
// - Sizes: the badge, price, "+N" and "FULL" texts, and every other world
//   text that faces the camera, are never drawn smaller on screen than the
//   least size each is given (reference pixels of the canvas, so alike on
//   every screen), whatever the camera's distance.
//
//   ShopDecor decor(world);
//   view.SetDecor(&decor);
//   renderer.Draw(view.Build(screen), w, h);
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ref.h"
#include "render/door_guide.h"
#include "render/font.h"
#include "render/money_counter.h"
#include "render/move_hint.h"
#include "render/particles.h"
#include "render/scene_view.h"
#include "render/screen_placement.h"
#include "render/tutorial_hint.h"

namespace sr {
class Object;
class PlayerStackBox;
class PurchaseStation;
class Rack;
class ShopFinale;
class Robot;
class StotageDollars;
class TextLabel;
class Visitor;
class VisitorsManager;
class Wallet;
class World;
}  // namespace sr

namespace sr::render {

// The stored setting that turns the effects down (0; on unless set to 0).
inline constexpr const char* kEffectsSetting = "Settings.Effects";

// The least on-screen line heights, in reference pixels (on a 390 x 844
// phone one reference pixel is about 0.4 CSS pixels).
struct DecorSizes {
  float badge = 64.0f;
  float price = 60.0f;  // its coin's "$" 0.62 of it: over 14 CSS px on a phone
  float rise = 70.0f;
  float full = 50.0f;
  float label = 40.0f;  // every other world text facing the camera ("MAX", "UPGRADES")
};

class ShopDecor : public SceneDecor {
 public:
  // Finds the components it reads, switched on or not.
  explicit ShopDecor(World& world, DecorSizes sizes = {});

  // --- what it shows, as of the last build ---
  struct BoxLook {
    Colour colour{1.0f};
    Symbol symbol = Symbol::None;
  };
  struct Badge {
    std::string colour;  // the colour name of the line
    BoxLook box;
    std::string text;  // "0/3"
    glm::vec3 position{0.0f};
    float size = 0.0f;  // the text's line height, world units (as drawn, after the least size)
  };
  struct RackSign {
    std::string colour;
    BoxLook box;
    bool full = false;
    glm::vec3 position{0.0f};
  };
  const std::vector<Badge>& Badges() const { return badges_; }
  const std::vector<RackSign>& RackSigns() const { return signs_; }
  const MoneyCounter& Counter() const { return counter_; }
  // What the effects drew in the last build.
  struct EffectsDrawn {
    int pieces = 0;      // particles in the world
    int confetti = 0;    // over the finale card
    float nudge = 0.0f;  // how far the camera was moved, world units
  };
  const EffectsDrawn& Effects() const { return effects_drawn_; }
  // Full effects (the default), or turned down.
  void SetEffects(bool full) { effects_ = full; }
  bool FullEffects() const { return effects_; }
  // The first seconds' hint ("Drag to move") and the stuck tutorial step's line.
  const MoveHint& Moves() const { return move_hint_; }
  const TutorialHint& StuckStep() const { return tutorial_hint_; }
  // The first seconds' hint names the desktop's keys instead.
  void SetMoveHintText(std::string text) { move_hint_ = MoveHint(world_, {.text = std::move(text)}); }
  // The door to another shop (run/shop_door.h), as the one who keeps it
  // sees it after each frame; none is drawn until it is set `shown`.
  using DoorPad = render::DoorPad;
  void SetDoor(DoorPad door) { door_ = std::move(door); }
  const DoorPad& Door() const { return door_; }
  // The way to a new shop's door, while it shows.
  const DoorGuide& Guide() const { return door_guide_; }
  // The look of a colour name as the box template has it; none for an unknown name.
  BoxLook LookOf(const std::string& colour) const;

  // --- SceneDecor ---
  void Prepare(const DrawList& frame, glm::vec2 screen) override;
  const DisplayTweak* TweakOf(const Object& object) const override;
  void Decorate(DrawList& frame, glm::vec2 screen) override;

 private:
  struct Rise {
    std::string text;
    glm::vec3 from{0.0f};
    double since = 0.0;
  };
  struct Pile {
    Ref<StotageDollars> pile;
    int notes = 0;
  };
  struct Landing {  // a box on a watched stack
    Ref<Object> box;
    double joined = 0.0;
    double landed = -1.0;  // not yet
    bool seen = false;
  };
  struct Appearing {  // a rack or robot: pops in or jumps out when it turns up
    Ref<Object> object;
    Ref<Rack> rack;  // none for a robot
    bool active = false;
    int level = 0;
    double since = -1.0;   // turned up
    double gained = -1.0;  // a rack's new shelf
    Ref<Object> shelf;
  };
  struct Station {
    Ref<PurchaseStation> station;
    bool paying = false;
    double since = -1.0;
  };
  struct Customer {
    Ref<Visitor> visitor;
    int look = 0;
  };
  struct Surface {  // an object's materials, for as long as the decor lives
    Ref<Object> object;
    FigureLook look;
  };

  void FindSurfaces(World& world, const std::vector<Object*>& desks);
  void ReadMoney(double time);
  void WatchStack(Object* anchor, double time);
  void TweakStacks(double time);
  void TweakBounces(double time);
  // Squat, overshoot, settle: the spring of a station completed or a shelf gained.
  void Bounce(Object& object, double since, double time);
  void TweakSway(double time);
  void Appear(Appearing& a, Object& object, const Rack* rack, double time);
  void AddConfetti(DrawList& frame, double time);
  void AddDoor(DrawList& frame, glm::vec2 screen) const;
  void ReadCustomers();
  void ReadFigures();
  void ReadBadges();
  void ReadRacks();
  DisplayTweak& TweakFor(const Object& object);
  // A world line height that is at least `least` reference pixels high on screen at `at`.
  float LeastSize(const DrawList& frame, glm::vec2 screen, glm::vec3 at, float size, float least) const;
  void AddCounter(DrawList& frame, const TextLabel& label, const ScreenPlacement& at, double time) const;
  void AddCoinAndText(DrawList& frame, glm::vec3 at, const std::string& text, float size, Colour colour,
                      Colour outline) const;

  World& world_;
  DecorSizes sizes_;
  bool first_ = true;
  double last_time_ = 0.0;
  std::unordered_map<std::string, BoxLook> looks_;
  Ref<Wallet> wallet_;
  Ref<PlayerStackBox> player_;
  std::vector<Pile> piles_;
  std::vector<Ref<Rack>> racks_;
  std::vector<Ref<Robot>> robots_;
  std::vector<Ref<VisitorsManager>> queues_;
  std::vector<Station> stations_;
  MoneyCounter counter_;
  mutable TextLayouts layouts_;  // the widths of the decor's texts, laid out once per text
  int money_ = 0;                // at the last build
  int last_money_ = 0;           // at the one before
  std::vector<Rise> rises_;
  std::unordered_map<const Object*, Landing> landings_;
  std::vector<Appearing> appearing_;
  std::vector<Customer> customers_;
  int next_look_ = 0;
  float yaw_ = 0.0f;
  float lean_ = 0.0f;
  // This build's tweaks: an entry counts only if the build that set it is
  // the last one (the entries are kept from build to build, not made again).
  struct Tweak {
    DisplayTweak tweak;
    long build = -1;
  };
  std::unordered_map<const Object*, Tweak> tweaks_;
  long build_ = 0;
  std::size_t tweaked_ = 0;               // entries set in this build
  std::vector<FigureLook> figure_looks_;  // the customers' looks, then the same smiling
  FigureLook player_looks_[2];            // as it is, smiling
  FigureLook robot_looks_[3];             // idle, fetching, carrying
  std::vector<Surface> surfaces_;         // never grows after construction: tweaks point into it
  bool effects_ = true;
  Particles particles_;
  double nudged_ = -1.0;  // when the camera was last nudged
  Ref<ShopFinale> finale_;
  double finale_since_ = -1.0;
  EffectsDrawn effects_drawn_;
  std::vector<Badge> badges_;
  std::vector<RackSign> signs_;
  MoveHint move_hint_;
  TutorialHint tutorial_hint_;
  DoorPad door_;
  DoorGuide door_guide_;
};

}  // namespace sr::render
