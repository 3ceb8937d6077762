#pragma once
// RabotManager: owns the worker robots. Every robot is in the scene from the
// start, switched off and bound to its rack; the manager
// - switches on one robot per robot purchase (BuyRobot::Buy): the first in
//   `robots` whose rack has been bought and that is still off;
// - hands every robot, on or off, the shared `speed` and `maxStack`
//   (SetField; the robot upgrade tracks raise them and call it again);
// - rewrites every robot's ColorName on each needs broadcast;
// - offers the robot purchase station only while four or more racks are
//   active and fewer robots work than racks are active (grow from zero to
//   its scene scale, or shrink to zero and switch off, in 0.3 s).
// A robot without a rack is reported in the log ("Укажите стеллаж у робота "
// + its object's name + "!") each time a purchase reaches it, and is never
// switched on; the purchase goes on to the next robot.
//
//   rabotManager->CheckRobots();   // after each rack purchase and each restored rack
#include <vector>

#include "economy/buy_robot.h"
#include "goods/checking_racks.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/tweens.h"
#include "robots/robot.h"

namespace sr {

class RabotManager : public ComponentOf<RabotManager> {
 public:
  // Racks that must be active before robots are offered.
  static constexpr int kRacksForRobots = 4;

  // --- fields the scene sets ---
  Ref<CheckingRacks> checkingRacks;  // its `racks` children are what the manager counts
  std::vector<Ref<Robot>> robots;    // in the order they are switched on
  Ref<BuyRobot> buyRobot;            // the robot purchase station
  float speed = 0.0f;                // navigation speed of every robot
  int maxStack = 0;                  // carrying capacity of every robot

  // --- operations ---
  // Switches on the first robot whose rack is active and that is still off.
  void ActivateRobot();
  // Offers or withdraws the robot purchase station.
  void CheckRobots();
  // Hands speed and maxStack to every robot, switched on or not.
  void SetField();
  // Whether the first robot is switched on.
  bool IsRobots() const;
  // Handler of the needs broadcast: every robot's ColorName becomes the
  // colours whose catalogue entry has empty slots, in catalogue order.
  void SetMeaning(CheckingRacks& hub);

  // The racks in play and the robots switched on.
  int ActiveRacks() const;
  int ActiveRobots() const;

 protected:
  void OnCreate() override;

 private:
  void ShowStation(Object& station);
  void HideStation(Object& station);

  Vec3 _startScale{1.0f};  // the station's scene scale, what it grows back to
  TweenId _stationTween = 0;
  bool _stationLeaving = false;  // a shrink is running; the station is as good as off
};

}  // namespace sr
