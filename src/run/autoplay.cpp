#include "run/autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <queue>
#include <typeinfo>
#include <unordered_map>

#include "customers/desk.h"
#include "customers/stotage_dollars.h"
#include "customers/visitor.h"
#include "customers/visitors_manager.h"
#include "economy/buy_rack.h"
#include "economy/purchase_station.h"
#include "economy/shop_finale.h"
#include "economy/upgrade_panel.h"
#include "economy/upgrade_robot_speed.h"
#include "economy/upgrade_robot_stack.h"
#include "economy/upgrade_track.h"
#include "economy/wallet.h"
#include "goods/box.h"
#include "goods/box_trigger.h"
#include "goods/item_warehousing.h"
#include "goods/player_stack_box.h"
#include "goods/rack.h"
#include "goods/shelving_shelf.h"
#include "goods/trashcan.h"
#include "goods/trigger_rack.h"
#include "platform/button.h"
#include "platform/collider.h"
#include "platform/joystick.h"
#include "platform/line_renderer.h"
#include "platform/navigation.h"
#include "platform/object.h"
#include "platform/sort_key.h"
#include "platform/stored_settings.h"
#include "platform/world.h"
#include "robots/rabot_manager.h"
#include "tutorial/on_buy_rack_action.h"
#include "tutorial/on_buy_robot_action.h"
#include "tutorial/on_upgrade_action.h"
#include "tutorial/tutorial.h"
#include "tutorial/tutorial_arrow.h"

namespace sr {

namespace {

// The player's own trigger reaches about this far from its centre.
constexpr float kReach = 0.45f;
// How far paths keep from volumes the bot does not mean to enter.
constexpr float kKeepOff = kReach + 0.15f;
constexpr float kAvoidCost = 20.0f;
// Walking where the player's trigger would touch such a volume.
constexpr float kTouchCost = 400.0f;
// Standing this long on a goal that acts on entering, the bot walks out and in again.
constexpr double kDwell = 1.0;
// A box that was not taken from under the player is left alone this long.
constexpr double kSkipFor = 15.0;
// Boxes taken from a rack on the way are not put back for this long.
constexpr double kKeepTaken = 30.0;
// Nothing sold and no money in for this long while this many boxes went
// into racks: the bot goes round in circles; it breaks out for a while.
constexpr double kLoopAfter = 30.0;
constexpr int kLoopBoxes = 24;
constexpr double kLoopBreak = 30.0;
// A tutorial step running this long: the bot walks along the guide line.
constexpr double kFollowGuideAfter = 20.0;
// ... and once it got there, not again for this long.
constexpr double kFollowGuideAgain = 60.0;
// Something further down the wish list is bought when it costs at most this
// part of what the bot saves for.
constexpr int kSmallBeside = 3;

struct Box2 {
  Vec3 min{0.0f}, max{0.0f};
  bool Contains(const Vec3& p, float grow) const {
    return p.x >= min.x - grow && p.x <= max.x + grow && p.z >= min.z - grow && p.z <= max.z + grow;
  }
  Vec3 Centre() const { return Vec3{(min.x + max.x) * 0.5f, 0.0f, (min.z + max.z) * 0.5f}; }
};

float Flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

// What the bot looks for on one object, found once: the first component of
// each type it reads (as Object::Get finds it) and the object's colliders.
struct Autoplay::Index {
  struct Info {
    std::shared_ptr<Alive> token;  // the object this was found on (an address can be reused)
    size_t components = 0;
    PlayerStackBox* stack = nullptr;
    Wallet* wallet = nullptr;
    const TriggerRack* triggerRack = nullptr;
    const Desk* desk = nullptr;
    const StotageDollars* pile = nullptr;
    const PurchaseStation* station = nullptr;
    const BuyRack* buyRack = nullptr;
    std::string stationType;
    const RabotManager* manager = nullptr;
    const UpgradeTrack* track = nullptr;
    bool robotTrack = false;
    Button* button = nullptr;
    const Tutorial* tutorial = nullptr;
    const TutorialArrow* arrow = nullptr;
    const ShopFinale* finale = nullptr;
    const Box* box = nullptr;
    const Visitor* visitor = nullptr;
    bool warehouse = false, boxTrigger = false, bin = false, panel = false, rack = false, shelf = false;
    std::vector<const Collider*> colliders;

    // Anything Look reads.
    bool Seen() const {
      return stack || triggerRack || warehouse || boxTrigger || desk || pile || station || bin || panel ||
             manager || track || button || tutorial || arrow || finale;
    }
  };

  uint64_t stamp = 0;
  bool built = false;
  std::unordered_map<const Object*, Info> infos;
  std::vector<std::pair<Object*, const Info*>> seen;   // what Look reads, depth-first
  std::vector<std::pair<Object*, const Info*>> boxes;  // every box, depth-first
  std::vector<std::pair<Object*, const Info*>> visitors;
  int racks = 0;  // objects with a rack, active or not

  // Found again only when the tree changed since; what was found on an
  // object is kept while the object lives with the same components.
  void Refresh(World& world) {
    if (built && world.TreeStamp() == stamp) return;
    built = true;
    stamp = world.TreeStamp();
    seen.clear();
    boxes.clear();
    visitors.clear();
    racks = 0;
    size_t reached = 0;
    const auto visit = [&](Object& o, const auto& self) -> void {
      const Info& info = Of(o);
      ++reached;
      if (info.Seen()) seen.push_back({&o, &info});
      if (info.box) boxes.push_back({&o, &info});
      if (info.visitor) visitors.push_back({&o, &info});
      if (info.rack) ++racks;
      for (Object* c : o.Children()) self(*c, self);
    };
    for (Object* root : world.Roots()) visit(*root, visit);
    // Objects freed since: dropped once they are as many as the living.
    if (infos.size() > 2 * reached + 64)
      std::erase_if(infos, [](const auto& entry) { return !entry.second.token->alive; });
  }

  // The object's info (found now when it is not among those kept).
  const Info& Of(const Object& o) {
    auto it = infos.find(&o);
    if (it != infos.end() && Valid(o, it->second)) return it->second;
    return infos.insert_or_assign(&o, Find(o)).first->second;
  }

  static bool Valid(const Object& o, const Info& info) {
    return info.token == o.AliveToken() && info.components == o.Components().size();
  }

  static Info Find(const Object& o) {
    Info i;
    i.token = o.AliveToken();
    i.components = o.Components().size();
    i.stack = o.Get<PlayerStackBox>();
    i.wallet = o.Get<Wallet>();
    i.triggerRack = o.Get<TriggerRack>();
    i.warehouse = o.Get<ItemWarehousing>() != nullptr;
    i.boxTrigger = o.Get<BoxTrigger>() != nullptr;
    i.desk = o.Get<Desk>();
    i.pile = o.Get<StotageDollars>();
    i.station = o.Get<PurchaseStation>();
    if (i.station) {
      const PurchaseStation& kind = *i.station;
      const std::string full = typeid(kind).name();
      i.stationType = full;
      for (const char* name : {"BuyRack", "UpgradeRack", "BuyRobot", "BuyQueue"})
        if (full.find(name) != std::string::npos) i.stationType = name;
      i.buyRack = dynamic_cast<const BuyRack*>(i.station);
    }
    i.bin = o.Get<Trashcan>() != nullptr;
    i.panel = o.Get<UpgradePanel>() != nullptr;
    i.manager = o.Get<RabotManager>();
    i.track = o.Get<UpgradeTrack>();
    i.robotTrack = dynamic_cast<const UpgradeRobotSpeed*>(i.track) ||
                   dynamic_cast<const UpgradeRobotStack*>(i.track);
    i.button = o.Get<Button>();
    i.tutorial = o.Get<Tutorial>();
    i.arrow = o.Get<TutorialArrow>();
    i.finale = o.Get<ShopFinale>();
    i.box = o.Get<Box>();
    i.visitor = o.Get<Visitor>();
    i.rack = o.Get<Rack>() != nullptr;
    i.shelf = o.Get<ShelvingShelf>() != nullptr;
    for (const auto& c : o.Components())
      if (const auto* col = dynamic_cast<const Collider*>(c.get())) i.colliders.push_back(col);
    return i;
  }

  // The first trigger volume on an object, as a top-view box.
  static bool TriggerOf(const Info& info, Box2& out) {
    for (const Collider* col : info.colliders) {
      if (!col->isTrigger || !col->Enabled()) continue;
      const Bounds b = col->WorldBounds();
      out.min = b.min;
      out.max = b.max;
      return true;
    }
    return false;
  }

  // Reached by a walk from the roots that skips switched-off and doomed
  // objects with everything under them.
  static bool Reached(const Object& o) {
    if (!o.ActiveInHierarchy()) return false;
    for (const Object* up = &o; up; up = up->Parent())
      if (up->IsDestroying()) return false;
    return true;
  }
};

Autoplay::Autoplay() : index_(std::make_unique<Index>()) {}
Autoplay::~Autoplay() = default;

struct Autoplay::Seen {
  Object* player = nullptr;
  PlayerStackBox* stack = nullptr;
  Wallet* wallet = nullptr;
  Vec3 pos{0.0f};
  double time = 0.0;
  std::map<std::string, int> carried;   // by colour
  std::map<std::string, int> fromRack;  // of those, taken from a rack a moment ago
  int count = 0, capacity = 0;

  struct RackSeen {
    std::string colour, name;
    int empty = 0, filled = 0;
    Box2 trigger;
  };
  std::vector<RackSeen> racks;
  struct Crate {
    std::string colour;
    Vec3 pos{0.0f};
  };
  std::vector<Crate> warehouse;  // settled boxes that can be taken
  bool haveWarehouse = false;
  Box2 warehouseArea;
  struct DeskSeen {
    bool second = false;
    bool third = false;
    Box2 trigger;
    std::vector<std::string> owed;
  };
  std::vector<DeskSeen> desks;
  struct PileSeen {
    int notes = 0;
    Box2 trigger;
  };
  std::vector<PileSeen> piles;
  struct StationSeen {
    std::string type, name;
    int price = 0;
    bool busy = false;
    Box2 trigger;
    const Object* object = nullptr;  // this frame only
  };
  std::vector<StationSeen> stations;  // with a price
  int racksTotal = 0;
  bool tutor = false;  // a tutorial step runs
  int step = -1;
  bool haveGuide = false;
  Vec3 guide{0.0f};  // where the guide line points
  bool haveBin = false;
  Box2 bin;
  bool haveZone = false;
  Box2 zone;            // the upgrade zone
  bool robots = false;  // a robot works in the shop
  // The upgrade tracks, by the name of their object ("HeroSpeed"), with
  // the price of the next level; 0 at the top. `button` is the panel's buy
  // button, while the panel is shown.
  struct UpgradeSeen {
    std::string name;
    int price = 0;
    bool robot = false;  // a robot track: its entry opens once a robot works
    Button* button = nullptr;
  };
  std::vector<UpgradeSeen> upgrades;
  bool panelShown = false;
  // Where the guide line of a running step points: a station (its index in
  // `stations`), the upgrade zone, or neither.
  int guideStation = -1;
  bool guideOnZone = false;
  std::optional<double> finaleAt;  // when the "Shop complete!" card came up
  bool complete = false;           // the shop is complete (its stored setting), in this run or before

  // The trigger volumes the player should not walk into on the way to the
  // goal: other racks, the bin, stations it would buy by accident.
  void Avoid(const Goal& goal, std::vector<Box2>& avoid) const;
};

void Autoplay::Look(World& world, Seen& s) const {
  std::vector<std::pair<const Object*, Button*>> buttons;  // buy buttons on the shown panel, by track
  const Object* stepStation = nullptr;                     // the station a running step asks for
  Index& index = *index_;
  index.Refresh(world);
  if (exit_) s.complete = world.GetStoredSettings().Get(ShopFinale::kStoredKey, 0) == 1;
  for (const auto& [object, info] : index.seen) {
    Object& o = *object;
    const Index::Info& in = *info;
    if (!Index::Reached(o)) continue;
    if (auto* stack = in.stack) {
      s.player = &o;
      s.stack = stack;
      s.wallet = in.wallet;
      s.pos = o.Position();
      s.count = stack->Count();
      s.capacity = stack->maxQuantity;
      if (Object* anchor = stack->stackPosition.Get())
        for (Object* c : anchor->Children())
          if (const Box* b = index.Of(*c).box) {
            ++s.carried[b->ColorBox];
            const auto taken = takenFromRack_.find(c);
            if (taken != takenFromRack_.end() && s.time - taken->second < kKeepTaken)
              ++s.fromRack[b->ColorBox];
          }
    }
    if (const auto* trigger = in.triggerRack) {
      const Rack* rack = trigger->rack.Get();
      Box2 area;
      if (rack && rack->ActiveInHierarchy() && Index::TriggerOf(in, area))
        s.racks.push_back(
            {rack->ColorRack, rack->GetObject().Name(), rack->EmptySpaces, rack->FilledSpaces, area});
    }
    if (in.warehouse) {
      for (Object* c : o.Children())
        if (const Box* b = index.Of(*c).box; b && b->IsTake)
          s.warehouse.push_back({b->ColorBox, c->Position()});
    }
    if (in.boxTrigger && Index::TriggerOf(in, s.warehouseArea)) s.haveWarehouse = true;
    if (const auto* desk = in.desk) {
      Seen::DeskSeen d;
      d.second = desk->desk2;
      d.third = desk->desk3;
      if (Index::TriggerOf(in, d.trigger)) s.desks.push_back(d);
    }
    if (const auto* pile = in.pile) {
      Seen::PileSeen p;
      p.notes = static_cast<int>(pile->Items().size());
      if (Index::TriggerOf(in, p.trigger)) s.piles.push_back(p);
    }
    if (const auto* station = in.station) {
      Seen::StationSeen st;
      const std::optional<int> price = station->CurrentPrice();
      if (price && Index::TriggerOf(in, st.trigger)) {
        st.type = in.stationType;
        st.name = o.Name();
        if (const auto* buyRack = in.buyRack) {
          const int level = buyRack->Level();
          if (level >= 0 && level < static_cast<int>(buyRack->racks.size()) &&
              buyRack->racks[static_cast<size_t>(level)])
            st.name = buyRack->racks[static_cast<size_t>(level)]->GetObject().Name();
        } else if (st.type == "UpgradeRack" && o.Parent()) {
          st.name = o.Parent()->Name();
        }
        st.price = *price;
        st.busy = station->IsBuy();
        st.object = &o;
        s.stations.push_back(st);
      }
    }
    if (in.bin && Index::TriggerOf(in, s.bin)) s.haveBin = true;
    if (in.panel && Index::TriggerOf(in, s.zone)) s.haveZone = true;
    if (const auto* manager = in.manager) s.robots = s.robots || manager->IsRobots();
    if (const auto* track = in.track)
      s.upgrades.push_back({o.Name(), track->NextPrice(), in.robotTrack, nullptr});
    if (auto* button = in.button; button && button->CanClick())
      for (const Call& call : button->onClick)
        if (const auto* track = dynamic_cast<const UpgradeTrack*>(call.target.Get())) {
          s.panelShown = true;
          buttons.push_back({&track->GetObject(), button});
        }
    if (const auto* tutorial = in.tutorial) {
      s.tutor = tutorial->Tutor();
      s.step = tutorial->CurrentAction();
      // What the banner asks for: a station to buy from, or the upgrades.
      if (s.tutor && s.step >= 0 && static_cast<size_t>(s.step) < tutorial->point.size())
        if (const TutorialAction* action = tutorial->point[static_cast<size_t>(s.step)].Get()) {
          if (const auto* robot = dynamic_cast<const OnBuyRobotAction*>(action); robot && robot->buyRobot)
            stepStation = &robot->buyRobot->GetObject();
          if (const auto* rack = dynamic_cast<const OnBuyRackAction*>(action); rack && rack->buyRack)
            stepStation = &rack->buyRack->GetObject();
          s.guideOnZone = dynamic_cast<const OnUpgradeAction*>(action) != nullptr;
        }
    }
    if (const auto* finale = in.finale; finale && finale->ShownAt()) s.finaleAt = finale->ShownAt();
    if (const auto* arrow = in.arrow; arrow && arrow->line) {
      s.haveGuide = true;
      s.guide = arrow->line->GetPosition(1);
    }
  }
  // Inactive racks count towards the total too.
  s.racksTotal = index.racks;
  for (const auto& [track, button] : buttons)
    for (Seen::UpgradeSeen& u : s.upgrades)
      if (u.name == track->Name()) u.button = button;
  for (size_t i = 0; i < s.stations.size(); ++i)
    if (stepStation && s.stations[i].object == stepStation) s.guideStation = static_cast<int>(i);
  s.guideOnZone = s.guideOnZone && s.haveZone;
  if (s.stack) {
    for (Seen::DeskSeen& d : s.desks)
      d.owed = d.third ? s.stack->ColorBox3 : d.second ? s.stack->ColorBox2 : s.stack->ColorBox;
  }
}

Autoplay::Goal Autoplay::Decide(const Seen& s) const {
  Goal g;
  const auto InGoal = [&](Kind kind, const Box2& area, bool enterOnce, std::string label) {
    Goal out;
    out.kind = kind;
    out.point = area.Centre();
    out.minB = area.min;
    out.maxB = area.max;
    out.enterOnce = enterOnce;
    out.label = std::move(label);
    return out;
  };
  // A warehouse box the player stood on without taking it is left alone a while.
  const auto Skipped = [&](const Seen::Crate& c) {
    for (const auto& [p, until] : skipped_)
      if (until > s.time && Flat(p, c.pos) < 0.2f) return true;
    return false;
  };
  const auto CrateGoal = [](const Seen::Crate& c, std::string label) {
    Goal out;
    out.kind = Kind::Warehouse;
    out.point = Vec3{c.pos.x, 0.0f, c.pos.z};
    out.minB = out.maxB = out.point;
    out.label = std::move(label);
    return out;
  };
  const int money = s.wallet ? s.wallet->MoneyValue() : 0;
  const bool inside = [&] {
    for (const Seen::StationSeen& st : s.stations)
      if (st.busy && st.trigger.Contains(s.pos, kReach)) return true;
    return false;
  }();
  // A pay-in under way: stay on it.
  for (const Seen::StationSeen& st : s.stations)
    if (inside && st.busy && st.trigger.Contains(s.pos, kReach))
      return InGoal(Kind::Station, st.trigger, false, "buy " + st.type);

  // The shop complete, and a way on: take it.
  if (exit_ && (s.finaleAt || s.complete)) {
    Goal out;
    out.kind = Kind::Exit;
    out.point = Vec3{exit_->x, 0.0f, exit_->z};
    out.minB = out.maxB = out.point;
    out.label = "next shop";
    return out;
  }

  // Going round in circles (boxes in and out of racks, nothing sold): the
  // stack goes to the bin and racks are left alone for a while.
  const bool looping = s.time < loopBreakUntil_;
  if (looping && s.count > 0 && s.haveBin) return InGoal(Kind::Bin, s.bin, true, "bin (loop)");

  // 0. A tutorial step that the usual work has not finished for a while:
  // follow the guide line to its end.
  // A step that asks for the upgrade zone is done by walking in: at once.
  if (s.guideOnZone) return InGoal(Kind::Guide, s.zone, true, "guide " + std::to_string(s.step));
  if (s.tutor && s.haveGuide && s.time - tutorStepSince_ > kFollowGuideAfter &&
      s.time - guideFollowedAt_ > kFollowGuideAgain && s.guideStation < 0) {
    Goal out;
    out.kind = Kind::Guide;
    out.point = Vec3{s.guide.x, 0.0f, s.guide.z};
    out.minB = out.point - Vec3{0.3f, 0.0f, 0.3f};
    out.maxB = out.point + Vec3{0.3f, 0.0f, 0.3f};
    out.enterOnce = true;
    out.label = "guide " + std::to_string(s.step);
    return out;
  }

  // 1. Serve: carried boxes that a front customer ordered.
  for (const Seen::DeskSeen& d : s.desks)
    for (const std::string& c : d.owed)
      if (s.carried.count(c) && s.carried.at(c) > 0)
        return InGoal(Kind::Desk, d.trigger, false, "serve " + c);

  // 2. Buy what is affordable, what the shop needs most first: racks, then
  // robots, the second queue and the player's own upgrades, then shelves
  // and the robots' upgrades. The bot saves for the first thing in that
  // order and buys something further down only when it is small beside it.
  // Upgrades are bought on the panel of the upgrade zone.
  struct Wish {
    int rank = 0, price = 0;
    const Seen::StationSeen* station = nullptr;
    const Seen::UpgradeSeen* upgrade = nullptr;
  };
  const auto Rank = [](const std::string& type) {
    if (type == "BuyRack") return 0;
    if (type == "BuyQueue") return 1;
    if (type == "BuyRobot") return 2;
    return 3;
  };
  const bool rackGated = s.tutor && s.step != 0;  // the rack station sells nothing while a later step runs
  std::vector<Wish> wishes;
  for (const Seen::StationSeen& st : s.stations)
    if (!(rackGated && st.type == "BuyRack")) wishes.push_back({Rank(st.type), st.price, &st, nullptr});
  if (s.haveZone)
    for (const Seen::UpgradeSeen& u : s.upgrades)
      if (u.price > 0 && (!u.robot || s.robots)) wishes.push_back({u.robot ? 3 : 2, u.price, nullptr, &u});
  {  // by rank, then price, equal ones as they came (sort keys: platform/sort_key.h)
    std::vector<std::uint64_t> keys;
    for (std::size_t i = 0; i < wishes.size(); ++i)
      keys.push_back(std::uint64_t{static_cast<std::uint16_t>(wishes[i].rank)} << 48 |
                     std::uint64_t{OrderedBits(wishes[i].price)} << 16 | i);
    std::sort(keys.begin(), keys.end());
    std::vector<Wish> sorted;
    for (const std::uint64_t key : keys) sorted.push_back(wishes[key & 0xffffu]);
    wishes = std::move(sorted);
  }
  // A step that asks for a station: that station first, saving for it.
  if (s.guideStation >= 0) {
    const Seen::StationSeen* wanted = &s.stations[static_cast<size_t>(s.guideStation)];
    const auto it = std::find_if(wishes.begin(), wishes.end(),
                                 [&](const Wish& w) { return w.station == wanted; });
    if (it != wishes.end()) std::rotate(wishes.begin(), it, std::next(it));
  }
  int saveFor = std::numeric_limits<int>::max();  // the price of the most wanted thing not yet affordable
  for (const Wish& w : wishes) {
    if (w.price <= money && w.price * kSmallBeside <= saveFor) {
      if (w.station) return InGoal(Kind::Station, w.station->trigger, true, "buy " + w.station->type);
      Goal out = InGoal(Kind::Upgrade, s.zone, false, "upgrade " + w.upgrade->name);
      out.what = w.upgrade->name;
      return out;
    }
    saveFor = std::min(saveFor, w.price);
  }

  // 3. Stock: carried boxes whose rack has room. Boxes just taken from a
  // rack on the way (a rack hands its boxes to an empty-handed player
  // walking by) are not put back at once: that walk would go by racks
  // empty-handed again, round and round.
  const auto Carried = [&](const std::string& colour, bool fresh) {
    const auto it = s.carried.find(colour);
    const int all = it == s.carried.end() ? 0 : it->second;
    const auto taken = s.fromRack.find(colour);
    return fresh && taken != s.fromRack.end() ? all - taken->second : all;
  };
  for (const Seen::RackSeen& r : s.racks)
    if (!looping && r.empty > 0 && Carried(r.colour, true) > 0)
      return InGoal(Kind::Rack, r.trigger, true, "stock " + r.colour);

  // Owed colours nobody carries.
  std::vector<std::string> wanted;
  for (const Seen::DeskSeen& d : s.desks)
    for (const std::string& c : d.owed)
      if (!s.carried.count(c) && std::find(wanted.begin(), wanted.end(), c) == wanted.end())
        wanted.push_back(c);

  // Cash first when a pile has grown.
  const Seen::PileSeen* pile = nullptr;
  for (const Seen::PileSeen& p : s.piles)
    if (p.notes > 0 && (!pile || p.notes > pile->notes)) pile = &p;
  if (pile && pile->notes >= 6) return InGoal(Kind::Pile, pile->trigger, true, "collect");

  const bool room = s.count < s.capacity;
  // 4. Fetch an order from its rack: a rack hands its boxes only to an
  // empty-handed player, so the hands are emptied first.
  for (const std::string& c : wanted)
    for (const Seen::RackSeen& r : s.racks)
      if (!looping && r.colour == c && r.filled > 0) {
        if (s.count == 0) return InGoal(Kind::Rack, r.trigger, true, "fetch " + c + " from rack");
        // When the warehouse has the colour too, it is fetched from there;
        // else what is carried (and no rack takes, see 3.) goes to the bin.
        bool inWarehouse = false;
        for (const Seen::Crate& crate : s.warehouse) inWarehouse = inWarehouse || crate.colour == c;
        if (inWarehouse) break;
        if (s.haveBin) return InGoal(Kind::Bin, s.bin, true, "bin");
        break;
      }

  // 5. Fetch from the warehouse: ordered colours first, then racks' gaps.
  if (room && !s.warehouse.empty()) {
    std::map<std::string, int> need;
    for (const std::string& c : wanted) need[c] += 4;
    for (const Seen::RackSeen& r : s.racks) {
      const int gap = r.empty - (s.carried.count(r.colour) ? s.carried.at(r.colour) : 0);
      if (gap > 0) need[r.colour] += 1;
    }
    const Seen::Crate* pick = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const Seen::Crate& c : s.warehouse) {
      if (Skipped(c)) continue;
      const auto it = need.find(c.colour);
      if (it == need.end()) continue;
      const float score = Flat(s.pos, c.pos) - 2.0f * static_cast<float>(it->second);
      if (score < bestScore) bestScore = score, pick = &c;
    }
    if (pick) return CrateGoal(*pick, "fetch " + pick->colour);
  }
  // 5b. An order that nothing in the shop can fill (no rack holds its
  // colour, the warehouse has none, the player carries none): the truck
  // brings more only once the warehouse runs low, so clear it, box by box
  // (what the racks cannot take goes to the bin below).
  bool starving = false;
  for (const std::string& c : wanted) {
    bool somewhere = false;
    for (const Seen::RackSeen& r : s.racks) somewhere = somewhere || (r.colour == c && r.filled > 0);
    for (const Seen::Crate& crate : s.warehouse) somewhere = somewhere || crate.colour == c;
    starving = starving || !somewhere;
  }
  if (starving && room && !s.warehouse.empty()) {
    const Seen::Crate* pick = nullptr;
    for (const Seen::Crate& c : s.warehouse)
      if (!Skipped(c) && (!pick || Flat(s.pos, c.pos) < Flat(s.pos, pick->pos))) pick = &c;
    if (pick) return CrateGoal(*pick, "clear " + pick->colour);
  }
  // 6. Cash, whatever is there.
  if (pile) return InGoal(Kind::Pile, pile->trigger, true, "collect");
  // 6b. Nothing better to do: boxes taken from a rack on the way go back.
  for (const Seen::RackSeen& r : s.racks)
    if (!looping && r.empty > 0 && Carried(r.colour, false) > 0)
      return InGoal(Kind::Rack, r.trigger, true, "return " + r.colour);
  // 7. A full stack nobody wants goes to the bin.
  if (!room && s.haveBin) return InGoal(Kind::Bin, s.bin, true, "bin");
  // 8. Wait by the warehouse for the truck.
  if (s.haveWarehouse) {
    Goal out;
    out.kind = Kind::Idle;
    out.point = s.warehouseArea.Centre() - Vec3{0.0f, 0.0f, s.warehouseArea.max.z - s.warehouseArea.min.z};
    out.minB = out.maxB = out.point;
    out.label = "wait";
    return out;
  }
  return g;
}

void Autoplay::Seen::Avoid(const Goal& goal, std::vector<Box2>& avoid) const {
  const Box2 goalBox{goal.minB, goal.maxB};
  const auto IsGoal = [&](const Box2& b) {
    return goal.kind != Kind::Warehouse && b.min == goalBox.min && b.max == goalBox.max;
  };
  // A rack takes the whole stack's worth of its boxes from a player who
  // walks in empty-handed, and keeps the boxes of its colour from one who
  // carries some; other racks do nothing.
  for (const RackSeen& r : racks)
    if (!IsGoal(r.trigger) && (count == 0 || (carried.count(r.colour) && carried.at(r.colour) > 0)))
      avoid.push_back(r.trigger);
  const int money = wallet ? wallet->MoneyValue() : 0;
  for (const StationSeen& st : stations)
    if (!IsGoal(st.trigger) && st.price <= money) avoid.push_back(st.trigger);
  if (haveBin && !IsGoal(bin)) avoid.push_back(bin);
}

bool Autoplay::PlanPath(World& world, const Seen& s, const Vec3& from, const Vec3& to) {
  path_.clear();
  pathIndex_ = 0;
  Navigation& nav = world.Service<Navigation>();
  if (!nav.HasArea()) {
    path_.push_back(to);
    return false;
  }
  const NavSettings& ns = nav.Settings();
  const float cell = ns.cellSize;
  const int cols = std::max(1, static_cast<int>(std::ceil((ns.maxX - ns.minX) / cell)));
  const int rows = std::max(1, static_cast<int>(std::ceil((ns.maxZ - ns.minZ) / cell)));
  const auto Centre = [&](int x, int z) {
    return Vec3{ns.minX + (x + 0.5f) * cell, ns.floorY, ns.minZ + (z + 0.5f) * cell};
  };
  const auto CellOf = [&](const Vec3& p, int& x, int& z) {
    x = std::clamp(static_cast<int>((p.x - ns.minX) / cell), 0, cols - 1);
    z = std::clamp(static_cast<int>((p.z - ns.minZ) / cell), 0, rows - 1);
  };
  // Volumes to keep off: racks, stations and the bin that are not the goal.
  std::vector<Box2> avoid;
  s.Avoid(goal_, avoid);
  // A volume the player stands in acts no more: leaving it is free.
  std::erase_if(avoid, [&](const Box2& b) { return b.Contains(from, kReach); });
  // Walking through the warehouse takes boxes: only on the way to one.
  const bool avoidWarehouse = s.haveWarehouse && goal_.kind != Kind::Warehouse;

  const int n = cols * rows;
  std::vector<float> cost(static_cast<size_t>(n), 0.0f);
  for (int z = 0; z < rows; ++z)
    for (int x = 0; x < cols; ++x) {
      const Vec3 c = Centre(x, z);
      float& k = cost[static_cast<size_t>(z * cols + x)];
      if (!nav.IsWalkable(c)) {
        k = -1.0f;
        continue;
      }
      k = 1.0f;
      for (const Box2& b : avoid)
        if (b.Contains(c, kReach + 0.1f)) k += kTouchCost;  // the player's trigger would touch it
        else if (b.Contains(c, kKeepOff)) k += kAvoidCost;
      if (avoidWarehouse && s.warehouseArea.Contains(c, kReach)) k += kAvoidCost * 0.25f;
    }
  int sx, sz, tx, tz;
  CellOf(from, sx, sz);
  CellOf(to, tx, tz);
  const int start = sz * cols + sx, target = tz * cols + tx;
  std::vector<float> dist(static_cast<size_t>(n), std::numeric_limits<float>::max());
  std::vector<int> prev(static_cast<size_t>(n), -1);
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
  dist[static_cast<size_t>(start)] = 0.0f;
  open.push({0.0f, start});
  const auto H = [&](int i) {
    return std::hypot(static_cast<float>(i % cols - tx), static_cast<float>(i / cols - tz));
  };
  while (!open.empty()) {
    const auto [f, i] = open.top();
    open.pop();
    if (i == target) break;
    const float d = dist[static_cast<size_t>(i)];
    if (f > d + H(i) + 1e-3f) continue;
    const int x = i % cols, z = i / cols;
    for (int dz = -1; dz <= 1; ++dz)
      for (int dx = -1; dx <= 1; ++dx) {
        if (!dx && !dz) continue;
        const int nx = x + dx, nz = z + dz;
        if (nx < 0 || nz < 0 || nx >= cols || nz >= rows) continue;
        const int j = nz * cols + nx;
        const float k = cost[static_cast<size_t>(j)];
        // Blocked cells are passable only where the walk starts (a start
        // pressed against a wall).
        if (k < 0.0f && j != target) continue;
        if (dx && dz &&
            (cost[static_cast<size_t>(z * cols + nx)] < 0.0f ||
             cost[static_cast<size_t>(nz * cols + x)] < 0.0f))
          continue;
        const float step = (dx && dz ? 1.4142f : 1.0f) * std::max(k, 1.0f);
        if (d + step < dist[static_cast<size_t>(j)]) {
          dist[static_cast<size_t>(j)] = d + step;
          prev[static_cast<size_t>(j)] = i;
          open.push({d + step + H(j), j});
        }
      }
  }
  if (prev[static_cast<size_t>(target)] < 0 && target != start) {
    path_.push_back(to);
    return false;
  }
  std::vector<Vec3> cells;
  for (int i = target; i != -1 && i != start; i = prev[static_cast<size_t>(i)])
    cells.push_back(Centre(i % cols, i / cols));
  std::reverse(cells.begin(), cells.end());
  path_ = std::move(cells);
  path_.push_back(Vec3{to.x, ns.floorY, to.z});
  return true;
}

void Autoplay::Steer(World& world, const Seen& s, double time) {
  Joystick* stick = Joystick::Main(world);
  if (!stick) return;
  if (!s.player || goal_.kind == Kind::None) {
    stick->SetAxes(0.0f, 0.0f);
    return;
  }
  const Box2 goalBox{goal_.minB, goal_.maxB};
  Vec3 target = goal_.point;
  bool arrived = false;
  if (leaving_) {
    target = exitPoint_;
    if (!goalBox.Contains(s.pos, kReach + 0.1f)) leaving_ = false;
  }
  if (!leaving_) {
    target = goal_.point;
    const bool volume = goal_.minB != goal_.maxB;
    // Deep enough inside a volume (or on the spot) is there.
    arrived = volume ? goalBox.Contains(s.pos, -0.05f) || Flat(s.pos, goal_.point) < 0.15f
                     : Flat(s.pos, target) < 0.12f;
  }
  if (arrived) {
    if (arrivedAt_ < 0.0) arrivedAt_ = time;
    if (goal_.kind == Kind::Guide) guideFollowedAt_ = time;
    stick->SetAxes(0.0f, 0.0f);
    return;
  }
  arrivedAt_ = -1.0;
  if (time >= nextPlan_ || path_.empty()) {
    PlanPath(world, s, s.pos, target);
    nextPlan_ = time + 0.5;
  }
  // Drop the corners already passed; steer at one a little ahead.
  while (pathIndex_ + 1 < path_.size() && Flat(s.pos, path_[pathIndex_]) < 0.3f) ++pathIndex_;
  Vec3 aim = path_.empty() ? target : path_[pathIndex_];
  Vec3 d{aim.x - s.pos.x, 0.0f, aim.z - s.pos.z};
  float len = std::hypot(d.x, d.z);
  if (len < 1e-4f) {
    stick->SetAxes(0.0f, 0.0f);
    return;
  }
  d /= len;
  // Stuck: the position has hardly changed for a second while walking.
  if (time - lastMoveCheck_ >= 1.0) {
    if (Flat(s.pos, lastPos_) < 0.1f && time >= unstickUntil_) {
      unstickUntil_ = time + 0.4;
      ++unstickTurn_;
      nextPlan_ = time;
    }
    lastPos_ = s.pos;
    lastMoveCheck_ = time;
  }
  if (time < unstickUntil_) {
    const float side = (unstickTurn_ % 2) ? 1.0f : -1.0f;
    d = Vec3{-d.z * side - d.x * 0.3f, 0.0f, d.x * side - d.z * 0.3f};
  }
  const float speed = std::clamp(Flat(s.pos, target) / 0.6f, 0.35f, 1.0f);
  // The stick's up is world +x, its right world -z.
  stick->SetAxes(-d.z * speed, d.x * speed);
}

void Autoplay::Record(World& world, const Seen& s, double time) {
  const int money = s.wallet ? s.wallet->MoneyValue() : 0;
  if (!started_) {
    started_ = true;
    lastMoney_ = money;
    report_.seed = world.Settings().seed;
  }
  // A debit while standing on a station is its purchase.
  if (money < lastMoney_) {
    PacingReport::Purchase p;
    p.time = time;
    p.price = lastMoney_ - money;
    p.moneyBefore = lastMoney_;
    p.station = lastStationInside_.empty() ? "unknown" : lastStationInside_;
    p.what = lastStationWhat_;
    if (!tapped_.empty()) p.station = "Upgrade", p.what = tapped_;
    report_.purchases.push_back(p);
  }
  lastMoney_ = money;
  tapped_.clear();
  lastStationInside_.clear();
  for (const Seen::StationSeen& st : s.stations)
    if (st.trigger.Contains(s.pos, kReach)) lastStationInside_ = st.type, lastStationWhat_ = st.name;
  // Tutorial steps: start and end.
  if (s.tutor && (!tutorWasOn_ || s.step != tutorStep_)) {
    if (tutorWasOn_ && !report_.tutorial.empty() && !report_.tutorial.back().end)
      report_.tutorial.back().end = time;
    report_.tutorial.push_back({s.step, time, std::nullopt});
    tutorStepSince_ = time;
  }
  if (!s.tutor && tutorWasOn_ && !report_.tutorial.empty() && !report_.tutorial.back().end)
    report_.tutorial.back().end = time;
  tutorWasOn_ = s.tutor;
  tutorStep_ = s.step;

  // Boxes: where each one is now.
  for (auto it = boxes_.begin(); it != boxes_.end();)
    if (it->second.object) {
      ++it;
    } else {
      takenFromRack_.erase(it->first);
      it = boxes_.erase(it);
    }
  Index& index = *index_;
  for (const auto& [object, info] : index.boxes) {
    Object& o = *object;
    if (!Index::Reached(o)) continue;
    Place place = Place::Elsewhere;
    const Object* parent = o.Parent();
    if (parent && index.Of(*parent).warehouse) place = Place::Warehouse;
    else if (parent && index.Of(*parent).shelf) place = Place::Rack;
    else if (s.stack && parent == s.stack->stackPosition.Get()) place = Place::Carried;
    else {
      for (const Object* up = parent; up; up = up->Parent())
        if (index.Of(*up).visitor) {
          place = Place::Customer;
          break;
        }
    }
    auto [it, added] = boxes_.try_emplace(&o, Tracked{Ref<Object>(&o), Place::Elsewhere});
    if (added) ++delivered_;
    if (place != it->second.place) {
      if (place == Place::Carried && it->second.place == Place::Rack) takenFromRack_[&o] = time;
      if (place != Place::Carried) takenFromRack_.erase(&o);
      if (place == Place::Rack) ++stocked_;
      if (place == Place::Customer) ++sold_;
      it->second.place = place;
    }
  }
  // Customers: one served each time one starts to leave.
  for (auto it = leaving_customers_.begin(); it != leaving_customers_.end();)
    it = it->second ? std::next(it) : leaving_customers_.erase(it);
  for (const auto& [object, info] : index.visitors) {
    Object& o = *object;
    const Visitor* v = info->visitor;
    if (!Index::Reached(o) || v->Point() || !v->OrderAccepted()) continue;
    if (leaving_customers_.try_emplace(&o, Ref<Object>(&o)).second) ++served_;
  }

  // Waiting with nothing affordable while something is for sale.
  // Upgrades count as for sale too (the robots' once a robot works).
  bool forSale = !s.stations.empty(), affordable = false;
  for (const Seen::StationSeen& st : s.stations) affordable = affordable || st.price <= money;
  bool upgradesLeft = false;
  for (const Seen::UpgradeSeen& u : s.upgrades) {
    upgradesLeft = upgradesLeft || u.price > 0;
    if (u.price > 0 && (!u.robot || s.robots)) {
      forSale = true;
      affordable = affordable || u.price <= money;
    }
  }
  if (forSale && !affordable) {
    if (waitStart_ < 0.0) waitStart_ = time;
    if (time - waitStart_ > report_.longestWaitSeconds) {
      report_.longestWaitSeconds = time - waitStart_;
      report_.longestWaitFrom = waitStart_;
    }
  } else {
    waitStart_ = -1.0;
  }
  int active = 0;
  for (const Seen::RackSeen& r : s.racks) (void)r, ++active;
  report_.racksActive = active;
  report_.racksTotal = s.racksTotal;
  if (!report_.sixRacksAt && s.racksTotal > 0 && active >= s.racksTotal) report_.sixRacksAt = time;
  sawStation_ = sawStation_ || !s.stations.empty();
  // Everything: no station left and every upgrade track at its top.
  const bool everything = s.stations.empty() && !upgradesLeft;
  if (!report_.everythingBoughtAt && sawStation_ && everything) report_.everythingBoughtAt = time;
  if (report_.everythingBoughtAt && !everything) report_.everythingBoughtAt.reset();
  if (!report_.finaleAt && s.finaleAt) report_.finaleAt = s.finaleAt;

  // Progress: a sale or money in. Many boxes into racks without any is a loop.
  if (sold_ != progressSold_ || money > progressMoney_) {
    progressSold_ = sold_;
    progressStocked_ = stocked_;
    progressAt_ = time;
  }
  progressMoney_ = money;
  if (time - progressAt_ > kLoopAfter && stocked_ - progressStocked_ > kLoopBoxes &&
      time >= loopBreakUntil_) {
    loopBreakUntil_ = time + kLoopBreak;
    progressAt_ = time;
    progressStocked_ = stocked_;
  }

  if (time >= nextSample_) {
    report_.money.push_back({time, money, served_, delivered_, stocked_, sold_});
    nextSample_ = time + sampleEvery;
  }
}

bool Autoplay::Busy(const Seen& s) const {
  for (const Seen::StationSeen& st : s.stations)
    if (st.busy && st.trigger.Contains(s.pos, kReach)) return true;
  return false;
}

void Autoplay::StepOut(World& world, const Seen& s) {
  const Box2 b{goal_.minB, goal_.maxB};
  leaving_ = true;
  path_.clear();
  const Vec3 c = b.Centre();
  std::vector<Box2> avoid;
  s.Avoid(goal_, avoid);
  Navigation& nav = world.Service<Navigation>();
  // Out of the volume, to the nearest place where the player's trigger
  // touches nothing else it would act on (another rack, the bin, a
  // station); from the middle (or a point goal) west first, where the floor
  // is open.
  const float extent = std::max(b.max.x - b.min.x, b.max.z - b.min.z);
  float bestScore = std::numeric_limits<float>::max();
  exitPoint_ = c + Vec3{-1.0f, 0.0f, 0.0f} * (extent * 0.5f + kReach + 0.4f);
  for (int ring = 0; ring < 4; ++ring)
    for (int i = 0; i < 16; ++i) {
      const float a = static_cast<float>(i) * 3.14159265f / 8.0f;
      const Vec3 dir{-std::cos(a), 0.0f, std::sin(a)};
      const Vec3 p = c + dir * (extent * 0.5f + kReach + 0.3f + 0.3f * static_cast<float>(ring));
      if (b.Contains(p, kReach + 0.05f)) continue;
      if (nav.HasArea() && !nav.IsWalkable(p)) continue;
      int touches = 0;
      for (const Box2& o : avoid)
        if (o.Contains(p, kReach + 0.1f) && !o.Contains(s.pos, kReach)) ++touches;
      const float score = static_cast<float>(touches) * 100.0f + Flat(s.pos, p) +
                          0.01f * static_cast<float>(i);
      if (score < bestScore) bestScore = score, exitPoint_ = p;
    }
}

void Autoplay::Feed(World& world, double time) {
  Seen s;
  s.time = time;
  Look(world, s);
  Record(world, s, time);
  std::erase_if(skipped_, [&](const auto& e) { return e.second <= time; });
  if (time >= nextDecision_) {
    Goal next = Decide(s);
    const bool changed = next.kind != goal_.kind || next.label != goal_.label ||
                         Flat(next.point, goal_.point) > 0.3f;
    if (changed) {
      goal_ = next;
      path_.clear();
      leaving_ = false;
      const Box2 b{goal_.minB, goal_.maxB};
      // A goal that acts on entering needs walking in: step out first.
      if (goal_.enterOnce && b.Contains(s.pos, kReach)) StepOut(world, s);
      arrivedAt_ = -1.0;
    }
    // Standing on a goal that does nothing more (a box under the player
    // that was not taken, a station that sells nothing now): walk out and
    // in again; a box that stays untaken is left alone for a while.
    const auto Shown = [&] {
      for (const Seen::UpgradeSeen& u : s.upgrades)
        if (u.name == goal_.what) return u.button != nullptr;
      return false;
    };
    const bool staysUseful = goal_.kind == Kind::Desk || goal_.kind == Kind::Idle ||
                             goal_.kind == Kind::Exit || goal_.kind == Kind::None ||
                             (goal_.kind == Kind::Station && Busy(s)) ||
                             (goal_.kind == Kind::Upgrade && Shown());
    if (!changed && !leaving_ && !staysUseful && arrivedAt_ >= 0.0 && time - arrivedAt_ > kDwell) {
      if (goal_.kind == Kind::Warehouse) skipped_.push_back({goal_.point, time + kSkipFor});
      StepOut(world, s);
      arrivedAt_ = -1.0;
    }
    nextDecision_ = time + decideEvery;
  }
  Tap(s, time);
  Steer(world, s, time);
}

void Autoplay::Tap(const Seen& s, double time) {
  if (goal_.kind != Kind::Upgrade || arrivedAt_ < 0.0 || time < nextTap_ || !s.wallet) return;
  for (const Seen::UpgradeSeen& u : s.upgrades)
    if (u.name == goal_.what && u.button && u.price > 0 && u.price <= s.wallet->MoneyValue()) {
      // A finger on the entry's buy button: the same path as a tap.
      if (u.button->Click()) tapped_ = u.name;
      nextTap_ = time + decideEvery;
      nextDecision_ = std::min(nextDecision_, time + 0.1);
    }
}

void Autoplay::Finish(World& world) {
  Seen s;
  Look(world, s);
  const double time = world.Time();
  const int money = s.wallet ? s.wallet->MoneyValue() : 0;
  if (report_.money.empty() || report_.money.back().time < time)
    report_.money.push_back({time, money, served_, delivered_, stocked_, sold_});
  report_.seconds = time;
}

}  // namespace sr
