/*
 * Keeps the working robots and the robot purchase station in step with the racks in play. OnCreate
 * subscribes to two events: a needs broadcast rewrites the robots' colour lists, and a robot
 * purchase switches a robot on and then runs CheckRobots. CheckRobots counts racks and robots
 * afresh on each call, then grows, shrinks or switches off the station. Showing and hiding share
 * one tween id and one leaving flag, so each must stop the other's animation before starting its
 * own.
 */
#include "robots/rabot_manager.h"

#include <string>

#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace sr {

SR_COMPONENT(RabotManager) {
  type.Field("checkingRacks", &RabotManager::checkingRacks)
      .Field("robots", &RabotManager::robots)
      .Field("buyRobot", &RabotManager::buyRobot)
      .Field("speed", &RabotManager::speed)
      .Field("maxStack", &RabotManager::maxStack)
      .State("IsRobots", [](const RabotManager& m) { return m.IsRobots(); })
      .Operation("ActivateRobot", &RabotManager::ActivateRobot)
      .Operation("CheckRobots", &RabotManager::CheckRobots)
      .Operation("SetField", &RabotManager::SetField);
}

namespace {

constexpr float kStationSeconds = 0.3f;

}  // namespace

void RabotManager::OnCreate() {
  if (CheckingRacks* hub = checkingRacks.Get()) hub->QuantitySpaces.Add<&RabotManager::SetMeaning>(this);
  if (BuyRobot* station = buyRobot.Get()) {
    station->Buy.Add<&RabotManager::ActivateRobot>(this);
    // Saved before CheckRobots runs below: ShowStation may set the scale to zero, and zero would
    // then be the size to grow back to.
    _startScale = station->GetObject().LocalScale();
  }
  SetField();
  CheckRobots();
}

void RabotManager::ActivateRobot() {
  for (const Ref<Robot>& robot : robots) {
    if (!robot) continue;
    if (!robot->rack) {
      GetWorld().GetLog().Error("Укажите стеллаж у робота " + robot->GetObject().Name() + "!");
      continue;
    }
    Object& robotObject = robot->GetObject();
    if (robot->rack->GetObject().ActiveSelf() && !robotObject.ActiveSelf()) {
      robotObject.SetActive(true);
      // The number of working robots has just risen, so the offer may end: with five racks active,
      // the fifth robot gives 5 >= 5 and the station shrinks away.
      CheckRobots();
      return;
    }
  }
}

// Counts direct children by their own switch. Without a hub the result is 0, which is below the
// threshold and so withdraws the station.
int RabotManager::ActiveRacks() const {
  const CheckingRacks* hub = checkingRacks.Get();
  if (!hub || !hub->racks) return 0;
  int active = 0;
  for (const Object* child : hub->racks->Children()) active += child->ActiveSelf() ? 1 : 0;
  return active;
}

int RabotManager::ActiveRobots() const {
  int on = 0;
  for (const Ref<Robot>& robot : robots) on += robot && robot->GetObject().ActiveSelf() ? 1 : 0;
  return on;
}

void RabotManager::CheckRobots() {
  BuyRobot* station = buyRobot.Get();
  if (!station) return;
  Object& stationObject = station->GetObject();
  const int racksActive = ActiveRacks();
  if (racksActive < kRacksForRobots) {
    // The station goes at once here, without shrinking. The flag is cleared by hand because a
    // killed shrink no longer does it on completion.
    GetWorld().GetTweens().Kill(_stationTween);
    _stationLeaving = false;
    stationObject.SetActive(false);
    return;
  }
  if (ActiveRobots() >= racksActive) {
    HideStation(stationObject);
    return;
  }
  // A station already shown and not leaving is left alone, so repeated calls do not restart its
  // growth.
  if (!stationObject.ActiveSelf() || _stationLeaving) ShowStation(stationObject);
}

void RabotManager::ShowStation(Object& station) {
  Tweens& tweens = GetWorld().GetTweens();
  // A station still shrinking away grows back from where it is; its shrink
  // must not switch it off afterwards.
  tweens.Kill(_stationTween);
  if (!station.ActiveSelf()) station.SetLocalScale(Vec3{0.0f});
  _stationLeaving = false;
  station.SetActive(true);
  _stationTween = tweens.Scale(station, _startScale, {.duration = kStationSeconds});
}

void RabotManager::HideStation(Object& station) {
  Tweens& tweens = GetWorld().GetTweens();
  tweens.Kill(_stationTween);
  _stationLeaving = true;
  // Held as a Ref and tested on completion, as the station may be destroyed during the shrink.
  Ref<Object> target = &station;
  _stationTween = tweens.Scale(station, Vec3{0.0f},
                               {.duration = kStationSeconds, .owner = this, .onComplete = [this, target] {
                                  _stationLeaving = false;
                                  if (target) target->SetActive(false);
                                }});
}

void RabotManager::SetField() {
  for (const Ref<Robot>& robot : robots)
    if (robot) robot->SetFields(speed, maxStack);
}

bool RabotManager::IsRobots() const {
  return !robots.empty() && robots.front() && robots.front()->GetObject().ActiveSelf();
}

void RabotManager::SetMeaning(CheckingRacks& hub) {
  for (const Ref<Robot>& robot : robots) {
    if (!robot) continue;
    // Emptied first, so that colours whose slots have filled since the last broadcast drop out.
    robot->ColorName.clear();
    for (const Ref<ItemCatalogueEntry>& entry : hub.itemCatalogue)
      if (entry && entry->Empty != 0) robot->ColorName.push_back(entry->NameRack);
  }
}

}  // namespace sr
