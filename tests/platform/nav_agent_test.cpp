// NavAgent: walking a path, remaining distance, stopping, re-planning only
// for a new destination, the pending flag, turning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/nav_agent.h"
#include "platform/navigation.h"
#include "platform/world.h"
#include "support/clock.h"

namespace sr {
namespace {

using testing::kFrame;

// A floor of 16 by 12 units with one wall in the middle, made anew for each test. The tests steer
// an agent by SetDestination and then let world.Frame move it.
class NavAgentTest : public ::testing::Test {
 protected:
  NavAgentTest() {
    Object& floor = world.CreateObject("Floor");
    floor.Add<NavArea>(NavSettings{.minX = -8, .minZ = -6, .maxX = 8, .maxZ = 6});
    // A wall along z = 0 from x = -1 to x = 1, 4 deep: walks across it go round.
    nav().SetExtraObstacles({{{-1, 0, -2}, {1, 1, 2}}});
  }
  Navigation& nav() { return world.Service<Navigation>(); }
  // The object is placed before the agent is added. The world owns both, so the reference holds as
  // long as the object does.
  NavAgent& MakeAgent(const Vec3& at) {
    Object& o = world.CreateObject("Customer");
    o.SetPosition(at);
    return o.Add<NavAgent>();
  }
  // Frames until `done` or the limit; returns the frames run.
  template <class F>
  int RunUntil(F done, int limit = 1200) {
    // The condition is asked before each frame, so nothing runs if it already holds. Reaching the
    // limit is not reported as a failure; callers must check afterwards that what they waited for
    // came about.
    int n = 0;
    while (n < limit && !done()) {
      world.Frame(kFrame);
      ++n;
    }
    return n;
  }
  World world;
};

TEST_F(NavAgentTest, WalksRoundTheWallAndRemainingDistanceFollowsThePath) {
  // Starts half a unit above the floor, to show later that walking leaves the height alone.
  NavAgent& agent = MakeAgent({-3, 0.5f, 0});
  agent.speed = 2.0f;
  ASSERT_TRUE(agent.SetDestination({3, 0, 0}));
  EXPECT_FALSE(agent.PathPending());
  EXPECT_TRUE(agent.HasPath());
  const std::vector<Vec3> corners = agent.Corners();
  // Three corners are a start, an end and at least one bend between them.
  ASSERT_GE(corners.size(), 3u) << "the straight line crosses the wall";
  float length = 0.0f;
  for (size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
  EXPECT_NEAR(agent.RemainingDistance(), length, 1e-3f);
  // The straight line is 6 long. Going round by the wall's corners at z = 2 or z = -2 takes about
  // 2.83 + 2 + 2.83 = 7.66, so 7 is a bound that a path through the wall would miss.
  EXPECT_GT(agent.RemainingDistance(), 6.0f + 1.0f);

  float previous = agent.RemainingDistance();
  bool decreasing = true, withinSpeed = true;
  // The watch runs before each frame: the distance may not grow, apart from rounding, and the
  // speed may not pass its limit. The comparison with exactly 0 works because arrival sets the
  // distance to zero instead of leaving a small rest.
  const int frames = RunUntil([&] {
    const float now = agent.RemainingDistance();
    decreasing = decreasing && now <= previous + 1e-4f;
    withinSpeed = withinSpeed && glm::length(agent.Velocity()) <= agent.speed + 1e-3f;
    previous = now;
    return now == 0.0f;
  });
  EXPECT_TRUE(decreasing);
  EXPECT_TRUE(withinSpeed);
  // At 2 units/s the walk takes at least length / 2 seconds.
  EXPECT_GE(static_cast<float>(frames) * kFrame, length / agent.speed);
  const Vec3 p = agent.GetObject().Position();
  EXPECT_NEAR(p.x, 3.0f, 1e-4f);
  EXPECT_NEAR(p.z, 0.0f, 1e-4f);
  EXPECT_FLOAT_EQ(p.y, 0.5f) << "the agent keeps its own height";
  world.Frame(kFrame);
  // A further frame after arrival must not shift the agent, and the finished path is kept.
  EXPECT_EQ(agent.GetObject().Position(), p);
  EXPECT_EQ(agent.Velocity(), Vec3(0.0f));
  EXPECT_TRUE(agent.HasPath());
}

struct StopCase {
  float stoppingDistance;
  bool autoBraking;
  float maxOvershoot;  // how far into the stopping distance it may roll

  // "Stop1_5Coasting": the stopping distance and whether it brakes.
  std::string Name() const {
    // to_string gives six decimals: "1.500000" is cut to "1.5" and becomes "1_5", while "0.000000"
    // is cut to "0." and then "0". The point has to go because gtest allows only letters, digits
    // and underscores in a test name.
    std::string d = std::to_string(stoppingDistance);
    d.erase(d.find_last_not_of('0') + 1);
    if (d.back() == '.') d.pop_back();
    std::replace(d.begin(), d.end(), '.', '_');
    return "Stop" + d + (autoBraking ? "Braking" : "Coasting");
  }
  // gtest finds this by its name and prints the case readably in failures instead of as raw bytes.
  friend void PrintTo(const StopCase& c, std::ostream* os) { *os << c.Name(); }
};

class NavAgentStopping : public NavAgentTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(NavAgentStopping, StopsWithinTheStoppingDistance) {
  const StopCase c = GetParam();
  NavAgent& agent = MakeAgent({-6, 0, 4});
  agent.stoppingDistance = c.stoppingDistance;
  agent.autoBraking = c.autoBraking;
  agent.SetDestination({6, 0, 4});
  // The velocity is also zero before the agent sets off, so the first ten frames do not count as
  // rest.
  RunUntil([&] { return world.FrameCount() > 10 && glm::length(agent.Velocity()) == 0.0f; });
  ASSERT_EQ(glm::length(agent.Velocity()), 0.0f) << "the agent came to rest";
  EXPECT_LE(agent.RemainingDistance(), c.stoppingDistance + 1e-3f);
  // The lower bound catches an agent that rolls too far past the point where it should have come
  // to rest.
  EXPECT_GE(agent.RemainingDistance(), c.stoppingDistance - c.maxOvershoot);
  // At rest it stays at rest.
  const Vec3 rest = agent.GetObject().Position();
  for (int i = 0; i < 30; ++i) world.Frame(kFrame);
  EXPECT_EQ(agent.GetObject().Position(), rest);
}

// For the coasting case v is 3.5 and 2a is 16: 12.25 / 16 is about 0.77, plus 0.1 of tolerance.
// From a stopping distance of 1.5 it may thus end with between about 0.63 and 1.5 left.
INSTANTIATE_TEST_SUITE_P(Cases, NavAgentStopping,
                         ::testing::Values(StopCase{0.0f, true, 0.0f}, StopCase{0.0f, false, 0.0f},
                                           StopCase{1.0f, true, 0.1f},
                                           // without braking it rolls on: v²/2a at most
                                           StopCase{1.5f, false, 3.5f * 3.5f / 16.0f + 0.1f}),
                         [](const auto& info) { return info.param.Name(); });

TEST_F(NavAgentTest, SameDestinationDoesNotReplan) {
  NavAgent& agent = MakeAgent({-3, 0, 0});
  agent.SetDestination({3, 0, 0});
  // The count of path queries so far is the base; each real planning adds one, so the checks below
  // see whether a call planned or not.
  const uint64_t planned = nav().GetStats().queries;
  for (int i = 0; i < 20; ++i) world.Frame(kFrame);
  const float remaining = agent.RemainingDistance();
  const std::vector<Vec3> ahead = agent.Corners();
  agent.SetDestination({3, 0, 0});
  agent.SetDestination({3, 0, 0.0002f});  // the same within a millimetre
  EXPECT_EQ(nav().GetStats().queries, planned);
  EXPECT_EQ(agent.Corners(), ahead);
  EXPECT_FLOAT_EQ(agent.RemainingDistance(), remaining);

  agent.SetDestination({3, 0, 1});
  EXPECT_EQ(nav().GetStats().queries, planned + 1);
  // Once the path is forgotten, the same destination plans again.
  agent.ResetPath();
  EXPECT_FALSE(agent.HasPath());
  // Without a path the distance is 0 as well, so a distance of 0 means arrival only together with
  // HasPath().
  EXPECT_EQ(agent.RemainingDistance(), 0.0f);
  agent.SetDestination({3, 0, 1});
  EXPECT_EQ(nav().GetStats().queries, planned + 2);
  // The destination is forgotten along with the path, which is why setting the same one again
  // costs a query.
  agent.GetObject().SetActive(false);
  agent.GetObject().SetActive(true);
  EXPECT_FALSE(agent.HasPath()) << "switching off forgets the path";
  agent.SetDestination({3, 0, 1});
  EXPECT_EQ(nav().GetStats().queries, planned + 3);
}

TEST(NavAgentPending, PendsUntilThereIsAFloorThenWalks) {
  World world;
  Object& walker = world.CreateObject("Robot");
  NavAgent& agent = walker.Add<NavAgent>();
  // With no floor no path can be made. The call returns false, but the destination is kept and
  // tried again in later frames.
  EXPECT_FALSE(agent.SetDestination({2, 0, 0}));
  EXPECT_TRUE(agent.PathPending());
  EXPECT_FALSE(agent.HasPath());
  // Infinity rather than 0, so that code waiting for a small remaining distance does not take the
  // agent as arrived.
  EXPECT_EQ(agent.RemainingDistance(), std::numeric_limits<float>::infinity())
      << "a pending agent has not arrived";
  world.Frame(kFrame);
  EXPECT_TRUE(agent.PathPending());
  EXPECT_EQ(walker.Position(), Vec3(0.0f));

  world.CreateObject("Floor").Add<NavArea>(NavSettings{.minX = -4, .minZ = -4, .maxX = 4, .maxZ = 4});
  // The pending plan is made and followed within this one frame, without another call to
  // SetDestination.
  world.Frame(kFrame);
  EXPECT_FALSE(agent.PathPending());
  EXPECT_TRUE(agent.HasPath());
  EXPECT_GT(walker.Position().x, 0.0f) << "it walks in the frame the plan is made";
}

TEST_F(NavAgentTest, TurnsTowardsItsMotionAtTheAngularSpeed) {
  NavAgent& agent = MakeAgent({-6, 0, 4});
  agent.angularSpeed = 90.0f;
  agent.SetDestination({-6, 0, -4});  // straight back along -z; it faces +z
  world.Frame(kFrame);
  // One frame at 90 degrees per second turns it by 1.5 degrees, although the way to go lies 180
  // degrees behind it.
  EXPECT_NEAR(AngleBetween(agent.GetObject().Rotation(), Identity()), 90.0f * kFrame, 0.01f);
  for (int i = 0; i < 150; ++i) world.Frame(kFrame);  // 2.5 s: a half turn takes 2
  EXPECT_LT(glm::distance(agent.GetObject().Forward(), Vec3(0, 0, -1)), 1e-3f);
  // Stopping brakes the agent over some distance rather than freezing it, and keeps the path.
  agent.isStopped = true;
  const Vec3 at = agent.GetObject().Position();
  RunUntil([&] { return glm::length(agent.Velocity()) == 0.0f; });
  world.Frame(kFrame);
  EXPECT_LT(glm::distance(agent.GetObject().Position(), at), 1.0f) << "braked to a halt";
  EXPECT_TRUE(agent.HasPath());
  const Vec3 halted = agent.GetObject().Position();
  world.Frame(kFrame);
  EXPECT_EQ(agent.GetObject().Position(), halted);
  // Clearing the flag is enough to walk on to the same destination; no new SetDestination is
  // needed.
  agent.isStopped = false;
  RunUntil([&] { return agent.RemainingDistance() == 0.0f; });
  EXPECT_NEAR(agent.GetObject().Position().z, -4.0f, 1e-4f);
}

}  // namespace
}  // namespace sr
