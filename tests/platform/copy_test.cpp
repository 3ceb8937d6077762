// Copying templates: fresh components, inner references re-aimed at the
// copy, outer references kept, placement at a pose or under a parent.
#include <gtest/gtest.h>

#include "platform/component.h"
#include "platform/world.h"

namespace sr {
namespace {

// Counts its OnCreate calls, which lets the tests tell a component that has started from one that
// merely exists in a template.
class Badge : public ComponentOf<Badge> {
 public:
  int created = 0;

 protected:
  void OnCreate() override { ++created; }
};

class Customer : public ComponentOf<Customer> {
 public:
  Ref<Object> stackPosition;  // inside the template
  Ref<Badge> badge;           // inside, a component
  Ref<Object> desk;           // out in the scene
  // References inside a container have to be re-aimed as well, element by element.
  std::vector<Ref<Badge>> lines;
  int created = 0;

 protected:
  void OnCreate() override { ++created; }
};

// Builds a template whose root refers to its own children and to an object in the scene, then
// makes two copies. With two, a reference that wrongly led to the template or to the other copy
// would show.
TEST(Copying, InnerReferencesPointToEachCopysOwnPartsOuterOnesStay) {
  World world;
  Object& desk = world.CreateObject("Desk");
  Object& tpl = world.CreateTemplate("Visitor");
  Customer& proto = tpl.Add<Customer>();
  Object& stack = world.CreateObject("Stack", &tpl);
  Object& badgeObj = world.CreateObject("Badge", &tpl);
  Badge& badge = badgeObj.Add<Badge>();
  proto.stackPosition = stack;
  proto.badge = badge;  // declared before the badge's own copy exists: fixed up later
  proto.desk = desk;
  // The same badge twice: both entries must end up at the one badge of the copy, which the loop
  // checks through lines[1].
  proto.lines = {badge, badge};
  EXPECT_EQ(proto.created, 0) << "templates never run";

  Object& one = world.Instantiate(tpl, {1, 0, 0}, FromEuler({0, 90, 0}));
  Object& two = world.Instantiate(tpl, {2, 0, 0}, Identity());
  for (Object* copy : {&one, &two}) {
    Customer* c = copy->Get<Customer>();
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, &proto);
    // The count is copied from a template that never ran, so it starts at 0, and 1 means OnCreate
    // ran exactly once on this copy.
    EXPECT_EQ(c->created, 1);
    EXPECT_EQ(c->stackPosition.Get(), copy->Find("Stack"));
    EXPECT_EQ(c->badge.Get(), copy->Find("Badge")->Get<Badge>());
    EXPECT_EQ(c->lines[1].Get(), c->badge.Get());
    EXPECT_EQ(c->badge->created, 1);
    EXPECT_EQ(c->desk.Get(), &desk);
    EXPECT_EQ(copy->Parent(), nullptr);
  }
  EXPECT_NEAR(glm::length(one.Position() - Vec3(1, 0, 0)), 0, 1e-5);
  // A turn of 90 degrees about y brings the forward direction from +z to +x.
  EXPECT_NEAR(glm::length(one.Forward() - Vec3(1, 0, 0)), 0, 1e-5);
  EXPECT_EQ(world.FindTemplate("Visitor"), &tpl);
  // Both copies carry this name and the template was created before them, yet the search finds the
  // first copy: templates are reached through FindTemplate.
  EXPECT_EQ(world.Find("Visitor"), &one) << "copies join the scene under the template's name";
}

TEST(Copying, UnderAParentKeepsTheLocalPoseAndAnInactiveTemplateRootStaysInactive) {
  World world;
  Object& spawn = world.CreateObject("SpawnPoint");
  spawn.SetPosition({0, 0, 5});
  Object& tpl = world.CreateTemplate("Box");
  tpl.SetLocalPosition({0, 1, 0});
  tpl.Add<Badge>();
  Object& box = world.Instantiate(tpl, &spawn);
  EXPECT_EQ(box.Parent(), &spawn);
  // The template's local (0, 1, 0) is kept under a parent at (0, 0, 5), which gives (0, 1, 5) in
  // the world.
  EXPECT_EQ(box.Position(), Vec3(0, 1, 5));
  EXPECT_EQ(box.Get<Badge>()->created, 1);

  Object& off = world.CreateTemplate("Off");
  off.SetActive(false);
  Badge& proto = off.Add<Badge>();
  Object& copy = world.Instantiate(off, nullptr);
  EXPECT_FALSE(copy.ActiveInHierarchy());
  // OnCreate waits until the copy is first active, so the count goes from 0 to 1 at SetActive and
  // not at Instantiate.
  EXPECT_EQ(copy.Get<Badge>()->created, 0);
  copy.SetActive(true);
  EXPECT_EQ(copy.Get<Badge>()->created, 1);
  EXPECT_EQ(proto.created, 0);
}

}  // namespace
}  // namespace sr
