// Trigger pairs: enter once, stay every fixed step, leave when apart, the
// silent drop of pairs whose collider or object goes away, the order of the
// calls, and callbacks that change the scene while calls are under way.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/box_collider.h"
#include "platform/physics.h"
#include "platform/rigid_body.h"
#include "platform/sphere_collider.h"
#include "platform/world.h"
#include "support/clock.h"

namespace sr {
namespace {

using testing::kStep;
// One list shared by the recorders, so the order of calls across objects can be checked and the
// lines outlive the recorder that wrote them.
std::vector<std::string> g_log;

// Logs "<tag> <enter|stay|leave> <other collider's object>"; may act on enter.
class Recorder : public ComponentOf<Recorder> {
 public:
  // An empty tag stands for the object's name, which is looked up at each call.
  explicit Recorder(std::string tag = "") : tag(std::move(tag)) {}
  std::string tag;
  std::function<void(Collider& other)> onEnter;

 protected:
  void OnTriggerEnter(Collider& other) override {
    // Logged before onEnter runs, so the line is there, and the other object's name is read,
    // before a callback can destroy that object.
    Log("enter", other);
    if (onEnter) onEnter(other);
  }
  void OnTriggerStay(Collider& other) override { Log("stay", other); }
  void OnTriggerLeave(Collider& other) override { Log("leave", other); }

 private:
  void Log(const char* what, Collider& other) {
    g_log.push_back((tag.empty() ? GetObject().Name() : tag) + " " + what + " " + other.GetObject().Name());
  }
};

using Log = std::vector<std::string>;

class PhysicsTriggers : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }

  // A static trigger box (the warehouse area, a rack's volume).
  BoxCollider& Zone(const std::string& name, Vec3 at, Vec3 size = Vec3(2.0f)) {
    // Gets no RigidBody, so a pair with this zone needs a body on the other side.
    Object& o = world.CreateObject(name);
    o.SetPosition(at);
    auto& c = o.Add<BoxCollider>();
    c.size = size;
    c.isTrigger = true;
    o.Add<Recorder>();
    return c;
  }
  // A kinematic crate, as boxes on a stack are.
  BoxCollider& Crate(const std::string& name, Vec3 at) {
    Object& o = world.CreateObject(name);
    o.SetPosition(at);
    o.Add<RigidBody>().isKinematic = true;
    auto& c = o.Add<BoxCollider>();
    c.size = Vec3(0.25f);
    o.Add<Recorder>();
    return c;
  }
  // Clears the log first, so the result holds just the calls made during these steps.
  Log Step(int steps = 1) {
    g_log.clear();
    for (int i = 0; i < steps; ++i) world.Frame(kStep);
    return g_log;
  }

  World world;
};

TEST_F(PhysicsTriggers, EnterOnceStayEveryFixedStepLeaveWhenApart) {
  Object& zone = Zone("Zone", {0, 0, 0}).GetObject();
  zone.Get<Recorder>()->tag = "Zone#1";
  // A second recorder on the same object shows that both components hear of the pair, in the order
  // they were added.
  zone.Add<Recorder>("Zone#2");
  // The crate's collider sits on a child; its body's object hears too.
  Object& crate = world.CreateObject("Crate");
  crate.SetPosition({5, 0, 0});
  crate.Add<RigidBody>().isKinematic = true;
  crate.Add<Recorder>();
  Object& shape = world.CreateObject("CrateShape", &crate);
  shape.Add<BoxCollider>().size = Vec3(0.25f);
  shape.Add<Recorder>();

  EXPECT_EQ(Step(), Log{});
  crate.SetPosition({0.5f, 0, 0});  // as a tween would
  // The order within a pair: the trigger's object with its components as added, then the solid
  // collider's own object, then the object holding its body. The other side is named after the
  // collider's object, so the zone logs CrateShape and not Crate.
  EXPECT_EQ(Step(), (Log{"Zone#1 enter CrateShape", "Zone#2 enter CrateShape", "CrateShape enter Zone",
                         "Crate enter Zone"}));
  g_log.clear();
  for (int i = 0; i < 6; ++i) world.Frame(1.0f / 60);  // 0.1 s: five fixed steps
  // Five steps with four listeners make 20 calls; one round per frame would make 24.
  EXPECT_EQ(g_log.size(), 5u * 4u);
  EXPECT_EQ(g_log.front(), "Zone#1 stay CrateShape");
  EXPECT_EQ(g_log.back(), "Crate stay Zone");
  crate.SetPosition({1.1f, 0, 0});  // still overlapping the edge
  // The crate's near side is at 1.1 - 0.125 = 0.975, just inside the zone's face at 1.
  EXPECT_EQ(Step(), (Log{"Zone#1 stay CrateShape", "Zone#2 stay CrateShape", "CrateShape stay Zone",
                         "Crate stay Zone"}));
  crate.SetPosition({1.1f, 3, 0});
  EXPECT_EQ(Step(), (Log{"Zone#1 leave CrateShape", "Zone#2 leave CrateShape", "CrateShape leave Zone",
                         "Crate leave Zone"}));
  EXPECT_EQ(Step(), Log{});
}

TEST_F(PhysicsTriggers, PairsGoingAwayAreDroppedWithoutALeave) {
  struct Case {
    std::string name;
    std::function<void(BoxCollider& zone, BoxCollider& crate, World& w)> away;
    std::function<void(BoxCollider& zone, BoxCollider& crate)> back;  // null: gone for good
  };
  const std::vector<Case> cases = {
      {"trigger collider switched off", [](BoxCollider& z, BoxCollider&, World&) { z.SetEnabled(false); },
       [](BoxCollider& z, BoxCollider&) { z.SetEnabled(true); }},
      {"body's collider switched off", [](BoxCollider&, BoxCollider& c, World&) { c.SetEnabled(false); },
       [](BoxCollider&, BoxCollider& c) { c.SetEnabled(true); }},
      {"flag written by the scene", [](BoxCollider& z, BoxCollider&, World&) { z.enabled = false; },
       [](BoxCollider& z, BoxCollider&) { z.enabled = true; }},
      {"trigger object switched off",
       [](BoxCollider& z, BoxCollider&, World&) { z.GetObject().SetActive(false); },
       [](BoxCollider& z, BoxCollider&) { z.GetObject().SetActive(true); }},
      {"body object switched off",
       [](BoxCollider&, BoxCollider& c, World&) { c.GetObject().SetActive(false); },
       [](BoxCollider&, BoxCollider& c) { c.GetObject().SetActive(true); }},
      {"body object destroyed", [](BoxCollider&, BoxCollider& c, World& w) { w.Destroy(c.GetObject()); },
       nullptr},
      {"trigger object destroyed", [](BoxCollider& z, BoxCollider&, World& w) { w.Destroy(z.GetObject()); },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World& w = world;
    BoxCollider& zone = Zone("Zone", {0, 0, 0});
    BoxCollider& crate = Crate("Crate", {0.5f, 0, 0});
    // Refs are used for the check after a destroy, when the plain references may no longer be
    // touched.
    Ref<BoxCollider> zoneRef = &zone, crateRef = &crate;
    EXPECT_EQ(Step().size(), 2u);
    c.away(zone, crate, w);
    // Runs several steps, so that a leave delivered late would show up too.
    EXPECT_EQ(Step(3), Log{}) << "no leave, no stay";
    if (c.back) {
      c.back(zone, crate);
      // Coming back gives an enter and not a stay: the drop forgets the pair, it does not merely
      // pause it.
      EXPECT_EQ(Step(), (Log{"Zone enter Crate", "Crate enter Zone"})) << "a fresh pair";
    } else {
      EXPECT_TRUE(!zoneRef || !crateRef);
    }
    // The roots are copied, as destroying one may change the list being walked. The step
    // afterwards runs the emptied world once, before the next case reuses the same names.
    for (Object* root : std::vector<Object*>(world.Roots())) world.Destroy(*root);
    Step();
  }
}

TEST_F(PhysicsTriggers, CallsGoByRegistrationOrderLeavesFirst) {
  Zone("Z1", {0, 0, 0});
  Zone("Z2", {4, 0, 0});
  BoxCollider& b = Crate("B", {9, 0, 0});
  BoxCollider& a = Crate("A", {9, 0, 0});  // registered after B
  // Z1 covers x from -1 to 1 and Z2 from 3 to 5, so both crates start clear of the zones at 9 and
  // then enter Z1 in the same step.
  b.GetObject().SetPosition({0, 0, 0});
  a.GetObject().SetPosition({0.5f, 0, 0});
  EXPECT_EQ(Step(), (Log{"Z1 enter B", "B enter Z1", "Z1 enter A", "A enter Z1"}));
  b.GetObject().SetPosition({4, 0, 0});  // from Z1 to Z2 within one step
  // One step yields a leave, a stay and an enter. The leave comes first; the rest follow the order
  // of the zones, and for each pair the zone's side hears before the crate's.
  EXPECT_EQ(Step(), (Log{"Z1 leave B", "B leave Z1", "Z1 stay A", "A stay Z1", "Z2 enter B", "B enter Z2"}));
}

TEST_F(PhysicsTriggers, CallbacksMayChangeTheSceneMidDelivery) {
  struct Case {
    std::string name;
    std::function<void(World&, Collider& crate)> onEnter;  // run by the zone's first component
    Log first;                                             // the step of entering
    Log later;                                             // the step after
  };
  // Switching off or destroying A cuts short the calls still due for its pair, so neither Zone#2
  // nor A hears of the enter. Moving A away does not: the enter calls of this step are completed
  // and the leaves follow in the next one. B's calls are the same in each case's first step.
  const std::vector<Case> cases = {
      {"crate's collider switched off",
       [](World&, Collider& c) { c.SetEnabled(false); },
       {"Zone#1 enter A", "Zone#1 enter B", "Zone#2 enter B", "B enter Zone"},
       {"Zone#1 stay B", "Zone#2 stay B", "B stay Zone"}},
      {"crate destroyed",
       [](World& w, Collider& c) { w.Destroy(c.GetObject()); },
       {"Zone#1 enter A", "Zone#1 enter B", "Zone#2 enter B", "B enter Zone"},
       {"Zone#1 stay B", "Zone#2 stay B", "B stay Zone"}},
      {"crate carried away (re-parented out of the zone)",
       [](World& w, Collider& c) {
         Object& stack = w.CreateObject("Stack");
         stack.SetPosition({0, 10, 0});
         // Passing false keeps the local pose, so A lands at the stack's place, y = 10, far above
         // the zone's top at 1.
         c.GetObject().SetParent(&stack, false);
       },
       {"Zone#1 enter A", "Zone#2 enter A", "A enter Zone", "Zone#1 enter B", "Zone#2 enter B",
        "B enter Zone"},
       {"Zone#1 leave A", "Zone#2 leave A", "A leave Zone", "Zone#1 stay B", "Zone#2 stay B", "B stay Zone"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A world of its own for each case, so nothing has to be destroyed between cases as in the
    // tests that use the fixture's world.
    World w;
    Object& zone = w.CreateObject("Zone");
    auto& trigger = zone.Add<BoxCollider>();
    trigger.size = Vec3(2.0f);
    trigger.isTrigger = true;
    auto& first = zone.Add<Recorder>("Zone#1");
    zone.Add<Recorder>("Zone#2");
    for (const char* name : {"A", "B"}) {
      Object& o = w.CreateObject(name);
      o.Add<RigidBody>().isKinematic = true;
      o.Add<SphereCollider>().radius = 0.1f;
      o.Add<Recorder>();
    }
    // Captures by reference, which holds because w and c both outlive the two frames run below. It
    // reacts to A alone, so B shows that other pairs are still delivered.
    first.onEnter = [&w, &c](Collider& other) {
      if (other.GetObject().Name() == "A") c.onEnter(w, other);
    };
    g_log.clear();
    w.Frame(kStep);
    EXPECT_EQ(g_log, c.first);
    g_log.clear();
    w.Frame(kStep);
    EXPECT_EQ(g_log, c.later);
  }
}

TEST_F(PhysicsTriggers, WhichPairsReport) {
  struct Side {
    bool trigger = false;
    int body = 0;  // 0 none, 1 kinematic, 2 dynamic (gravity off)
    int layer = 0;
  };
  struct Case {
    std::string name;
    Side a, b;
    float gap;  // between the faces of two 1-unit boxes; negative overlaps
    bool reports;
  };
  // A pair reports when at least one side is a trigger, at least one has a body, the layers meet
  // and the boxes truly overlap. Each row that expects no report breaks exactly one of these
  // conditions.
  const std::vector<Case> cases = {
      {"static trigger, kinematic body", {true}, {false, 1}, -0.1f, true},
      {"static trigger, dynamic body", {true}, {false, 2}, -0.1f, true},
      {"trigger on a kinematic body, static solid", {true, 1}, {false}, -0.1f, true},
      {"trigger on a body, static trigger", {true, 1}, {true}, -0.1f, true},
      {"static trigger, static solid", {true}, {false}, -0.1f, false},
      {"two static triggers", {true}, {true}, -0.1f, false},
      {"two kinematic solids", {false, 1}, {false, 1}, -0.1f, false},
      {"layers that do not meet", {true, 0, 3}, {false, 1, 4}, -0.1f, false},
      {"faces touching only", {true}, {false, 1}, 0.0f, false},
  };
  // Set once and left in place for the whole test; just one row puts its sides on layers 3 and 4.
  world.Service<Physics>().SetLayerCollision(3, 4, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int i = 0;
    for (const Side& s : {c.a, c.b}) {
      Object& o = world.CreateObject(i == 0 ? "A" : "B");
      // Relies on a new BoxCollider being 1 unit wide: a gap of -0.1 puts B's centre at 0.9, an
      // overlap of 0.1.
      o.SetPosition({i == 0 ? 0.0f : 1.0f + c.gap, 0, 0});
      auto& box = o.Add<BoxCollider>();
      box.isTrigger = s.trigger;
      box.layer = s.layer;
      if (s.body) {
        auto& body = o.Add<RigidBody>();
        body.isKinematic = s.body == 1;
        // Without gravity a dynamic body does not fall, so the overlap depends on the gap alone.
        body.useGravity = false;
      }
      o.Add<Recorder>();
      ++i;
    }
    // Both sides carry a recorder, so an empty log means that neither heard anything.
    EXPECT_EQ(!Step().empty(), c.reports);
    for (Object* root : std::vector<Object*>(world.Roots())) world.Destroy(*root);
    Step();
  }
}

TEST_F(PhysicsTriggers, RackVolumeResizedAtRunTimeStartsAndEndsThePair) {
  BoxCollider& rack = Zone("Rack", {0, 0, 0}, {1, 1, 1});
  Crate("Player", {1.2f, 0, 0});
  EXPECT_EQ(Step(), Log{});
  // Half of 2.5 is 1.25, past the crate's near side at 1.2 - 0.125 = 1.075.
  rack.size.x = 2.5f;  // level up: the volume grows towards the player
  EXPECT_EQ(Step(), (Log{"Rack enter Player", "Player enter Rack"}));
  // The face nearest the player is now at -1 + 1.25 = 0.25. Only collider fields were written in
  // both changes; no object moved.
  rack.center = {-1.0f, 0, 0};  // and moves away again
  EXPECT_EQ(Step(), (Log{"Rack leave Player", "Player leave Rack"}));
}

TEST_F(PhysicsTriggers, PushedBoxSlidesIntoTheWarehouseAndStaysThere) {
  Object& floor = world.CreateObject("Floor");
  floor.SetPosition({0, -0.5f, 0});
  floor.Add<BoxCollider>().size = {20, 1, 20};
  // Covers z from 1.2 to 3.2, while the box's near side starts at 3.8 - 0.11 = 3.69, so the box
  // has to slide about half a unit to enter.
  Zone("Warehouse", {1.5f, 0.5f, 2.2f}, {2, 1, 2});
  Object& box = world.CreateObject("Box");
  box.SetPosition({1.5f, 0.125f, 3.8f});
  box.Add<BoxCollider>().size = {0.22f, 0.25f, 0.22f};
  auto& body = box.Add<RigidBody>();
  box.Add<Recorder>();
  // Lets the box come to rest on the floor before the push.
  Step(5);
  body.AddForce({0, 0, -150});  // the truck's push
  g_log.clear();
  for (int i = 0; i < 100; ++i) world.Frame(kStep);
  ASSERT_FALSE(g_log.empty());
  EXPECT_EQ(g_log.front(), "Warehouse enter Box");
  // One enter and no leave over all 100 steps: a pair flickering at the zone's edge or a box
  // sliding out again would show here.
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "Warehouse enter Box"), 1);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "Warehouse leave Box"), 0);
  EXPECT_EQ(g_log.back(), "Box stay Warehouse");
  // The centre, not just the leading side, has passed the zone's face at z = 3.2.
  EXPECT_LT(box.Position().z, 3.2f);
}

}  // namespace
}  // namespace sr
