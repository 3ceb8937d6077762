// The default shop's layout read from assets/scenes/shop.json, as the
// ground rectangles of its zones: the box's road runs one way up and right
// on the screen, the racks' input sides face the warehouse, the aisle
// between the rack columns is wider than the player's trigger box, the
// racks' trigger volumes keep off the road's walking corridor and apart from
// each other, the bin keeps away from the warehouse, and every zone carries
// an icon. The next goal's banner takes the tutorial banner's place (they
// never show together).
// The props are pictures only.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "goods/trigger_rack.h"
#include "platform/animator.h"
#include "platform/box_collider.h"
#include "platform/image.h"
#include "platform/text_label.h"
#include "platform/visual.h"
#include "platform/wide_layout.h"
#include "platform/world.h"
#include "scene/scene_loader.h"
#include "support/repo.h"

namespace sr {
namespace {

// A box collider's ground rectangle (world x, z); the shop's zones are not
// turned, so the local axes are the world's.
struct Ground {
  float min_x, max_x, min_z, max_z;
  float CentreX() const { return (min_x + max_x) * 0.5f; }
  float CentreZ() const { return (min_z + max_z) * 0.5f; }
};

// The gap between two rectangles: the larger of the gaps along x and z
// (negative when they overlap).
float Gap(const Ground& a, const Ground& b) {
  return std::max(std::max(a.min_x - b.max_x, b.min_x - a.max_x),
                  std::max(a.min_z - b.max_z, b.min_z - a.max_z));
}

class DefaultShopLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(loader.ReadFile(testing::Asset("scenes/shop.json")));
    world = std::make_unique<World>(loader.Settings());
    world->GetLog().SetQuiet(true);
    ASSERT_TRUE(loader.Build(*world));
  }

  Object& At(const std::string& path) {
    Object* o = world->Find(path);
    EXPECT_NE(o, nullptr) << path;
    static Object* none = nullptr;
    return o ? *o : *none;
  }

  // The rectangle of the trigger (or, with solid, the solid collider) on an object.
  Ground Zone(const std::string& path, bool solid = false) {
    Object* o = world->Find(path);
    EXPECT_NE(o, nullptr) << path;
    if (!o) return {};
    for (const std::unique_ptr<Component>& component : o->Components()) {
      const auto* c = dynamic_cast<const BoxCollider*>(component.get());
      if (!c || c->isTrigger == solid) continue;
      const Vec3 centre = o->TransformPoint(c->center);
      return {centre.x - c->size.x * 0.5f, centre.x + c->size.x * 0.5f, centre.z - c->size.z * 0.5f,
              centre.z + c->size.z * 0.5f};
    }
    ADD_FAILURE() << path << " has no " << (solid ? "solid" : "trigger") << " box collider";
    return {};
  }

  SceneLoader loader{"shop.json"};
  std::unique_ptr<World> world;
};

constexpr float kPlayerTrigger = 0.9f;  // the player's trigger box, across

TEST_F(DefaultShopLayout, TheBoxsRoadRunsOneWayUpAndRightOnTheScreen) {
  // Screen up is +X, screen right is -Z: each station along the road is
  // neither below nor left of the one before it.
  const Vec3 truck = At("Shop/Truck").Position();
  const std::vector<std::pair<std::string, Ground>> road = {
      {"truck", {truck.x, truck.x, truck.z, truck.z}},     {"warehouse", Zone("Shop/Warehouse")},
      {"first rack", Zone("Shop/Racks/RackBlue/Trigger")}, {"desk", Zone("Shop/Queue1/Desk")},
      {"cash pile", Zone("Shop/Queue1/CashPile")},
  };
  for (std::size_t i = 1; i < road.size(); ++i) {
    SCOPED_TRACE(road[i - 1].first + " -> " + road[i].first);
    EXPECT_GE(road[i].second.CentreX(), road[i - 1].second.CentreX() - 1e-3f) << "not down the screen";
    EXPECT_LE(road[i].second.CentreZ(), road[i - 1].second.CentreZ() + 1e-3f) << "not left on the screen";
  }
  EXPECT_GE(Gap(Zone("Shop/Queue1/Desk"), Zone("Shop/Queue1/CashPile")), 0.3f)
      << "serving at the desk is not standing on the pile";
}

TEST_F(DefaultShopLayout, RacksTakeBoxesOnTheSideFacingTheWarehouseAcrossAWideAisle) {
  const Ground warehouse = Zone("Shop/Warehouse");
  const char* const columns[][2] = {
      {"RackBlue", "RackRed"}, {"RackGreen", "RackYellow"}, {"RackPurple", "RackOrange"}};
  for (const auto& pair : columns) {
    for (const char* name : pair) {
      SCOPED_TRACE(name);
      const std::string rack = std::string("Shop/Racks/") + name;
      const Ground body = Zone(rack, true);
      const Ground input = Zone(rack + "/Trigger");
      EXPECT_GT(input.CentreZ(), body.CentreZ()) << "the input side is the +Z one";
      EXPECT_GT(warehouse.CentreZ(), body.CentreZ()) << "and the warehouse lies that way";
      EXPECT_TRUE(At(rack + "/DropPad").GetInChildren<TextLabel>())
          << "the input side has a pad with an icon";
    }
    // The aisle: from the first column's back (its body and its upgrade
    // station) to the second column's input side.
    const std::string first = std::string("Shop/Racks/") + pair[0],
                      second = std::string("Shop/Racks/") + pair[1];
    const float back = std::min(Zone(first, true).min_z, Zone(first + "/UpgradeRack").min_z);
    const float aisle = back - Zone(second + "/Trigger").max_z;
    EXPECT_GE(aisle, kPlayerTrigger + 0.4f)
        << pair[0] << " / " << pair[1] << ": walking the aisle's middle touches neither side";
  }
}

TEST_F(DefaultShopLayout, RackTriggersKeepOffTheRoadAndApartFromEachOther) {
  // The road's walking corridor: where the player's trigger box goes while
  // walking from the warehouse up to the desks (docs/default-shop.md). A
  // rack trigger reaching into it would take a just-filled rack's boxes
  // back from a player who only walked past.
  const Ground corridor{2.5f, 9.0f, 0.8f, 3.4f};
  const Ground player = Zone("Shop/Player");
  const float reach = player.max_x - player.min_x;  // the player's trigger box, across
  EXPECT_GE(reach, kPlayerTrigger - 1e-3f);
  std::vector<std::pair<std::string, Ground>> triggers;
  for (const Object* o : world->Find("Shop/Racks")->Children()) {
    const std::string trigger = o->Path() + "/Trigger";
    ASSERT_TRUE(world->Find(trigger) && world->Find(trigger)->Get<TriggerRack>()) << trigger;
    triggers.emplace_back(o->Name(), Zone(trigger));
  }
  ASSERT_EQ(triggers.size(), 6u);
  for (std::size_t i = 0; i < triggers.size(); ++i) {
    SCOPED_TRACE(triggers[i].first);
    EXPECT_GT(Gap(triggers[i].second, corridor), 0.0f) << "the trigger reaches into the road";
    for (std::size_t j = i + 1; j < triggers.size(); ++j)
      EXPECT_GE(Gap(triggers[i].second, triggers[j].second), reach)
          << "a player passing between it and " << triggers[j].first << " touches both";
  }
}

TEST_F(DefaultShopLayout, TheBinKeepsToItsCornerAndEveryZoneShowsAnIcon) {
  EXPECT_GE(Gap(Zone("Shop/TrashBin"), Zone("Shop/Warehouse")), 3.0f) << "far from the pick-up area";
  for (const char* path : {"Shop/Stations/BuyRack", "Shop/Stations/BuyRobot", "Shop/Stations/BuyQueue",
                           "Shop/UpgradeZone", "Shop/Queue1/Desk", "Shop/Queue2/Desk"})
    EXPECT_GE(Gap(Zone("Shop/TrashBin"), Zone(path)), kPlayerTrigger) << path << ": the bin is off the way";
  EXPECT_GE(Gap(Zone("Shop/UpgradeZone"), Zone("Shop/Stations/BuyRobot")), kPlayerTrigger)
      << "standing on one station never touches the other";
  for (const char* path :
       {"Shop/Warehouse", "Shop/TrashBin", "Shop/UpgradeZone", "Shop/Queue1/Desk", "Shop/Queue1/CashPile",
        "Shop/Queue2/Desk", "Shop/Queue2/CashPile", "Shop/Stations/BuyRack", "Shop/Stations/BuyRobot",
        "Shop/Stations/BuyQueue", "Shop/Racks/RackBlue/UpgradeRack"})
    EXPECT_TRUE(At(path).GetInChildren<TextLabel>()) << path << " shows an icon";
}

TEST_F(DefaultShopLayout, TheGoalBannerSitsWhereTheTutorialBannerSits) {
  for (const char* part : {"", "/Text"}) {
    SCOPED_TRACE(part);
    const Object& tutorial = At(std::string("UI/TutorialBanner") + part);
    const Object& goal = At(std::string("UI/GoalBanner") + part);
    if (const Image* a = tutorial.Get<Image>()) {
      const Image* b = goal.Get<Image>();
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(a->anchor, b->anchor);
      EXPECT_EQ(a->offset, b->offset);
      EXPECT_EQ(a->size, b->size);
      EXPECT_EQ(a->layer, b->layer);
    }
    if (const TextLabel* a = tutorial.Get<TextLabel>()) {
      const TextLabel* b = goal.Get<TextLabel>();
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(a->anchor, b->anchor);
      EXPECT_EQ(a->offset, b->offset);
      EXPECT_EQ(a->layer, b->layer);
    }
    const WideLayout* a = tutorial.Get<WideLayout>();
    const WideLayout* b = goal.Get<WideLayout>();
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (a) {
      EXPECT_EQ(a->anchor, b->anchor);
      EXPECT_EQ(a->offset, b->offset);
      EXPECT_EQ(a->scale, b->scale);
      EXPECT_EQ(a->dodge, b->dodge);
      EXPECT_EQ(a->dodgeAnchor, b->dodgeAnchor);
      EXPECT_EQ(a->dodgeOffset, b->dodgeOffset);
    }
  }
}

// The props (plants, crates, windows, door frames, the sign, the street and
// its passing car) are pictures only: nothing under them collides, is a
// body or stands in the navigation's way, so the game plays as without them.
TEST_F(DefaultShopLayout, PropsAreDisplayObjectsOnly) {
  std::vector<const Object*> todo{&At("Props")};
  int pictured = 0;
  while (!todo.empty()) {
    const Object* o = todo.back();
    todo.pop_back();
    for (const auto& c : o->Components()) {
      const Component& component = *c;
      EXPECT_TRUE(dynamic_cast<const Visual*>(&component) || dynamic_cast<const TextLabel*>(&component) ||
                  dynamic_cast<const Animator*>(&component))
          << o->Path() << " holds a component that is more than a picture";
    }
    pictured += o->Get<Visual>() != nullptr;
    todo.insert(todo.end(), o->Children().begin(), o->Children().end());
  }
  EXPECT_GE(pictured, 10);
}

}  // namespace
}  // namespace sr
