// The carried stack shared by every carrier: heights, the flight onto the
// anchor, the layout and the warehouse pick-up.
#include <gtest/gtest.h>

#include <vector>

#include "goods/box.h"
#include "goods/carried_stack.h"
#include "goods/item_warehousing.h"
#include "platform/box_collider.h"
#include "platform/rigid_body.h"
#include "platform/world.h"

namespace sr {
namespace {

// Frame time and flight durations chosen so that the progress sums exactly
// (1/64 s frames, flights of 0.25 s = 16 frames and 0.5 s = 32 frames).
constexpr float kFrame = 1.0f / 64;
constexpr float kShort = 0.25f;
// Positions are sums and products of floats such as 0.3 and 0.7 that have no exact binary form, so
// they are compared with some slack.
constexpr float kTolerance = 1e-4f;

// A carrier as small as it gets: it owns the flights and counts landings.
class Carrier : public ComponentOf<Carrier> {
 public:
  Ref<Object> stackPosition;
  CarriedStack stack;
  int landed = 0;

  // The flight's options are taken by value because the coroutine outlives the call: a reference
  // to the caller's temporary would dangle after the first suspension.
  Routine MoveToStack(Ref<Object> box, CarriedStack::FlightSpec how) {
    co_await CarriedStack::Fly(stackPosition, box, how);
    // Reached only when the whole flight is over, whatever became of the box on the way.
    ++landed;
  }
};

class CarriedStackTest : public ::testing::Test {
 public:
  CarriedStackTest() {
    Object& carrierObject = world.CreateObject("Carrier");
    carrierObject.SetPosition({0, 0, 0});
    carrier = &carrierObject.Add<Carrier>();
    anchor = &world.CreateObject("Stack", &carrierObject);
    anchor->SetLocalPosition({0, 1, 0});
    carrier->stackPosition = anchor;
    // One frame passes before any test begins, so the carrier is already running when its first
    // flight starts.
    world.Frame(kFrame);
  }

  // A box whose stacking height is `height`, lying at `at`.
  Object& MakeBox(float height, const Vec3& at = {4, 0, 0}) {
    Object& o = world.CreateObject("Box");
    o.SetPosition(at);
    // Kinematic, so that gravity does not pull the box away while the test measures its path.
    o.Add<RigidBody>().isKinematic = true;
    // The y size of the collider is what the stack counts as the box's height.
    o.Add<BoxCollider>().size = {0.2f, height, 0.2f};
    o.Add<Box>();
    return o;
  }
  // Boxes of these heights already on the stack, laid out.
  void Carry(const std::vector<float>& heights) {
    // The order of the children is the order of the stack: the first height is the bottom box.
    for (float h : heights) MakeBox(h).SetParent(anchor);
    carrier->stack.LayOut(*anchor);
  }
  // A box of `height` joins the top and starts its flight.
  Object& Join(float height, CarriedStack::FlightSpec how = {}) {
    Object& box = MakeBox(height);
    // Parented before the flight starts, because the target is worked out from the boxes below the
    // top child; the new box has to be that top child to be left out of its own height.
    box.SetParent(anchor);
    carrier->StartRoutine(carrier->MoveToStack(&box, std::move(how)));
    return box;
  }

  World world;
  Carrier* carrier = nullptr;
  Object* anchor = nullptr;
};

void ExpectNear(const Vec3& actual, const Vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance);
  EXPECT_NEAR(actual.y, expected.y, kTolerance);
  EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

TEST_F(CarriedStackTest, TheHeightBelowTheTopLeavesTheTopBoxOut) {
  struct Case {
    std::vector<float> heights;  // bottom to top, the last one just joined
    float below;
  };
  const Case cases[] = {
      {{}, 0.0f},
      {{0.7f}, 0.0f},
      {{0.3f, 0.7f}, 0.3f},
      {{0.3f, 0.5f, 0.7f}, 0.8f},
  };
  for (const Case& c : cases) {
    // Walks a copy, since taking a child off its parent changes the very list being looped over.
    for (Object* child : std::vector<Object*>(anchor->Children())) child->SetParent(nullptr);
    for (float h : c.heights) MakeBox(h).SetParent(anchor);
    // For 0.3, 0.5 and 0.7 the answer is 0.8: the last box has just joined and rests on the other
    // two. A single box rests on the anchor itself, which gives 0.
    EXPECT_NEAR(CarriedStack::HeightBelowTop(*anchor), c.below, kTolerance) << c.heights.size() << " boxes";
    EXPECT_EQ(CarriedStack::Count(anchor), static_cast<int>(c.heights.size()));
  }
  EXPECT_EQ(CarriedStack::Count(nullptr), 0);
}

TEST_F(CarriedStackTest, AFlightAimsAtTheAnchorRaisedByTheBoxesBelowItNotByItself) {
  Carry({0.3f, 0.5f});
  const Vec3 start{4, 0, 0};
  Object& box = Join(0.7f, {.duration = kShort});
  // First frame: still where it lay.
  ExpectNear(box.Position(), start);
  // The target is the anchor (0, 1, 0) raised by 0.3 + 0.5; counting the
  // flying box itself would aim 0.7 higher.
  const Vec3 target{0, 1.8f, 0};
  for (int frame = 1; frame <= 15; ++frame) {
    world.Frame(kFrame);
    const float t = static_cast<float>(frame) / 16.0f;
    // The path is a straight line at even speed. After 8 of 16 frames the box is half way from (4,
    // 0, 0) to (0, 1.8, 0), at (2, 0.9, 0).
    ExpectNear(box.Position(), start + (target - start) * t);
  }
  EXPECT_EQ(carrier->landed, 0);
  // The sixteenth frame completes 0.25 s and ends the flight. The position is not compared here,
  // because without a final placement the box is not put exactly on the target.
  world.Frame(kFrame);
  EXPECT_EQ(carrier->landed, 1);
}

TEST_F(CarriedStackTest, AFlightFollowsTheMovingAnchorWithItsHeightFixedAtTakeOff) {
  Carry({0.4f});
  Object& box = Join(0.4f, {.duration = kShort, .finalPlacement = true});
  world.Frame(kFrame);
  // A box joining later does not lift the first one's target.
  Join(0.4f, {.duration = kShort});
  // Moved in mid-flight: the target has to follow the anchor to z = 3 while its height stays 1 +
  // 0.4 = 1.4. Measured again with the second box on top, it would be 1.8.
  carrier->GetObject().SetPosition({0, 0, 3});
  for (int i = 0; i < 15; ++i) world.Frame(kFrame);
  // The first box has had its 16 frames and the second only 15, so just one has landed.
  EXPECT_EQ(carrier->landed, 1);
  ExpectNear(box.Position(), {0, 1.4f, 3});
}

TEST_F(CarriedStackTest, TheFlightOptions) {
  struct Case {
    const char* name;
    CarriedStack::FlightSpec how;
    // The duration times 64 frames a second: 0.25 s is 16 frames, 0.5 s is 32.
    int framesToLand;
    // Without a final placement the box stops about one frame's step short: with 4 units to cover
    // in 16 frames that is around 0.25, far above the tolerance.
    bool placedAtTarget;
  };
  int started = 0;
  const Case cases[] = {
      {"a short one", {.duration = kShort}, 16, false},
      {"a longer one", {.duration = 0.5f}, 32, false},
      {"with a final placement", {.duration = kShort, .finalPlacement = true}, 16, true},
      {"releasing a claim", {.duration = kShort, .onStart = [&started] { ++started; }}, 16, false},
  };
  for (const Case& c : cases) {
    carrier->landed = 0;
    const int startedBefore = started;
    // Boxes from earlier rows stay on the anchor, so each row aims 0.5 higher than the one before.
    Object& box = Join(0.5f, c.how);
    // No frame has passed yet, so onStart must already have run inside StartRoutine, before the
    // flight first waits.
    EXPECT_EQ(started - startedBefore, c.how.onStart ? 1 : 0) << c.name << ": runs as the flight starts";
    for (int i = 0; i + 1 < c.framesToLand; ++i) world.Frame(kFrame);
    EXPECT_EQ(carrier->landed, 0) << c.name;
    world.Frame(kFrame);
    EXPECT_EQ(carrier->landed, 1) << c.name;
    // Worked out after the landing. The box is still the top child, so its own height is left out
    // just as it was at take-off.
    const Vec3 target = anchor->Position() + kUp * CarriedStack::HeightBelowTop(*anchor);
    const bool atTarget = glm::length(box.Position() - target) < kTolerance;
    EXPECT_EQ(atTarget, c.placedAtTarget) << c.name;
  }
}

TEST_F(CarriedStackTest, ABoxHandedOnMidFlightIsLeftToItsNewOwner) {
  Object& box = Join(0.5f, {.duration = kShort});
  world.Frame(kFrame);
  world.Frame(kFrame);
  Object& elsewhere = world.CreateObject("Rack slot");
  box.SetParent(&elsewhere);
  const Vec3 handedAt = box.Position();
  // Together with the two frames before the handover this makes 16, the full flight. Each of them
  // must see that the box has another parent and leave it where it is.
  for (int i = 0; i < 14; ++i) world.Frame(kFrame);
  ExpectNear(box.Position(), handedAt);
  EXPECT_EQ(carrier->landed, 1) << "the flight still runs its course";
}

TEST_F(CarriedStackTest, TheLayoutPutsEachBoxOnTheOneBelowAlongTheAnchorsUp) {
  anchor->SetLocalEuler({0, 0, 90});  // the anchor's up points along world -x
  Carry({0.3f, 0.5f, 0.7f});
  // Rotations and one position are spoiled on purpose, so that the second LayOut has to restore
  // both and not just keep what the first one left.
  for (Object* child : anchor->Children()) child->SetLocalEuler({10, 20, 30});
  anchor->Child(2)->SetPosition({5, 5, 5});
  carrier->stack.LayOut(*anchor);
  // Each box sits at the summed heights of those below it: 0, then 0.3, then 0.3 + 0.5 = 0.8. The
  // top box's 0.7 never enters.
  const float expectedLocalY[] = {0.0f, 0.3f, 0.8f};
  for (int i = 0; i < 3; ++i) {
    ExpectNear(anchor->Child(i)->LocalPosition(), {0, expectedLocalY[i], 0});
    EXPECT_LT(AngleBetween(anchor->Child(i)->LocalRotation(), Identity()), 0.01f) << i;
  }
}

TEST_F(CarriedStackTest, AWarehouseBoxIsTakenOnlyWhileItLiesInTheWarehouse) {
  Object& warehouseObject = world.CreateObject("Warehouse");
  warehouseObject.SetPosition({0, 0, 10});
  auto& warehouse = warehouseObject.Add<ItemWarehousing>();
  warehouse.maxCount = 9;
  world.Frame(kFrame);
  Object& lying = MakeBox(0.25f);
  Object& elsewhere = MakeBox(0.25f);
  ASSERT_TRUE(warehouse.TakeItem(lying));
  ASSERT_TRUE(CarriedStack::InWarehouse(warehouse, lying));
  EXPECT_FALSE(CarriedStack::InWarehouse(warehouse, elsewhere));

  Collider& collider = *elsewhere.Get<BoxCollider>();
  // The box was never taken in by the warehouse, so the call refuses and must leave no trace: the
  // collider stays on and the box gets no parent.
  EXPECT_FALSE(CarriedStack::TakeFromWarehouse(anchor, *elsewhere.Get<Box>(), collider, warehouse));
  EXPECT_TRUE(collider.enabled);
  EXPECT_EQ(elsewhere.Parent(), nullptr);

  Collider& lyingCollider = *lying.Get<BoxCollider>();
  // The anchor has to be checked before the box is taken out, or the box would be lost from the
  // warehouse without landing on a stack.
  EXPECT_FALSE(CarriedStack::TakeFromWarehouse(nullptr, *lying.Get<Box>(), lyingCollider, warehouse))
      << "no anchor, nothing done";
  EXPECT_TRUE(CarriedStack::InWarehouse(warehouse, lying));

  // Success changes three things together: the warehouse forgets the box, its collider goes off,
  // and it becomes the anchor's last child, which is the top of the stack.
  ASSERT_TRUE(CarriedStack::TakeFromWarehouse(anchor, *lying.Get<Box>(), lyingCollider, warehouse));
  EXPECT_TRUE(warehouse.Items.empty());
  EXPECT_FALSE(lyingCollider.enabled);
  EXPECT_EQ(anchor->Children().back(), &lying);
}

}  // namespace
}  // namespace sr
