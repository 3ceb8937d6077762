// The default shop, headless, with its robots: once four racks are bought
// the robot station is offered; a robot purchase switches on the BLUE rack's
// robot, which keeps its rack stocked from the truck's deliveries while the
// player stands still.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "economy/buy_rack.h"
#include "economy/buy_robot.h"
#include "goods/player_stack_box.h"
#include "goods/rack.h"
#include "platform/world.h"
#include "robots/rabot_manager.h"
#include "robots/robot.h"
#include "run/headless_run.h"
#include "scene/scene_loader.h"
#include "support/repo.h"

namespace sr {
namespace {

// Parallel to kRacks: entry i here must work for entry i there, in the same order as the manager's
// list.
const char* const kRobots[] = {"RobotBlue",   "RobotRed",    "RobotGreen",
                               "RobotYellow", "RobotPurple", "RobotOrange"};
const char* const kRacks[] = {"RackBlue", "RackRed", "RackGreen", "RackYellow", "RackPurple", "RackOrange"};

class ShopRobots : public ::testing::Test {
 protected:
  // The order matters: the file is read first because the world is built from its settings, and
  // only then are the objects created in that world. A failed ASSERT here keeps the test body from
  // running.
  void SetUp() override {
    ASSERT_TRUE(loader.ReadFile(testing::Asset("scenes/shop.json")));
    world = std::make_unique<World>(loader.Settings());
    ASSERT_TRUE(loader.Build(*world));
  }
  // A missing object or component records a failure with its path but still returns null, so this
  // does not stop the test by itself.
  template <class T>
  T* Find(const std::string& path) {
    Object* o = world->Find(path);
    T* c = o ? o->Get<T>() : nullptr;
    EXPECT_NE(c, nullptr) << path;
    return c;
  }
  void RunFor(double seconds) {
    // Time advances in whole frames, so a run may end slightly late. The 1e-6 margin below keeps
    // accumulated rounding from adding one frame more.
    const double end = world->Time() + seconds;
    while (world->Time() < end - 1e-6) world->Frame(kHeadlessFrameTime);
  }

  // Declared before the world, so the world is destroyed first and the loader outlives it.
  SceneLoader loader{"shop.json"};
  std::unique_ptr<World> world;
};

TEST_F(ShopRobots, SixRobotsOneARackInRackOrderAllOffAtTheirRobotPoints) {
  RabotManager* manager = Find<RabotManager>("Shop/Robots");
  ASSERT_TRUE(manager);
  ASSERT_EQ(manager->robots.size(), 6u);
  EXPECT_FLOAT_EQ(manager->speed, 2.5f);
  EXPECT_EQ(manager->maxStack, 2);
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(kRobots[i]);
    Robot* robot = manager->robots[i].Get();
    ASSERT_TRUE(robot);
    EXPECT_EQ(robot->GetObject().Name(), kRobots[i]);
    EXPECT_FALSE(robot->GetObject().ActiveSelf());
    ASSERT_TRUE(robot->rack);
    EXPECT_EQ(robot->rack->GetObject().Name(), kRacks[i]);
    ASSERT_TRUE(robot->rack->RobotPoint);
    const Vec3 d = robot->GetObject().Position() - robot->rack->RobotPoint->Position();
    // Robots start within unloading reach of their own points, so one that is switched on with no
    // work is already in its waiting place.
    EXPECT_LE(glm::length(d), Robot::kUnloadReach);
    EXPECT_EQ(robot->MaxStack(), 2);
  }
  EXPECT_FALSE(Find<BuyRobot>("Shop/Stations/BuyRobot")->GetObject().ActiveSelf());
}

TEST_F(ShopRobots, ARobotKeepsItsRackStockedWhileThePlayerStandsStill) {
  // Lets the scene run a few frames before any purchases are loaded.
  RunFor(0.05);
  BuyRack* buyRack = Find<BuyRack>("Shop/Stations/BuyRack");
  BuyRobot* buyRobot = Find<BuyRobot>("Shop/Stations/BuyRobot");
  PlayerStackBox* stack = Find<PlayerStackBox>("Shop/Player");
  Rack* blue = Find<Rack>("Shop/Racks/RackBlue");
  Robot* robot = Find<Robot>("Shop/Robots/RobotBlue");
  ASSERT_TRUE(buyRack && buyRobot && stack && blue && robot);
  const Vec3 playerAt = stack->GetObject().Position();

  // Four is the smallest number of racks at which the station is offered. The half second that
  // follows also covers its growth.
  buyRack->Load(4);  // four racks bought
  RunFor(0.5);
  EXPECT_TRUE(buyRobot->GetObject().ActiveSelf()) << "four racks: robots are offered";
  buyRobot->Load(1);  // one robot bought
  EXPECT_TRUE(robot->GetObject().ActiveSelf());
  for (const char* other : {"RobotRed", "RobotGreen", "RobotYellow"})
    EXPECT_FALSE(Find<Robot>(std::string("Shop/Robots/") + other)->GetObject().ActiveSelf()) << other;
  // The other three: the warehouse sends for the truck only when a box
  // leaves it, so with the player standing still somebody must take the
  // other colours too.
  buyRobot->Load(4);
  RunFor(0.5);
  EXPECT_FALSE(buyRobot->GetObject().ActiveSelf()) << "as many robots as racks";
  // Its rack is the fifth and has not been bought, so this robot has to stay off.
  EXPECT_FALSE(Find<Robot>("Shop/Robots/RobotPurple")->GetObject().ActiveSelf());

  int carried = 0;
  int taken = 0;
  // The second condition means that the rack still has an empty slot. The 90 s limit is world
  // time, counted from the start of the scene, and ends the loop if the rack never fills.
  while (world->Time() < 90.0 && blue->FilledSpaces < blue->EmptySpaces + blue->FilledSpaces) {
    const int before = robot->Count();
    world->Frame(kHeadlessFrameTime);
    carried = std::max(carried, robot->Count());
    // Only rises in the carried count are added, as a fall means unloading. This sums the boxes
    // picked up over all trips.
    taken += robot->Count() > before ? robot->Count() - before : 0;
  }
  EXPECT_EQ(blue->EmptySpaces, 0) << "the BLUE rack is full after " << world->Time() << " s";
  // Equality checks both sides: the robot does reach a load of 2 and is never seen with more.
  EXPECT_EQ(carried, 2) << "the robot carries up to maxStack";
  // The robot picked up at least as many boxes as the rack holds, so its deliveries can account
  // for the whole stock.
  EXPECT_GE(taken, blue->FilledSpaces);
  EXPECT_EQ(stack->Count(), 0) << "the player carried nothing";
  EXPECT_EQ(stack->GetObject().Position(), playerAt) << "the player stood still";
  // Time to walk back from wherever the last frame of the loop left it. It should also end with
  // empty hands, because it fetches no more than its rack has room for.
  RunFor(2.0);
  EXPECT_LE(glm::length(robot->GetObject().Position() - blue->RobotPoint->Position()), Robot::kUnloadReach)
      << "with its rack full the robot waits at its point";
  EXPECT_EQ(robot->Count(), 0);
}

}  // namespace
}  // namespace sr
