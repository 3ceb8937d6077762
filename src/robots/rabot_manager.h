#pragma once
// RabotManager: owns the worker robots. It switches on one robot per robot
// purchase (the first in `robots` whose rack has been bought), hands every
// robot the shared `speed` and `maxStack`, and decides when the robot
// purchase station is offered: once four or more racks are active and fewer
// robots work than racks are active.
//
// For now the manager only carries its scene fields and the operation the
// rack purchase station calls; the robots themselves come with the robot
// worker.
//
//   rabotManager->CheckRobots();   // after each rack purchase and each
//   restored rack
#include "economy/buy_robot.h"
#include "goods/checking_racks.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace sr {

class RabotManager : public ComponentOf<RabotManager> {
public:
  // --- fields the scene sets ---
  Ref<CheckingRacks>
      checkingRacks;      // its `racks` children are what the manager counts
  Ref<BuyRobot> buyRobot; // the robot purchase station
  float speed = 0.0f;     // navigation speed of every robot
  int maxStack = 0;       // carrying capacity of every robot

  // --- operations ---
  // Offers or withdraws the robot purchase station.
  void CheckRobots();
};

} // namespace sr
