#pragma once
// NextGoal: what to save up for once the tutorial lets go. Whenever no
// tutorial step runs, a banner of its own names the cheapest purchase on
// offer with the wallet's progress towards it ("Next: Green rack — 120 /
// 150", or "You can buy the Green rack!" once it is affordable), and a guide
// line of its own runs from the player to that purchase's station (the
// upgrade zone for an upgrade level). While a step runs only the tutorial's
// own banner and line are shown; with nothing left on offer neither is this.
//
// It is display only: it reads the stations, the upgrade tracks, the wallet
// and the tutorial and changes none of them.
//
// On offer: the rack for sale next (the rack station's object is on and a
// rack is left), the shelf of every rack whose upgrade station is shown,
// the next robot (the robot station is shown), the second queue (its
// station is on and not yet bought), and the next level of each upgrade
// track below its top (the robots' tracks once a robot works). Equal prices
// go in that order.
//
//   NextGoal& goal = ...;              // in the scene, after the tutorial
//   goal.Text();                       // "Next: Robot — 90 / 150", "" while hidden
//   goal.AllBought();                  // nothing is left to buy in the shop
#include <optional>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace sr {

class BuyQueue;
class BuyRack;
class BuyRobot;
class Image;
class LineRenderer;
class PlayerMove;
class RabotManager;
class TextLabel;
class Tutorial;
class UpgradeTrack;
class Wallet;

class NextGoal : public ComponentOf<NextGoal> {
 public:
  // --- fields the scene sets ---
  Ref<Wallet> wallet;
  Ref<Tutorial> tutorial;  // hidden while it runs a step
  Ref<BuyRack> buyRack;    // its racks' upgrade stations sell the shelves
  Ref<BuyRobot> buyRobot;
  Ref<BuyQueue> buyQueue;
  Ref<BuyQueue> buyQueue2;         // a bigger shop's station of its third queue (offered once it stands)
  Ref<RabotManager> rabotManager;  // how many robots there are; whether one works
  std::vector<Ref<UpgradeTrack>> tracks;  // the upgrade tracks ...
  std::vector<std::string> trackNames;    // ... and what the banner calls each ("Speed")
  Ref<Object> upgradeZone;                // where the line points for an upgrade level
  Ref<PlayerMove> player;                 // where the line starts
  Ref<LineRenderer> line;                 // two points: the player, the goal's station
  Ref<Object> banner;                     // shown while there is a goal
  Ref<TextLabel> bannerText;
  Ref<Image> bannerImage;  // takes `affordableColour` while the goal can be paid
  Color affordableColour{0.19f, 0.64f, 0.42f, 0.9f};
  std::string robotName = "Robot";
  std::string queueName = "Second counter";

  // --- public state ---
  struct Goal {
    std::string name;  // "Green rack", "Green rack shelf", "Speed lvl 2"
    int price = 0;
    Ref<Object> station;  // where the line points
  };
  // The cheapest purchase on offer now, whether shown or not.
  std::optional<Goal> Choose() const;
  // Nothing is left to buy: every rack, shelf, robot, the second queue and
  // every upgrade level (on offer now or later).
  bool AllBought() const;
  // As of the last frame: the banner's text ("" while hidden), the goal's
  // station (none while hidden) and the line's two points.
  const std::string& Text() const { return _text; }
  const Object* Target() const { return _target.Get(); }
  Vec3 From() const { return _from; }
  Vec3 To() const { return _to; }

 protected:
  void OnStart() override;
  void OnFrame() override;

 private:
  // Shows the goal (or hides everything without one) as of now.
  void Show();

  std::string _text;
  Ref<Object> _target;
  Vec3 _from{0.0f};
  Vec3 _to{0.0f};
  Color _bannerColour{1.0f};  // the banner image's scene colour
  bool _colourTaken = false;
};

}  // namespace sr
