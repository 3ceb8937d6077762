#pragma once
// Autoplay: a player that never tires. It plays the shop through the main
// joystick's axes and button clicks only, deciding from what a player sees:
// where things stand, what the player carries, the front customers' orders,
// the racks' free and filled slots, the wallet, the stations' prices.
//
// What it does, in order of preference, deciding again every quarter of a
// second:
// - a tutorial step that asks for the upgrade zone: walks in; one that asks
//   for a station: saves for that station before anything else;
// - hands boxes over at a desk whose front customer ordered a colour it
//   carries;
// - buys what the shop needs most that it can afford (racks, the second
//   queue, robots, the player's upgrades, then shelves and the robots'
//   upgrades; something further down only when it is small beside what it
//   saves for): walks onto the station and waits until the pay-in is done,
//   or walks into the upgrade zone and taps the entry's buy button;
// - takes carried boxes to a rack of their colour with free slots (not
//   those just taken from a rack on the way: a rack hands all its boxes to
//   an empty-handed player who walks in);
// - fetches what customers ordered: from a rack of that colour with empty
//   hands, else from the warehouse; clears the warehouse when nothing in
//   the shop has an ordered colour (the truck comes only when it runs low);
// - fetches colours that racks lack from the warehouse;
// - collects the cash piles; bins a full stack that nobody wants;
// - while a tutorial step runs that this work has not finished within 20 s,
//   walks to the end of the guide line (at most once a minute); the rack
//   station is not tried while a later step runs (it sells nothing then);
// - when boxes go in and out of racks for 30 s with nothing sold and no
//   money in, it bins its stack and leaves racks alone for a while;
// - given a way on to the next shop (SetExit), once the "Shop complete!"
//   card has come up: walks onto it and stands there (before that it plays
//   exactly as without it).
// It walks on the navigation grid (a path of its own, which keeps clear of
// the trigger volumes it does not mean to enter: racks that would act on
// it, the bin, stations it would buy by accident), steers along it with the stick and
// backs off when it is stuck. What it looks for is found once and kept until
// the world's tree changes (an object made, freed, moved or given a
// component); the values it decides from are read again on each call.
//
// Deterministic: the same world gives the same axes.
//
// It also keeps the pacing report of the run (purchases seen as wallet
// debits while standing on a station or after a tap on an upgrade's buy
// button, customers served, boxes delivered, stocked and sold, money every
// `sampleEvery` seconds, when the "Shop complete!" card came up). It leaves
// that card up: the card changes nothing in play.
//
//   Autoplay bot;
//   for (...) { bot.Feed(world, world.Time()); world.Frame(dt); }
//   bot.Finish(world);
//   Json report = bot.Report().ToJson();
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/input_feed.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "run/pacing_report.h"

namespace sr {

class Object;

class Autoplay : public InputFeed {
 public:
  Autoplay();
  ~Autoplay() override;

  // --- settings ---
  double decideEvery = 0.25;  // seconds between decisions
  double sampleEvery = 10.0;  // seconds between money samples in the report
  // Where the way on to the next shop stands (run/shop_door.h), taken once
  // the shop is complete; none: the bot plays this shop on.
  void SetExit(std::optional<Vec3> at) { exit_ = at; }

  // --- public state ---
  const PacingReport& Report() const { return report_; }
  // What the bot is doing now ("stock RED", "serve", "buy BuyRack", ...).
  const std::string& Doing() const { return goal_.label; }

  // --- operations ---
  void Feed(World& world, double time) override;
  // Closes the report at the end of the run (the last sample, open tutorial
  // steps, the time played).
  void Finish(World& world);

 private:
  enum class Kind : uint8_t { None, Desk, Station, Upgrade, Rack, Warehouse, Pile, Bin, Idle, Guide, Exit };
  struct Goal {
    Kind kind = Kind::None;
    Vec3 point{0.0f};             // where to walk
    Vec3 minB{0.0f}, maxB{0.0f};  // the volume to be in (enter-once goals are left first)
    bool enterOnce = false;       // acts on entering (rack, pile, station): walk out first when inside
    std::string label;
    std::string what;  // the upgrade track to buy (Upgrade)
  };
  struct Seen;   // what a player sees this frame (autoplay.cpp)
  struct Index;  // the objects it looks at, found once per shape of the tree (autoplay.cpp)

  void Look(World& world, Seen& seen) const;
  Goal Decide(const Seen& seen) const;
  void Steer(World& world, const Seen& seen, double time);
  bool PlanPath(World& world, const Seen& seen, const Vec3& from, const Vec3& to);
  void Record(World& world, const Seen& seen, double time);
  bool Busy(const Seen& seen) const;             // a pay-in under way where the player stands
  void StepOut(World& world, const Seen& seen);  // walk out of the goal's volume, then in again
  void Tap(const Seen& seen, double time);       // the upgrade panel's buy button, when the goal is there

  std::unique_ptr<Index> index_;
  std::optional<Vec3> exit_;
  Goal goal_;
  double nextDecision_ = 0.0;
  double arrivedAt_ = -1.0;                       // when the player got to the goal; -1 on the way
  std::vector<std::pair<Vec3, double>> skipped_;  // boxes not taken from under the player, until when
  bool leaving_ = false;                          // walking out of the goal's volume before entering it
  Vec3 exitPoint_{0.0f};
  std::vector<Vec3> path_;
  size_t pathIndex_ = 0;
  double nextPlan_ = 0.0;
  double nextTap_ = 0.0;
  std::string tapped_;  // the upgrade track tapped last, until its debit is seen
  // Stuck detection.
  Vec3 lastPos_{0.0f};
  double lastMoveCheck_ = 0.0;
  double unstickUntil_ = 0.0;
  int unstickTurn_ = 0;

  // The report and what it needs from one frame to the next.
  PacingReport report_;
  bool started_ = false;
  int lastMoney_ = 0;
  double nextSample_ = 0.0;
  int served_ = 0, delivered_ = 0, stocked_ = 0, sold_ = 0;
  enum class Place : uint8_t { Elsewhere, Warehouse, Rack, Carried, Customer };
  struct Tracked {
    Ref<Object> object;
    Place place = Place::Elsewhere;
  };
  std::map<const Object*, Tracked> boxes_;
  std::map<const Object*, double> takenFromRack_;  // carried boxes that came from a rack, and when
  std::map<const Object*, Ref<Object>> leaving_customers_;
  std::string lastStationInside_, lastStationWhat_;
  double waitStart_ = -1.0;
  bool tutorWasOn_ = false;
  int tutorStep_ = -1;
  double tutorStepSince_ = 0.0;
  double guideFollowedAt_ = -1e9;
  // Loop detection: the last progress (a sale, money in) and the boxes stocked since.
  double progressAt_ = 0.0, loopBreakUntil_ = 0.0;
  int progressSold_ = 0, progressStocked_ = 0,
      progressMoney_ = 0;  // when the bot last got to the end of the guide line
  bool sawStation_ = false;
};

}  // namespace sr
