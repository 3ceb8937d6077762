// Colour-tagged boxes: the colour drawn from the truck's list and the one
// visible colour variant.
#include <gtest/gtest.h>

#include <set>

#include "support/clock.h"
#include "support/goods.h"

namespace sr {
namespace {

using testing::MakeBox;

// Makes boxes with MakeBox, hands them a colour list through CheckColor and reads back ColorBox
// and the active children. The parameterised cases use lists of at most one colour, so their
// outcome doesn't depend on the draw; a seeded world then covers a list of three over many boxes.
// The last test follows a box's state from creation through its first frame. Active children are
// compared as a list, so their order counts too.
std::vector<std::string> ActiveChildren(const Box& box) {
  std::vector<std::string> names;
  for (const Object* child : box.GetObject().Children())
    if (child->ActiveSelf()) names.push_back(child->Name());
  return names;
}

struct ColourCase {
  const char* name;
  std::vector<std::string> variants;  // children of the box
  std::vector<std::string> colors;    // the list handed to CheckColor
  std::string colour;                 // expected ColorBox
  std::vector<std::string> visible;   // expected active children
  friend void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }
};

class BoxColour : public ::testing::TestWithParam<ColourCase> {};

TEST_P(BoxColour, ShowsExactlyTheVariantNamedLikeItsColour) {
  const ColourCase& c = GetParam();
  World world;
  Box& box = MakeBox(world, {.variants = c.variants});
  // Switching on all the children first means the expected list can come out only if CheckColor
  // turns the others off. With variants BLUE and Shadow and the list {BLUE}, Shadow must end
  // inactive.
  for (Object* child : box.GetObject().Children()) child->SetActive(true);
  box.CheckColor(c.colors);
  EXPECT_EQ(box.ColorBox, c.colour);
  EXPECT_EQ(ActiveChildren(box), c.visible);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoxColour,
    ::testing::Values(ColourCase{"EmptyListGivesBlue", {"BLUE", "RED"}, {}, "BLUE", {"BLUE"}},
                      ColourCase{"OneColourAlwaysThatColour", {"BLUE", "RED"}, {"RED"}, "RED", {"RED"}},
                      ColourCase{"NoVariantOfThatColourShowsNothing", {"BLUE", "RED"}, {"PINK"}, "PINK", {}},
                      ColourCase{"NamesAreCaseSensitive", {"BLUE", "blue"}, {"blue"}, "blue", {"blue"}},
                      ColourCase{
                          "ChildThatIsNoColourStaysOff", {"BLUE", "Shadow"}, {"BLUE"}, "BLUE", {"BLUE"}}),
    [](const ::testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.name); });

TEST(Box, DrawsEveryColourOfTheListAndNothingElse) {
  World world({.seed = 11});
  const std::vector<std::string> colors = {"BLUE", "RED", "GREEN"};
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    Box& box = MakeBox(world, {.name = "Box" + std::to_string(i)});
    box.CheckColor(colors);
    seen.insert(box.ColorBox);
  }
  // Comparing whole sets fails both ways: a listed colour that 200 boxes never drew leaves the set
  // too small, a colour from outside the list makes it too large.
  EXPECT_EQ(seen, (std::set<std::string>{"BLUE", "GREEN", "RED"}));
}

TEST(Box, StartsUncolouredAndFindsItsRigidBodyBeforeItsFirstFrame) {
  World world;
  Box& box = MakeBox(world);
  EXPECT_EQ(box.ColorBox, "");
  EXPECT_FALSE(box.Player);
  EXPECT_FALSE(box.IsTake);
  EXPECT_FALSE(box.Robot);
  // RigidBody is asserted after this frame; the test says nothing about its value before it.
  world.Frame(testing::kFrame);
  ASSERT_TRUE(box.RigidBody);
  EXPECT_EQ(box.RigidBody.Get(), box.Get<RigidBody>());
  EXPECT_FALSE(box.RigidBody->isKinematic);
  box.ActivakeKinematic();
  EXPECT_TRUE(box.RigidBody->isKinematic);
}

}  // namespace
}  // namespace sr
