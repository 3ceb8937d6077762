// The delivery truck and its dispatcher: the run's timing against the
// animator's clips, the push, the colour list from the needs broadcast, and
// dispatch requests.
#include <gtest/gtest.h>

#include "goods/checking_racks.h"
#include "platform/animator.h"
#include "supply/car.h"
#include "supply/spawn_car.h"
#include "support/clock.h"
#include "support/goods.h"

namespace sr {
namespace {

using testing::kFrame;

// Runs a delivery truck in a small world, frame by frame, and checks when its boxes appear, how
// they are pushed, which colours they get and when it switches off. The fixture builds the truck
// switched off; activating it starts a run, and the truck deactivates itself at the end, which is
// what the tests wait for. The derived fixture adds racks, a hub and a dispatcher, so that filling
// a rack changes the truck's colour list and a request switches the truck on after a delay. The
// truck must be built before the dispatcher, which takes its car.
AnimatorController TruckController(float arrival, float departure) {
  AnimatorController c;
  c.parameters = {{.name = "Departure", .type = AnimParameterType::Trigger}};
  c.states = {{.name = "Arrive", .clip = {.length = arrival}},
              {.name = "Depart", .clip = {.length = departure}}};
  c.entry = "Arrive";
  // No transition leaves "Depart", so polling once a frame is enough to catch the change.
  c.transitions = {{.from = "Arrive", .to = "Depart", .trigger = "Departure"}};
  return c;
}

class Truck : public ::testing::Test {
 protected:
  // A switched-off truck with a box template; `clips` adds an animator.
  Car& Build(int spawnCount, float timeSpawn, bool clips = true, float arrival = 2.0f,
             float departure = 1.5f) {
    Object& tpl = world.CreateTemplate("BoxTemplate");
    RigidBody& body = tpl.Add<RigidBody>();
    // Without gravity the push alone sets the box's velocity, and its height stays that of the
    // spawn point.
    body.useGravity = false;
    body.mass = 2.0f;
    tpl.Add<BoxCollider>().size = Vec3{0.25f};
    for (const char* colour : {"BLUE", "RED"}) world.CreateObject(colour, &tpl);
    tpl.Add<Box>();
    truck = &world.CreateObject("Truck");
    // Switched off before the car is added, so that its fields are all set when a test activates
    // the truck.
    truck->SetActive(false);
    if (clips) truck->Add<Animator>().controller = TruckController(arrival, departure);
    spawnPoint = &world.CreateObject("SpawnPoint", truck);
    spawnPoint->SetPosition(Vec3{1.5f, 1.0f, 3.8f});
    Car& car = truck->Add<Car>();
    car.boxTemplate.Set(&tpl);
    car.spawnPoint = spawnPoint;
    car.spawnCount = spawnCount;
    car.force = 100.0f;
    car.timeSpawn = timeSpawn;
    return car;
  }
  // Boxes are children of the spawn point and stay there after a run, so the count adds up over
  // runs.
  int Boxes() const { return spawnPoint->ChildCount(); }
  // Runs until `done` or `limit` seconds; returns the time it took.
  template <class F>
  double RunUntil(F done, double limit = 20.0) {
    // On a timeout the result is about `limit`, not an error, so callers must check the time or
    // the state afterwards.
    const double start = world.Time();
    testing::RunUntil(world, done, limit);
    return world.Time() - start;
  }

  World world;
  Object* truck = nullptr;
  Object* spawnPoint = nullptr;
};

TEST_F(Truck, UnloadsAfterTheArrivalClipAndLeavesAfterDeparture) {
  Car& car = Build(3, 0.5f);
  truck->SetActive(true);
  const double start = world.Time();
  std::vector<double> appeared;
  double departed = -1.0;
  // The 20 s cap ends the test if the truck never switches off.
  while (truck->ActiveSelf() && world.Time() - start < 20.0) {
    world.Frame(kFrame);
    while (static_cast<int>(appeared.size()) < Boxes()) appeared.push_back(world.Time() - start);
    if (departed < 0 && truck->Get<Animator>()->IsInState("Depart")) departed = world.Time() - start;
  }
  const double off = world.Time() - start;
  ASSERT_EQ(appeared.size(), 3u);
  // About 0.042 s, far less than the 0.5 s between the two clip lengths, so waiting for the wrong
  // clip would show.
  const double tolerance = 2.5 * kFrame;
  EXPECT_NEAR(appeared[0], 2.0, tolerance);
  EXPECT_NEAR(appeared[1], 2.5, tolerance);
  EXPECT_NEAR(appeared[2], 3.0, tolerance);
  EXPECT_NEAR(departed, 3.5, tolerance) << "the pause follows the last box too";
  // The wait after "Departure" is read at once, while the arrival clip still plays.
  EXPECT_NEAR(off, 3.5 + 2.0, tolerance);
  EXPECT_EQ(car.BoxesThisRun(), 3);
  // Only x and y are compared, since the push moves the boxes along z.
  for (Object* box : spawnPoint->Children()) {
    EXPECT_NEAR(box->Position().x, spawnPoint->Position().x, 1e-4f) << "starts at the unload point";
    EXPECT_NEAR(box->Position().y, spawnPoint->Position().y, 1e-4f);
    EXPECT_FALSE(box->Get<RigidBody>()->isKinematic);
  }
}

TEST_F(Truck, PushesEachBoxOnceTowardsWorldBackwards) {
  Build(1, 0.5f, false);
  // With a push along the truck's own axis, this quarter turn would put the velocity on x instead
  // of z.
  truck->SetRotation(FromEuler(Vec3{0.0f, 90.0f, 0.0f}));  // facing does not matter
  truck->SetActive(true);
  RunUntil([&] { return Boxes() == 1; });
  Object& box = *spawnPoint->Child(0);
  EXPECT_EQ(box.Get<Box>()->ColorBox, "BLUE") << "an empty colour list gives BLUE";
  // Several physics steps pass, so a force applied on each of them would add up, yet this is still
  // inside the 0.5 s pause, before the truck goes off.
  testing::RunSeconds(world, 0.2f);
  const Vec3 v = box.Get<RigidBody>()->velocity;
  EXPECT_NEAR(v.z, -100.0f / 2.0f * world.FixedDt(), 1e-4f) << "force / mass over one step, once";
  EXPECT_NEAR(v.x, 0.0f, 1e-5f);
}

TEST_F(Truck, ZeroBoxesStillWaitsForBothClips) {
  // The 5 s pause is deliberately long: waiting it even once would make the run 7 s instead of 2.
  Car& car = Build(0, 5.0f, true, 1.0f, 1.0f);
  truck->SetActive(true);
  const double took = RunUntil([&] { return !truck->ActiveSelf(); });
  EXPECT_NEAR(took, 2.0, 2.5 * kFrame) << "arrival, no timeSpawn, then the read-at-once wait";
  EXPECT_EQ(Boxes(), 0);
  EXPECT_EQ(car.BoxesThisRun(), 0);
}

TEST_F(Truck, WithoutClipsTheWaitsAreZero) {
  Build(2, 0.5f, false);
  truck->SetActive(true);
  const double took = RunUntil([&] { return !truck->ActiveSelf(); });
  EXPECT_EQ(Boxes(), 2);
  // Two boxes with a 0.5 s pause after each make 1.0 s.
  EXPECT_NEAR(took, 1.0, 4 * kFrame);
}

TEST_F(Truck, EachActivationIsAFreshRun) {
  Car& car = Build(2, 0.1f, false);
  truck->SetActive(true);
  RunUntil([&] { return !truck->ActiveSelf(); });
  truck->SetActive(true);
  // Read before any frame runs, so the activation itself must reset the count.
  EXPECT_EQ(car.BoxesThisRun(), 0);
  RunUntil([&] { return !truck->ActiveSelf(); });
  EXPECT_EQ(Boxes(), 4);
}

// Dispatcher and needs: catalogue BLUE, RED; a BLUE rack with room for two
// and a RED rack with room for one.
class Dispatch : public Truck {
 protected:
  SpawnCar& Dispatcher(Car& car, float spawnTime) {
    Object& catalogue = world.CreateObject("Catalogue");
    ItemCatalogueEntry& blue = testing::MakeEntry(world, "BLUE", &catalogue);
    ItemCatalogueEntry& red = testing::MakeEntry(world, "RED", &catalogue);
    Object& racks = world.CreateObject("Racks");
    blueRack = &testing::MakeRack(world, "RackBlue", "BLUE", 1, 2, &racks);
    redRack = &testing::MakeRack(world, "RackRed", "RED", 1, 1, &racks);
    hub = &world.CreateObject("Hub").Add<CheckingRacks>();
    hub->itemCatalogue = {&blue, &red};
    hub->racks = &racks;
    Object& dispatcher = world.CreateObject("Dispatcher");
    dispatcher.SetActive(false);  // created with its fields set, as a scene loads it
    SpawnCar& spawn = dispatcher.Add<SpawnCar>();
    spawn.car = &car;
    spawn.spawnTime = spawnTime;
    spawn.checkingRacks = hub;
    dispatcher.SetActive(true);
    // Tests read the colour list straight after this call, so the new objects get a frame first.
    world.Frame(kFrame);
    return spawn;
  }
  CheckingRacks* hub = nullptr;
  Rack* blueRack = nullptr;
  Rack* redRack = nullptr;
};

// The truck stays off throughout and no frame runs between a drop and its check, so the list must
// change within DropBox, even on an inactive truck. RED leaves after one box, BLUE after two.
TEST_F(Dispatch, TheColourListFollowsEveryBroadcast) {
  Car& car = Build(0, 0.1f, false);
  Dispatcher(car, 1.0f);
  EXPECT_EQ(car.ColorName, (std::vector<std::string>{"BLUE", "RED"}));
  redRack->DropBox(testing::MakeColouredBox(world, "RED"));
  EXPECT_EQ(car.ColorName, (std::vector<std::string>{"BLUE"}));
  blueRack->DropBox(testing::MakeColouredBox(world, "BLUE"));
  blueRack->DropBox(testing::MakeColouredBox(world, "BLUE"));
  EXPECT_TRUE(car.ColorName.empty());
}

TEST_F(Dispatch, BoxesMadeAfterABroadcastNeverCarryADroppedColour) {
  Car& car = Build(12, 0.2f, false);
  Dispatcher(car, 1.0f);
  truck->SetActive(true);
  RunUntil([&] { return Boxes() == 6; });
  ASSERT_EQ(car.ColorName.size(), 2u);
  // Dropped right after the sixth box appears, so children 6 to 11 are all made with RED gone.
  redRack->DropBox(testing::MakeColouredBox(world, "RED"));  // RED is full now
  RunUntil([&] { return !truck->ActiveSelf(); });
  ASSERT_EQ(Boxes(), 12);
  for (int i = 6; i < 12; ++i) EXPECT_EQ(spawnPoint->Child(i)->Get<Box>()->ColorBox, "BLUE") << i;
}

struct RequestCase {
  const char* name;
  float arrival;  // clip length: how long a run lasts
  int runs;       // runs started by three requests one second apart
  // GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
  friend void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }
};

class Requests : public Dispatch, public ::testing::WithParamInterface<RequestCase> {};

// Requests at 0, 1 and 2 s fall due at 5, 6 and 7 s. With no boxes a run lasts two clip lengths:
// at 10 s clips it covers 5 to 25 s and the later two are lost; at 0.2 s clips each run ends after
// 0.4 s, before the next is due.
TEST_P(Requests, ARequestThatFindsTheTruckOnIsSpent) {
  Car& car = Build(0, 0.1f, true, GetParam().arrival, GetParam().arrival);
  SpawnCar& spawn = Dispatcher(car, 5.0f);
  int runs = 0;
  bool wasOn = false;
  double firstOn = -1.0;
  const double start = world.Time();
  for (int i = 0; i < 3; ++i) {
    spawn.StartSpawn();
    for (int f = 0; f < 60; ++f) {
      world.Frame(kFrame);
      // Counts changes from off to on, not frames spent on.
      if (truck->ActiveSelf() && !wasOn) ++runs;
      wasOn = truck->ActiveSelf();
    }
  }
  // Running to 40 s goes well past the long run's end at 25 s, so a request kept for later would
  // show up as an extra run.
  while (world.Time() - start < 40.0) {
    world.Frame(kFrame);
    if (truck->ActiveSelf() && !wasOn) {
      ++runs;
      if (firstOn < 0) firstOn = world.Time() - start;
    }
    wasOn = truck->ActiveSelf();
  }
  EXPECT_NEAR(firstOn, 5.0, 2.5 * kFrame);
  EXPECT_EQ(runs, GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(Cases, Requests,
                         ::testing::Values(RequestCase{"LongRunSwallowsTheOthers", 10.0f, 1},
                                           RequestCase{"ShortRunsEachGetOne", 0.2f, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sr
