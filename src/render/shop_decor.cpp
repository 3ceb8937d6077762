#include "render/shop_decor.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "customers/desk.h"
#include "customers/stotage_dollars.h"
#include "customers/visitor.h"
#include "customers/visitor_ui_box_color.h"
#include "customers/visitors_manager.h"
#include "economy/money_format.h"
#include "economy/purchase_station.h"
#include "economy/shop_finale.h"
#include "economy/wallet.h"
#include "goods/carried_stack.h"
#include "goods/player_stack_box.h"
#include "goods/rack.h"
#include "platform/object.h"
#include "platform/text_label.h"
#include "platform/visual.h"
#include "platform/world.h"
#include "render/font.h"
#include "render/palette.h"
#include "render/screen_layout.h"
#include "render/screen_placement.h"
#include "robots/robot.h"

namespace sr::render {
namespace {

constexpr float kPi = 3.14159265f;

// Motion, in seconds of play.
constexpr double kSquashTime = 0.22;
constexpr double kLandingWait = 0.5;  // a box not seen landing by then is taken as landed
constexpr double kBounceTime = 0.5;
constexpr double kPopTime = 0.45;    // a rack bought grows from nothing
constexpr double kJumpTime = 0.5;    // a robot switched on jumps out
constexpr double kGlowTime = 0.9;    // a new shelf lights up and fades
constexpr double kNudgeTime = 0.35;  // the camera's nudge at a rack bought
constexpr float kJumpHeight = 0.45f;
constexpr float kNudge = 0.22f;  // world units towards the rack and back
constexpr double kRiseTime = 1.1;
constexpr float kRiseHeight = 1.1f;               // world units
// Turning at 1.2 radians per second gives a lean of 0.072 radians, about 4 degrees; the limit
// below is reached at about 2.3 radians per second.
constexpr float kLeanPerTurn = 0.06f;             // radians of lean per radian per second of turning
constexpr float kMostLean = 8.0f * kPi / 180.0f;  // radians
// The share of the remaining gap closed per second, scaled by the step: a step of 1/60 s closes
// about 13% of it, and a step of 1/8 s or longer closes it whole.
constexpr float kLeanFollow = 8.0f;               // per second

const Colour kCoin = Rgb(0xf7b928);
const Colour kCoinRim = Rgb(0xc98a0c);
const Colour kCoinMark = Rgb(0x8a5a00);
const Colour kRiseColour = Rgb(0xffd84a);
const Colour kFullColour = Rgb(0xff4d4d);
const Colour kDark = Rgb(0x1b1b1b);
const Colour kCard = Rgb(0xffffff, 0.92f);

Colour ColourOf(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// A few customers' looks: shirt, trousers, skin, and hair or a cap.
struct CustomerLook {
  Colour shirt, trousers, skin, top;
  bool cap;
};
const CustomerLook kLooks[] = {
    {palette::kShirtSky, palette::kTrousersSlate, palette::kSkinLight, palette::kHairBrown, false},
    {palette::kShirtCoral, palette::kTrousersNavy, palette::kSkinTan, palette::kCapBlack, true},
    {palette::kShirtSage, palette::kTrousersBrown, palette::kSkinPale, palette::kHairBlond, false},
    {palette::kShirtSand, palette::kTrousersCharcoal, palette::kSkinDark, palette::kHairBlack, false},
    {palette::kShirtMauve, palette::kTrousersInk, palette::kSkinOlive, palette::kCapBlue, true},
    {palette::kShirtRose, palette::kTrousersTeal, palette::kSkinWarm, palette::kHairAuburn, false},
};
constexpr int kLookCount = static_cast<int>(sizeof kLooks / sizeof kLooks[0]);

VisualShape Part(VisualShapeKind kind, glm::vec3 size, glm::vec3 offset, Colour colour,
                 glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
  VisualShape part;
  part.shape = kind;
  part.size = size;
  part.offset = offset;
  part.rotation = rotation;
  part.color = {colour.x, colour.y, colour.z, 1.0f};
  return part;
}

// A face on the front (+Z) of a head of `radius` at `centre` (the figure's
// axes): two eyes and a mouth, a smile when `smiling`; and a hand at the
// foot of each arm (arms of `arm_foot` height at `arm_x`). Small parts are
// boxes and short cylinders: a sphere's many vertices would cost more than
// the few pixels they cover.
void AddFaceAndHands(std::vector<VisualShape>& parts, glm::vec3 centre, float radius, bool smiling,
                     float arm_x, float arm_foot, Colour skin) {
  using K = VisualShapeKind;
  const float front = centre.z + radius * 0.9f;
  for (const float side : {-1.0f, 1.0f}) {
    parts.push_back(Part(K::Box, {radius * 0.2f, radius * 0.3f, radius * 0.16f},
                         {side * radius * 0.36f, centre.y + radius * 0.15f, front - radius * 0.04f},
                         palette::kEye));
    parts.push_back(Part(K::Cylinder, {radius * 0.66f, radius * 0.55f, radius * 0.66f},
                         {side * arm_x, arm_foot, 0.0f}, skin));
  }
  const glm::vec3 mouth{0.0f, centre.y - radius * 0.38f, front - radius * 0.1f};
  const glm::vec3 lip{radius * 0.34f, radius * 0.1f, radius * 0.12f};
  if (!smiling) {
    parts.push_back(Part(K::Box, lip, mouth, palette::kMouth));
    return;
  }
  // A smile: the middle lower, each end turned up.
  parts.push_back(Part(K::Box, lip, mouth - glm::vec3(0.0f, radius * 0.04f, 0.0f), palette::kMouth));
  for (const float side : {-1.0f, 1.0f}) {
    const glm::quat up = glm::angleAxis(side * 0.6f, glm::vec3(0.0f, 0.0f, 1.0f));
    parts.push_back(Part(K::Box, lip * glm::vec3(0.7f, 1.0f, 1.0f),
                         mouth + glm::vec3(side * radius * 0.28f, radius * 0.06f, -radius * 0.02f),
                         palette::kMouth, up));
  }
}

// The customer figure's shapes in scene order: body, two legs, two arms,
// head (radius 0.17 at 1.17, arms at x 0.3 from 0.47 to 0.93).
FigureLook MakeLook(const CustomerLook& l, bool smiling) {
  FigureLook look;
  look.colours = {l.shirt, l.trousers, l.trousers, l.shirt, l.shirt, l.skin};
  using K = VisualShapeKind;
  if (l.cap) {
    look.parts.push_back(Part(K::Cylinder, {0.35f, 0.1f, 0.35f}, {0.0f, 1.3f, 0.0f}, l.top));
    look.parts.push_back(Part(K::Box, {0.26f, 0.03f, 0.16f}, {0.0f, 1.27f, 0.2f}, l.top));
  } else {
    look.parts.push_back(Part(K::Sphere, {0.36f, 0.2f, 0.36f}, {0.0f, 1.27f, -0.02f}, l.top));
  }
  AddFaceAndHands(look.parts, {0.0f, 1.17f, 0.0f}, 0.17f, smiling, 0.3f, 0.49f, l.skin);
  return look;
}

// A robot drawn round instead of the scene's boxes: wheels and a carrying
// tray as the scene has them, a rounded body and head with a visor, and an
// antenna whose light shows what it is doing.
FigureLook MakeRobotLook(Colour light) {
  FigureLook look;
  using K = VisualShapeKind;
  const glm::quat wheel = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f));
  look.parts.push_back(Part(K::Box, {0.42f, 0.1f, 0.5f}, {0.0f, -0.1f, -0.06f}, palette::kRobotChassis));
  for (const float x : {-0.25f, 0.25f})
    for (const float z : {0.1f, -0.22f})
      look.parts.push_back(Part(K::Cylinder, {0.14f, 0.06f, 0.14f}, {x, -0.13f, z}, palette::kTyre, wheel));
  look.parts.push_back(Part(K::Capsule, {0.38f, 0.36f, 0.26f}, {0.0f, 0.11f, 0.08f}, palette::kRobotBody));
  look.parts.push_back(Part(K::Sphere, {0.3f, 0.24f, 0.24f}, {0.0f, 0.38f, 0.08f}, palette::kRobotHead));
  look.parts.push_back(Part(K::Box, {0.2f, 0.07f, 0.03f}, {0.0f, 0.39f, 0.19f}, palette::kVisor));
  for (const float x : {-0.05f, 0.05f})
    look.parts.push_back(Part(K::Box, glm::vec3(0.035f), {x, 0.39f, 0.205f}, palette::kRobotEye));
  look.parts.push_back(Part(K::Cylinder, {0.02f, 0.14f, 0.02f}, {0.0f, 0.55f, 0.08f}, palette::kAntenna));
  look.parts.push_back(Part(K::Sphere, glm::vec3(0.08f), {0.0f, 0.64f, 0.08f}, light));
  look.parts.push_back(Part(K::Box, {0.3f, 0.03f, 0.26f}, {0.0f, -0.035f, -0.2f}, palette::kTray));
  look.instead = true;
  return look;
}

// 0 at the start, 1 at the end; 1 after it too.
double Share(double time, double since, double length) {
  // A negative start means "never started" and counts as finished, so the -1 defaults of the start
  // times need no test of their own in the callers. With a start at 10 s and a length of 0.5 s, a
  // time of 10.2 s gives 0.4.
  return since < 0.0 ? 1.0 : std::clamp((time - since) / length, 0.0, 1.0);
}

// Price labels read "250$"; the coin says that.
std::string WithoutDollar(std::string text) {
  std::erase(text, '$');
  return text;
}

template <class T>
void Take(Component& c, Ref<T>& into) {
  // Keeps the first match: once `into` holds a live object, later components of the same type are
  // ignored.
  if (auto* t = dynamic_cast<T*>(&c); t && !into.Get()) into = t;
}

}  // namespace

ShopDecor::ShopDecor(World& world, DecorSizes sizes)
    : world_(world), sizes_(sizes), move_hint_(world), tutorial_hint_(world), door_guide_(world) {
  std::vector<Object*> desks;
  std::vector<Object*> todo(world.Roots().begin(), world.Roots().end());
  while (!todo.empty()) {
    Object* o = todo.back();
    todo.pop_back();
    for (const auto& c : o->Components()) {
      Take(*c, wallet_);
      Take(*c, player_);
      Take(*c, finale_);
      if (auto* pile = dynamic_cast<StotageDollars*>(c.get())) piles_.push_back({pile, 0});
      if (auto* rack = dynamic_cast<Rack*>(c.get())) {
        racks_.emplace_back(rack);
        appearing_.push_back({&rack->GetObject(), rack});
      }
      if (auto* robot = dynamic_cast<Robot*>(c.get())) {
        robots_.emplace_back(robot);
        appearing_.push_back({&robot->GetObject()});
      }
      if (auto* queue = dynamic_cast<VisitorsManager*>(c.get())) queues_.emplace_back(queue);
      if (auto* desk = dynamic_cast<Desk*>(c.get())) desks.push_back(&desk->GetObject());
      if (auto* station = dynamic_cast<PurchaseStation*>(c.get())) stations_.push_back({station});
    }
    todo.insert(todo.end(), o->Children().begin(), o->Children().end());
  }
  // The box colours: the box template's variants, each named as its colour.
  if (const Object* box = world.FindTemplate("Box")) {
    for (const Object* variant : box->Children()) {
      const auto* visual = variant->Get<Visual>();
      if (!visual || visual->shapes.empty()) continue;
      const VisualShape& s = visual->shapes.front();
      looks_[variant->Name()] = {ColourOf(s.color), static_cast<Symbol>(static_cast<int>(s.symbol))};
    }
  }
  figure_looks_.reserve(2 * kLookCount);
  for (const bool smiling : {false, true})
    for (const CustomerLook& l : kLooks) figure_looks_.push_back(MakeLook(l, smiling));
  for (const bool smiling : {false, true}) {
    AddFaceAndHands(player_looks_[smiling].parts, {0.0f, 1.17f, 0.0f}, 0.17f, smiling, 0.3f, 0.49f,
                    palette::kSkinLight);
  }
  robot_looks_[0] = MakeRobotLook(palette::kRobotIdle);
  robot_looks_[1] = MakeRobotLook(palette::kRobotFetching);
  robot_looks_[2] = MakeRobotLook(palette::kRobotCarrying);
  FindSurfaces(world, desks);
}

// What the shop's surfaces are made of: the floor, the walls (the doors in
// them are glass), every rack's uprights (its first two shapes) and shelves,
// every desk's counter, the crates and the door frames.
void ShopDecor::FindSurfaces(World& world, const std::vector<Object*>& desks) {
  auto add = [&](Object* object, std::vector<Material> materials) {
    if (object && object->Get<Visual>()) surfaces_.push_back({object, {.materials = std::move(materials)}});
  };
  add(world.Find("Shop/Floor"), {Material::Tiles});
  for (const char* wall : {"West", "East", "EastMiddle", "EastNorth", "South", "North", "RoadFence"})
    add(world.Find(std::string("Shop/Walls/") + wall), {Material::Panels});
  for (const Ref<Rack>& r : racks_) {
    Rack* rack = r.Get();
    add(&rack->GetObject(), {Material::Wood, Material::Wood});
    for (const Shelf& shelf : rack->shelves) add(shelf.shelfObj.Get(), {Material::Wood});
  }
  for (Object* desk : desks) add(desk->Find("Counter"), {Material::Wood});
  // The props: crates and door frames are wood.
  for (const char* group : {"Props/Crates", "Props/Doors"})
    if (Object* props = world.Find(group))
      for (Object* prop : props->Children()) add(prop, {Material::Wood, Material::Wood, Material::Wood});
}

ShopDecor::BoxLook ShopDecor::LookOf(const std::string& colour) const {
  const auto it = looks_.find(colour);
  // A name without a usable variant gets the default look, plain white with no symbol, so callers
  // need no error path.
  return it != looks_.end() ? it->second : BoxLook{};
}

DisplayTweak& ShopDecor::TweakFor(const Object& object) {
  Tweak& t = tweaks_[&object];
  if (t.build != build_) {
    t = {.tweak = {}, .build = build_};
    ++tweaked_;
  }
  return t.tweak;
}

const DisplayTweak* ShopDecor::TweakOf(const Object& object) const {
  if (tweaked_ == 0) return nullptr;
  const auto it = tweaks_.find(&object);
  return it != tweaks_.end() && it->second.build == build_ ? &it->second.tweak : nullptr;
}

void ShopDecor::Prepare(const DrawList& /*frame*/, glm::vec2 /*screen*/) {
  const double time = world_.Time();
  // Last build's tweaks lapse; the entries of objects no longer tweaked are
  // dropped once they outnumber this build's.
  if (tweaks_.size() > 2 * tweaked_ + 64)
    std::erase_if(tweaks_, [&](const auto& entry) { return entry.second.build != build_; });
  ++build_;
  tweaked_ = 0;
  for (const Surface& surface : surfaces_)
    if (Object* object = surface.object.Get()) TweakFor(*object).look = &surface.look;
  move_hint_.Update();
  tutorial_hint_.Update();
  door_guide_.Update(door_);
  ReadMoney(time);
  TweakStacks(time);
  TweakBounces(time);
  TweakSway(time);
  ReadCustomers();
  ReadFigures();
  ReadBadges();
  ReadRacks();
  for (const Station& s : stations_)
    if (PurchaseStation* station = s.station.Get(); station && station->moneyText.Get())
      TweakFor(station->moneyText.Get()->GetObject()).own_labels = true;
  first_ = false;
  last_time_ = time;
}

void ShopDecor::ReadMoney(double time) {
  Wallet* wallet = wallet_.Get();
  const int money = wallet ? wallet->MoneyValue() : 0;
  counter_.Set(money, time);
  if (wallet && wallet->moneyText.Get()) TweakFor(wallet->moneyText.Get()->GetObject()).own_labels = true;
  // A pile emptied while the money rose was collected: its amount rises from it.
  for (Pile& p : piles_) {
    StotageDollars* pile = p.pile.Get();
    const int notes = pile ? static_cast<int>(pile->Items().size()) : 0;
    // money_ still holds the previous build's value here, and p.notes the previous count. The
    // money must have risen as well, so a pile that empties for another reason shows nothing.
    if (!first_ && pile && p.notes > 0 && notes == 0 && money > money_) {
      // The notes' worth, but not more than the money actually gained: 5 notes of 10 with the
      // money up by 30 show "+30". The product is taken in long long so that a large pile cannot
      // overflow an int.
      const long long amount = std::min<long long>(static_cast<long long>(p.notes) * pile->amountMoney,
                                                   static_cast<long long>(money) - money_);
      // Starts from the pile's first drawn shape where it has one, since that shape may be offset
      // from the object's own position.
      glm::vec3 at = pile->GetObject().Position();
      if (const auto* visual = pile->GetObject().Get<Visual>(); visual && !visual->shapes.empty())
        at = pile->GetObject().TransformPoint(visual->shapes.front().offset);
      rises_.push_back({"+" + std::to_string(amount), at + glm::vec3(0.0f, 0.5f, 0.0f), time});
    }
    p.notes = notes;
  }
  // Shifted only after the loop above has used the old value. From here until the next ReadMoney,
  // the two fields hold the previous and the current amount.
  last_money_ = money_;
  money_ = money;
  // Finished rises go, and so do any that start later than the current time, which can only happen
  // if the clock was set back.
  std::erase_if(rises_, [&](const Rise& r) { return time - r.since >= kRiseTime || time < r.since; });
}

// Follows the boxes on one carrier's stack, treating the anchor's children as the stack from the
// bottom up. `height` sums the boxes passed so far, which gives the place where the next one
// should rest.
void ShopDecor::WatchStack(Object* anchor, double time) {
  if (!anchor || !anchor->ActiveInHierarchy()) return;
  float height = 0.0f;
  for (Object* box : anchor->Children()) {
    // try_emplace leaves an existing entry alone, so `joined` stays the time the box was first
    // seen on a stack.
    auto [it, added] = landings_.try_emplace(box, Landing{box, time});
    Landing& l = it->second;
    if (added && first_) l.landed = time - kSquashTime;  // already there when the game started
    l.seen = true;
    if (l.landed < 0.0) {
      // Landed once it sits where the stack lays it: on the boxes below.
      const glm::vec3 off = box->LocalPosition() - glm::vec3(0.0f, height, 0.0f);
      // Within 0.02 units of its resting place counts as landed. The timeout covers a box that
      // never gets that close, so it still squashes and does not wait for ever.
      if (glm::length(off) < 0.02f || time - l.joined > kLandingWait) l.landed = time;
    }
    const double t = Share(time, l.landed, kSquashTime);
    if (l.landed >= 0.0 && t < 1.0) {
      // Half a sine wave, so the box starts and ends at its normal size. Halfway through, it is
      // 1.16 times as wide and 0.8 times as high.
      const float s = std::sin(static_cast<float>(t) * kPi);
      DisplayTweak& tweak = TweakFor(*box);
      tweak.scale = {1.0f + 0.16f * s, 1.0f - 0.2f * s, 1.0f + 0.16f * s};
      // The middle of the box's underside. Scaling about it keeps the box resting on the one
      // below, where scaling about its centre would lift it off.
      tweak.pivot = box->Position() - box->Up() * (CarriedStack::BoxHeight(*box) * 0.5f);
    }
    height += CarriedStack::BoxHeight(*box);
  }
}

void ShopDecor::TweakStacks(double time) {
  // Mark and sweep: WatchStack sets `seen` again for the boxes it meets, and the rest are dropped
  // at the end. A box that leaves the stacks and comes back in a later build is therefore a new
  // landing.
  for (auto& [box, l] : landings_) l.seen = false;
  if (PlayerStackBox* p = player_.Get()) WatchStack(p->stackPosition.Get(), time);
  for (const Ref<Robot>& r : robots_)
    if (Robot* robot = r.Get()) WatchStack(robot->stackPosition.Get(), time);
  for (const Customer& c : customers_)
    if (Visitor* v = c.visitor.Get()) WatchStack(v->stackPosition.Get(), time);
  std::erase_if(landings_, [](const auto& entry) { return !entry.second.seen || !entry.second.box.Get(); });
}

void ShopDecor::Bounce(Object& object, double since, double time) {
  const double t = Share(time, since, kBounceTime);
  if (t >= 1.0) return;
  // Starts squat, overshoots, settles: a spring let go.
  const float k = static_cast<float>(t);
  const float s = 1.0f - 0.3f * (1.0f - k) * (1.0f - k) * std::cos(k * 3.0f * kPi);
  DisplayTweak& tweak = TweakFor(object);
  tweak.pivot = object.Position();
  tweak.scale = {2.0f - s, s, 2.0f - s};
}

void ShopDecor::TweakBounces(double time) {
  for (Appearing& a : appearing_) {
    Object* object = a.object.Get();
    if (!object) continue;
    const bool active = object->ActiveInHierarchy();
    const Rack* rack = a.rack.Get();
    const int level = rack ? rack->levelRack : 0;
    if (!first_ && active && !a.active) {
      a.since = time;
      if (rack) {  // bought: pieces of its colour and a nudge
        nudged_ = time;
        if (effects_)
          particles_.Burst({.at = object->Position() + glm::vec3(0.0f, 0.9f, 0.0f),
                            .colour = LookOf(rack->ColorRack).colour,
                            .count = 28},
                           time);
      }
    } else if (!first_ && active && rack && level > a.level) {
      a.gained = time;
      a.shelf = level >= 1 && level <= static_cast<int>(rack->shelves.size())
                    ? rack->shelves[static_cast<std::size_t>(level - 1)].shelfObj
                    : Ref<Object>();
      if (effects_ && a.shelf)
        particles_.Burst({.at = a.shelf->Position(),
                          .colour = Rgb(0xffd84a),
                          .count = 14,
                          .speed = 0.6f,
                          .size = 0.08f,
                          .life = 0.7},
                         time);
    }
    a.active = active;
    a.level = level;
    if (active) Appear(a, *object, rack, time);
    if (active && a.shelf) Bounce(*a.shelf, a.gained, time);
  }
  // A station completes when its pay-in stops while the money fell.
  for (Station& s : stations_) {
    PurchaseStation* station = s.station.Get();
    if (!station) continue;
    const bool paying = station->IsBuy();
    if (!first_ && s.paying && !paying && money_ < last_money_) s.since = time;
    s.paying = paying;
    if (station->GetObject().ActiveInHierarchy()) Bounce(station->GetObject(), s.since, time);
  }
}

void ShopDecor::Appear(Appearing& a, Object& object, const Rack* rack, double time) {
  if (rack) {
    // A spring: from nothing a little past its size, then settling; effects
    // down, only the growth.
    const double t = Share(time, a.since, kPopTime);
    if (t < 1.0) {
      const float k = static_cast<float>(t) - 1.0f;
      const float s = effects_ ? 1.0f + 2.70158f * k * k * k + 1.70158f * k * k : 1.0f + k * k * k;
      DisplayTweak& tweak = TweakFor(object);
      tweak.pivot = object.Position();
      tweak.scale = glm::vec3(std::max(s, 0.001f));
    }
    // A shelf gained: the rack bounces with it.
    if (t >= 1.0) Bounce(object, a.gained, time);
    return;
  }
  // A robot: up and down once, squashing as it lands.
  const double t = Share(time, a.since, kJumpTime);
  if (t >= 1.0) return;
  const float k = static_cast<float>(t);
  DisplayTweak& tweak = TweakFor(object);
  tweak.pivot = object.Position();
  tweak.lift = {0.0f, kJumpHeight * std::sin(std::min(k / 0.75f, 1.0f) * kPi), 0.0f};
  const float land = k > 0.75f ? std::sin((k - 0.75f) / 0.25f * kPi) : 0.0f;
  tweak.scale = {1.0f + 0.15f * land, 1.0f - 0.2f * land, 1.0f + 0.15f * land};
}

void ShopDecor::TweakSway(double time) {
  PlayerStackBox* player = player_.Get();
  if (!player) return;
  const Object& body = player->GetObject();
  const glm::vec3 forward = body.Forward();
  const float yaw = std::atan2(forward.x, forward.z);
  const float dt = static_cast<float>(time - last_time_);
  float target = 0.0f;
  if (!first_ && dt > 0.0f) {
    float turn = yaw - yaw_;
    // Takes the short way round where the angle jumps from +pi to -pi: going from 3.1 to -3.1
    // reads as -6.2, which becomes a turn of about 0.08. Without this the stack would jerk to the
    // full opposite lean.
    if (turn > kPi) turn -= 2.0f * kPi;
    if (turn < -kPi) turn += 2.0f * kPi;
    target = std::clamp(turn / dt * kLeanPerTurn, -kMostLean, kMostLean);
    lean_ += (target - lean_) * std::min(1.0f, dt * kLeanFollow);
  }
  // The heading and the lean are kept up to date before the check for an empty stack, so a box
  // picked up in mid-turn joins a current lean and not one computed from an old heading.
  yaw_ = yaw;
  Object* anchor = player->stackPosition.Get();
  if (!anchor || anchor->ChildCount() == 0 || std::abs(lean_) < 1e-4f) return;
  // Out of the turn: a right turn leans the stack to the player's left.
  DisplayTweak& tweak = TweakFor(*anchor);
  tweak.pivot = anchor->Position();
  // Turned about the player's forward axis through the stack's base, so the whole stack tips
  // sideways as one piece.
  tweak.turn = glm::angleAxis(lean_, glm::normalize(forward));
}

void ShopDecor::ReadCustomers() {
  for (const Ref<VisitorsManager>& q : queues_) {
    VisitorsManager* queue = q.Get();
    if (!queue) continue;
    for (const Ref<Visitor>& v : queue->Visitors()) {
      Visitor* visitor = v.Get();
      if (!visitor) continue;
      const bool known = std::any_of(customers_.begin(), customers_.end(),
                                     [&](const Customer& c) { return c.visitor.Get() == visitor; });
      if (!known) customers_.push_back({visitor, next_look_++ % kLookCount});
    }
  }
  std::erase_if(customers_, [](const Customer& c) { return !c.visitor.Get(); });
  // A customer smiles once served: every box it ordered has landed.
  for (const Customer& c : customers_) {
    const Visitor& visitor = *c.visitor.Get();
    const bool served = !visitor.StartColorBox.empty() && visitor.ColorBox.empty();
    TweakFor(visitor.GetObject()).look =
        &figure_looks_[static_cast<std::size_t>(c.look + (served ? kLookCount : 0))];
  }
}

// The player smiles while the money it collected rises from the pile, and
// the robots' antenna lights show their work: red idle, amber fetching a
// box, green carrying.
void ShopDecor::ReadFigures() {
  if (PlayerStackBox* player = player_.Get())
    TweakFor(player->GetObject()).look = &player_looks_[rises_.empty() ? 0 : 1];
  for (const Ref<Robot>& r : robots_) {
    Robot* robot = r.Get();
    if (!robot || !robot->GetObject().ActiveInHierarchy()) continue;
    const int state = robot->Count() > 0 ? 2 : robot->ClaimedBox() ? 1 : 0;
    TweakFor(robot->GetObject()).look = &robot_looks_[static_cast<std::size_t>(state)];
  }
}

void ShopDecor::ReadBadges() {
  badges_.clear();
  for (const Customer& c : customers_) {
    Visitor* visitor = c.visitor.Get();
    for (const Ref<VisitorUIBoxColor>& l : visitor->uiBoxColors) {
      const VisitorUIBoxColor* line = l.Get();
      const TextLabel* label = line ? line->text.Get() : nullptr;
      // Hidden lines are passed over before own_labels is set, so only a line that gets a badge
      // has its own text taken over.
      if (!label || !label->Visible()) continue;
      TweakFor(label->GetObject()).own_labels = true;
      const std::string& colour = line->GetObject().Name();
      const glm::vec3 at = label->GetObject().Position();
      badges_.push_back({colour, LookOf(colour), label->text, at, label->size});
    }
  }
}

void ShopDecor::ReadRacks() {
  signs_.clear();
  for (const Ref<Rack>& r : racks_) {
    const Rack* rack = r.Get();
    if (!rack || !rack->GetObject().ActiveInHierarchy()) continue;
    // The sign's place is given in the rack's own space, so it follows the rack's position,
    // rotation and scale.
    signs_.push_back({rack->ColorRack, LookOf(rack->ColorRack), rack->EmptySpaces == 0,
                      rack->GetObject().TransformPoint({0.0f, 1.3f, 0.0f})});
  }
}

float ShopDecor::LeastSize(const DrawList& frame, glm::vec2 screen, glm::vec3 at, float size,
                           float least) const {
  const glm::vec3 forward = frame.camera.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
  // Depth is measured along the view direction and not as plain distance, because that is what
  // perspective divides by: texts at equal depth get equal sizes wherever they are on screen.
  const float depth = glm::dot(at - frame.camera.position, forward);
  // At or behind the near plane the division below would give a meaningless or infinite size, so
  // the given size is kept.
  if (depth <= frame.camera.near_plane || screen.y <= 0.0f) return size;
  const float half = std::tan(glm::radians(frame.camera.vertical_fov_degrees) * 0.5f);
  // Screen pixels per world unit at that depth. On a screen 1000 pixels high with a 60 degree
  // field of view, a depth of 10 gives about 87; with a canvas scale of 1, a least size of 50 then
  // asks for about 0.58 units.
  const float pixels_per_unit = screen.y / (2.0f * half * depth);
  const float wanted = least * CanvasScale(frame.canvas, screen) / pixels_per_unit;
  return std::max(size, wanted);
}

void ShopDecor::AddCoinAndText(DrawList& frame, glm::vec3 at, const std::string& text, float size,
                               Colour colour, Colour outline) const {
  const TextLayout& layout = layouts_.Of(DefaultFont(), text, 0.5f);
  const glm::quat camera = glm::normalize(frame.camera.rotation);
  const glm::vec3 right = camera * glm::vec3(1.0f, 0.0f, 0.0f);
  const glm::vec3 forward = camera * glm::vec3(0.0f, 0.0f, 1.0f);
  const float coin = size * 0.78f * std::max(colour.w, 0.2f);  // a fading text takes its coin with it
  const float gap = size * 0.14f;
  const float width = layout.size.x * size;
  const float whole = coin + gap + width;
  const glm::vec3 left = at - right * (whole * 0.5f);
  // A coin: a short cylinder turned to face the camera.
  const glm::quat face = camera * glm::angleAxis(glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
  frame.shapes.push_back({.kind = ShapeKind::Cylinder,
                          .position = left + right * (coin * 0.5f),
                          .rotation = face,
                          .size = {coin, coin * 0.18f, coin},
                          .colour = Colour(glm::vec3(kCoin), 1.0f)});
  frame.world_labels.push_back({.text = "$",
                                .position = left + right * (coin * 0.5f) - forward * (coin * 0.1f),
                                .size = coin * 0.8f,
                                .colour = Colour(glm::vec3(kCoinMark), colour.w),
                                .outline = Colour(0.0f)});
  frame.world_labels.push_back({.text = text,
                                .position = left + right * (coin + gap + width * 0.5f),
                                .size = size,
                                .colour = colour,
                                .outline = outline});
}

void ShopDecor::Decorate(DrawList& frame, glm::vec2 screen) {
  const double time = world_.Time();
  const glm::quat camera = glm::normalize(frame.camera.rotation);
  const glm::vec3 right = camera * glm::vec3(1.0f, 0.0f, 0.0f);
  const glm::vec3 forward = camera * glm::vec3(0.0f, 0.0f, 1.0f);
  effects_drawn_ = {};

  // A rack bought: the camera leans in and back, with a little shake.
  if (const double t = Share(time, nudged_, kNudgeTime); effects_ && t < 1.0) {
    const float k = static_cast<float>(t);
    const glm::vec3 up = camera * glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 move = forward * (kNudge * std::sin(k * kPi)) +
                           up * (0.04f * std::sin(k * 5.0f * kPi) * (1.0f - k));
    frame.camera.position += move;
    effects_drawn_.nudge = glm::length(move);
  }

  // The scene's own world texts, before the decor adds its own.
  for (WorldLabel& l : frame.world_labels)
    if (l.face_camera) l.size = LeastSize(frame, screen, l.position, l.size, sizes_.label);

  // The money counter: a coin, then the amount, where the wallet's label is.
  if (const Wallet* wallet = wallet_.Get()) {
    const TextLabel* label = wallet->moneyText.Get();
    if (label && label->enabled && label->GetObject().ActiveInHierarchy()) {
      const ScreenPlacement at = PlaceItem(label->GetObject(), ItemKind::Label, frame.canvas,
                                           SafeRect(screen, frame.safe));
      AddCounter(frame, *label, at, time);
    }
  }

  // "+N" over a collected pile, rising and fading.
  for (const Rise& r : rises_) {
    const float t = static_cast<float>(std::clamp((time - r.since) / kRiseTime, 0.0, 1.0));
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);
    const float alpha = t < 0.6f ? 1.0f : 1.0f - (t - 0.6f) / 0.4f;
    const glm::vec3 at = r.from + glm::vec3(0.0f, kRiseHeight * eased, 0.0f);
    AddCoinAndText(frame, at, r.text, LeastSize(frame, screen, at, 0.45f, sizes_.rise),
                   Colour(glm::vec3(kRiseColour), alpha), Colour(glm::vec3(kDark), alpha));
  }

  // Prices on the stations, in the counter's style.
  for (const Station& s : stations_) {
    const PurchaseStation* station = s.station.Get();
    const TextLabel* label = station ? station->moneyText.Get() : nullptr;
    if (!label || !label->Visible()) continue;
    const glm::vec3 at = label->GetObject().Position();
    AddCoinAndText(frame, at, WithoutDollar(label->text),
                   LeastSize(frame, screen, at, label->size, sizes_.price), ColourOf(label->colour),
                   label->outline.a > 0.0f ? ColourOf(label->outline) : kDark);
  }

  AddDoor(frame, screen);

  // Order badges: a card, the ordered box, and "received/ordered".
  for (Badge& b : badges_) {
    b.size = LeastSize(frame, screen, b.position, b.size, sizes_.badge);
    const TextLayout& layout = layouts_.Of(DefaultFont(), b.text, 0.5f);
    const float box = b.size * 0.8f;
    const float gap = b.size * 0.25f;
    const float width = layout.size.x * b.size;
    const float whole = box + gap + width;
    const glm::vec3 left = b.position - right * (whole * 0.5f);
    // The card behind it all, pushed back along the line of sight (so it stays
    // centred on screen) and grown by as much as it is pushed away. The turned
    // box shows its side on the left: more card there.
    const glm::vec3 card_at = b.position - right * (b.size * 0.1f);
    const glm::vec3 sight = card_at - frame.camera.position;
    const float distance = glm::length(sight);
    const float back = box * 0.7f;
    const float grow = distance > 0.0f ? (distance + back) / distance : 1.0f;
    frame.world_images.push_back({.position = distance > 0.0f ? card_at + sight / distance * back : card_at,
                                  .rotation = camera,
                                  .size = glm::vec2(whole + b.size * 0.8f, b.size * 1.3f) * grow,
                                  .colour = kCard,
                                  .corner_radius = b.size * 0.35f * grow});
    // Turned a little, so it reads as a box and not a square.
    frame.shapes.push_back({.kind = ShapeKind::Box,
                            .position = left + right * (box * 0.5f),
                            .rotation = camera * glm::angleAxis(glm::radians(-18.0f), glm::vec3(1, 0, 0)) *
                                        glm::angleAxis(glm::radians(-24.0f), glm::vec3(0, 1, 0)),
                            .size = glm::vec3(box),
                            .colour = b.box.colour,
                            .symbol = b.box.symbol});
    frame.world_labels.push_back({.text = b.text,
                                  .position = left + right * (box + gap + width * 0.5f),
                                  .size = b.size,
                                  .colour = kDark,
                                  .outline = Colour(0.0f)});
  }

  // Rack signs: a cube of the rack's colour and symbol on a short post, and "FULL".
  const glm::vec3 flat_forward = glm::normalize(glm::vec3(forward.x, 0.0f, forward.z) +
                                                glm::vec3(0, 0, 1e-6f));
  const glm::quat upright = glm::angleAxis(std::atan2(flat_forward.x, flat_forward.z), glm::vec3(0, 1, 0));
  for (const RackSign& sign : signs_) {
    frame.shapes.push_back({.kind = ShapeKind::Cylinder,
                            .position = sign.position - glm::vec3(0.0f, 0.22f, 0.0f),
                            .size = {0.05f, 0.16f, 0.05f},
                            .colour = Rgb(0x5c4a36)});
    frame.shapes.push_back({.kind = ShapeKind::Box,
                            .position = sign.position,
                            .rotation = upright,
                            .size = glm::vec3(0.34f),
                            .colour = sign.box.colour,
                            .symbol = sign.box.symbol,
                            .shadow = 0.0f});
    if (!sign.full) continue;
    const glm::vec3 at = sign.position + glm::vec3(0.0f, 0.42f, 0.0f);
    frame.world_labels.push_back({.text = "FULL",
                                  .position = at,
                                  .size = LeastSize(frame, screen, at, 0.3f, sizes_.full),
                                  .colour = kFullColour,
                                  .outline = Rgb(0xffffff)});
  }

  // A new shelf lights up: a warm glow in front of it, fading.
  for (const Appearing& a : appearing_) {
    const Object* shelf = a.shelf.Get();
    const double t = Share(time, a.gained, kGlowTime);
    if (!shelf || t >= 1.0 || !shelf->ActiveInHierarchy()) continue;
    const float fade = 1.0f - static_cast<float>(t);
    frame.world_images.push_back(
        {.position = shelf->Position() - forward * 0.7f + glm::vec3(0.0f, 0.1f, 0.0f),
         .rotation = camera,
         .size = {1.5f, 0.55f},
         .colour = Rgb(0xffe9a0, 0.7f * fade),
         .corner_radius = 0.2f});
  }
  effects_drawn_.pieces = particles_.Draw(time, frame.shapes);
  AddConfetti(frame, time);
  door_guide_.Decorate(frame, screen);
  tutorial_hint_.Decorate(frame, screen);
  move_hint_.Decorate(frame, screen);
  layouts_.EndFrame();
}

void ShopDecor::AddConfetti(DrawList& frame, double time) {
  const ShopFinale* finale = finale_.Get();
  const bool shown = finale && finale->Shown();
  if (!shown) {
    finale_since_ = -1.0;
    return;
  }
  if (finale_since_ < 0.0) finale_since_ = time;
  if (!effects_) return;
  // Pieces fall from above the card's top across the whole screen, fluttering.
  constexpr std::uint32_t kColours[] = {0xe5484d, 0xffd84a, 0x30a46c, 0x2f7bf5, 0x8e4ec6, 0xf76b15};
  constexpr int kPieces = 60;
  const float since = static_cast<float>(time - finale_since_);
  for (int i = 0; i < kPieces; ++i) {
    const float u = static_cast<float>((i * 37) % kPieces) / kPieces;  // spread, not in order
    const float speed = 260.0f + 180.0f * static_cast<float>((i * 53) % 17) / 17.0f;
    const float fall = std::fmod(since * speed + u * 2200.0f, 2200.0f);
    const float x = -560.0f + 1120.0f * static_cast<float>((i * 71) % kPieces) / kPieces +
                    40.0f * std::sin(since * 2.0f + static_cast<float>(i));
    const float flutter = std::abs(std::cos(since * 5.0f + static_cast<float>(i) * 0.7f));
    frame.screen_images.push_back({.anchor = ScreenAnchor::Centre,
                                   .offset = {x, 1100.0f - fall},
                                   .size = {8.0f + 22.0f * flutter, 34.0f},
                                   .colour = Rgb(kColours[i % 6]),
                                   .corner_radius = 3.0f,
                                   .layer = 4});  // over the dimmed shop, under the card
    ++effects_drawn_.confetti;
  }
}

void ShopDecor::AddDoor(DrawList& frame, glm::vec2 screen) const {
  if (!door_.shown) return;
  // As the stations' pads are in the scene: the pad, the progress disc over
  // it and the icon, lying on the floor, and the name at the price's height.
  const glm::quat flat = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
  const glm::vec3 at = door_.position;
  frame.world_images.push_back({.position = at + glm::vec3(0.0f, 0.01f, 0.0f),
                                .rotation = flat,
                                .size = glm::vec2(0.8f),
                                .colour = palette::kDoorPad,
                                .corner_radius = 0.12f});
  if (door_.fill > 0.0f)
    frame.world_images.push_back({.position = at + glm::vec3(0.0f, 0.02f, 0.0f),
                                  .rotation = flat,
                                  .size = glm::vec2(0.6f),
                                  .colour = Rgb(0xffffff, 0.85f),
                                  .fill_method = Fill::Radial,
                                  .fill = std::min(door_.fill, 1.0f),
                                  .corner_radius = 0.3f});
  // The arrow points up the screen (+x), as the warehouse's does.
  frame.world_labels.push_back({.text = "\u2191",
                                .position = at + glm::vec3(0.0f, 0.03f, 0.0f),
                                .size = 0.5f,
                                .colour = kDark,
                                .outline = Colour(0.0f),
                                .face_camera = false,
                                .rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)) * flat});
  const glm::vec3 name_at = at + glm::vec3(0.0f, 1.1f, 0.0f);
  frame.world_labels.push_back({.text = door_.label,
                                .position = name_at,
                                .size = LeastSize(frame, screen, name_at, 0.32f, sizes_.price),
                                .colour = Rgb(0xffffff),
                                .outline = kDark});
}

void ShopDecor::AddCounter(DrawList& frame, const TextLabel& label, const ScreenPlacement& at,
                           double time) const {
  const double progress = counter_.Progress(time);
  const float pulse = progress < 1.0 ? 1.0f + 0.12f * std::sin(static_cast<float>(progress) * kPi) : 1.0f;
  const std::string text = CompactMoney(counter_.Shown(time), world_.GetDeviceLocale().decimalSeparator);
  const TextLayout& layout = layouts_.Of(DefaultFont(), text, 0.5f);
  const float line = label.size * at.ratio * at.scale;  // as the label is drawn on this screen
  const float size = line * pulse;
  const float coin = line * 0.86f;
  const float gap = line * 0.18f;
  // The width of the text at rest, so the coin stays put while the number pulses.
  const float width = layout.size.x * line;
  const float whole = coin + gap + width;
  const ScreenAnchor anchor = at.anchor;
  const glm::vec2 f = AnchorFraction(anchor);
  // Where the item of `size` must be put (offset from the anchor, y up) for its centre to be `centre`.
  auto offset_for = [&](glm::vec2 centre, glm::vec2 item) {
    return centre - glm::vec2((0.5f - f.x) * item.x, -(0.5f - f.y) * item.y);
  };
  // The group sits where a label as wide as the group would.
  const glm::vec2 middle = at.offset + glm::vec2((0.5f - f.x) * whole, -(0.5f - f.y) * line);
  const glm::vec2 coin_centre = middle + glm::vec2(-whole * 0.5f + coin * 0.5f, 0.0f);
  const glm::vec2 text_centre = middle + glm::vec2(-whole * 0.5f + coin + gap + width * 0.5f, 0.0f);
  const float inner = coin * 0.8f;
  frame.screen_images.push_back({.anchor = anchor,
                                 .offset = offset_for(coin_centre, glm::vec2(coin)),
                                 .size = glm::vec2(coin),
                                 .colour = kCoinRim,
                                 .corner_radius = coin * 0.5f,
                                 .layer = label.layer});
  frame.screen_images.push_back({.anchor = anchor,
                                 .offset = offset_for(coin_centre, glm::vec2(inner)),
                                 .size = glm::vec2(inner),
                                 .colour = kCoin,
                                 .corner_radius = inner * 0.5f,
                                 .layer = label.layer});
  frame.screen_labels.push_back({.text = "$",
                                 .anchor = anchor,
                                 .offset = offset_for(coin_centre, glm::vec2(inner * 0.5f, inner * 0.9f)),
                                 .size = inner * 0.9f,
                                 .colour = kCoinMark,
                                 .layer = label.layer});
  frame.screen_labels.push_back({.text = text,
                                 .anchor = anchor,
                                 .offset = offset_for(text_centre, glm::vec2(layout.size.x * size, size)),
                                 .size = size,
                                 .colour = ColourOf(label.colour),
                                 .outline = ColourOf(label.outline),
                                 .layer = label.layer});
}

}  // namespace sr::render
