#pragma once
// A small shop for the robot tests: a floor, a catalogue of five colours and
// its hub, racks (one shelf each, bought or not) in a `Racks` parent, the
// warehouse, the robot manager with its purchase station, and one robot per
// rack, switched off, standing at its rack's robot point.
//
//   RobotShop shop({{"BLUE", 5}, {"RED", 5}}, {.bought = 2});
//   shop.Start();
//   shop.Buy();                        // one robot purchase
//   Box& b = shop.Deliver("BLUE");     // laid out in the warehouse
#include <string>
#include <vector>

#include "economy/buy_robot.h"
#include "goods/box.h"
#include "goods/checking_racks.h"
#include "goods/item_catalogue_entry.h"
#include "goods/item_warehousing.h"
#include "goods/rack.h"
#include "platform/nav_agent.h"
#include "platform/navigation.h"
#include "platform/world.h"
#include "robots/rabot_manager.h"
#include "robots/robot.h"
#include "support/clock.h"
#include "support/goods.h"

namespace sr::testing {

struct RackSpec {
  std::string colour;
  int slots = 4;  // on its one shelf
};

struct RobotShopSpec {
  int bought = -1;  // racks active at the start, in order; -1: all
  float speed = 4.0f;
  int maxStack = 3;
};

struct RobotShop {
  static constexpr const char* kColours[] = {"BLUE", "RED", "GREEN", "YELLOW", "PURPLE"};
  const Vec3 kWarehouse{0.0f, 0.0f, 0.0f};

  World world;
  CheckingRacks* hub = nullptr;
  std::vector<ItemCatalogueEntry*> entries;
  Object* racksParent = nullptr;
  std::vector<Rack*> racks;
  ItemWarehousing* warehouse = nullptr;
  BuyRobot* station = nullptr;
  RabotManager* manager = nullptr;
  std::vector<Robot*> robots;

  explicit RobotShop(const std::vector<RackSpec>& rackSpecs, RobotShopSpec options = {}) {
    world.SetSceneActive(false);
    world.CreateObject("Floor").Add<NavArea>(NavSettings{.minX = -10, .minZ = -10, .maxX = 20, .maxZ = 20});
    Object& catalogue = world.CreateObject("Catalogue");
    for (const char* colour : kColours) entries.push_back(&MakeEntry(world, colour, &catalogue));
    racksParent = &world.CreateObject("Racks");
    for (size_t i = 0; i < rackSpecs.size(); ++i) {
      Rack& r = MakeRack(world, "Rack" + std::to_string(i), rackSpecs[i].colour, 1, rackSpecs[i].slots,
                         racksParent);
      r.GetObject().SetPosition(RackAt(i));
      Object& point = world.CreateObject("RobotPoint", &r.GetObject());
      point.SetPosition(RackAt(i) + Vec3{-1.0f, 0.0f, 0.0f});
      r.RobotPoint = &point;
      if (options.bought >= 0 && static_cast<int>(i) >= options.bought) r.GetObject().SetActive(false);
      racks.push_back(&r);
    }
    Object& hubObject = world.CreateObject("Hub");
    hub = &hubObject.Add<CheckingRacks>();
    for (ItemCatalogueEntry* e : entries) hub->itemCatalogue.push_back(e);
    hub->racks = racksParent;

    Object& warehouseObject = world.CreateObject("Warehouse");
    warehouseObject.SetPosition(kWarehouse);
    warehouse = &warehouseObject.Add<ItemWarehousing>();
    warehouse->maxCount = 24;

    Object& robotsParent = world.CreateObject("Robots");
    for (size_t i = 0; i < racks.size(); ++i)
      robots.push_back(&MakeRobot(robotsParent, "Robot" + std::to_string(i), racks[i]));

    Object& stationObject = world.CreateObject("BuyRobot");
    stationObject.SetLocalScale(Vec3{2.0f});
    station = &stationObject.Add<BuyRobot>();
    Object& managerObject = world.CreateObject("RabotManager");
    manager = &managerObject.Add<RabotManager>();
    manager->checkingRacks = hub;
    manager->buyRobot = station;
    manager->speed = options.speed;
    manager->maxStack = options.maxStack;
    for (Robot* r : robots) manager->robots.emplace_back(r);
  }

  static Vec3 RackAt(size_t i) { return {6.0f, 0.0f, 3.0f * static_cast<float>(i) - 6.0f}; }

  Robot& MakeRobot(Object& parent, const std::string& name, Rack* rack) {
    Object& o = world.CreateObject(name, &parent);
    o.SetActive(false);
    if (rack && rack->RobotPoint) o.SetPosition(rack->RobotPoint->Position());
    NavAgent& nav = o.Add<NavAgent>();
    nav.acceleration = 40.0f;
    nav.stoppingDistance = 0.05f;
    Object& anchor = world.CreateObject("StackPosition", &o);
    anchor.SetLocalPosition({0.0f, 0.8f, -0.3f});
    Robot& robot = o.Add<Robot>();
    robot.rack = rack;
    robot.itemWarehousing = warehouse;
    robot.stackPosition = &anchor;
    return robot;
  }

  void Start() {
    world.SetSceneActive(true);
    world.Frame(kFrame);
  }

  // One completed robot purchase.
  void Buy() { station->Load(1); }
  // Buys (switches on) the rack at index i.
  void BuyRack(size_t i) {
    racks[i]->GetObject().SetActive(true);
    manager->CheckRobots();
  }

  // A box of the colour laid out in the warehouse (its placement tween runs).
  Box& Deliver(const std::string& colour) {
    Box& box = MakeBox(world, {.colour = colour,
                               .name = "Box" + std::to_string(++boxes_) + colour,
                               .at = kWarehouse + Vec3{0.0f, 2.0f, 0.0f},
                               .kinematic = true});
    warehouse->TakeItem(box.GetObject());
    return box;
  }

  // Boxes stored in the rack's slots.
  static int Stored(const Rack& rack) {
    int n = 0;
    for (const auto& slot : rack.Slots()) n += slot && slot->box ? 1 : 0;
    return n;
  }

  void Run(float seconds) { RunSeconds(world, seconds); }
  template <class F>
  bool RunUntil(F done, float limit = 10.0f) {
    return testing::RunUntil(world, done, limit);
  }

 private:
  int boxes_ = 0;
};

}  // namespace sr::testing
