// The hints over the default shop: until the player first moves, how to
// walk, with a first view wide enough for the warehouse, the truck's
// arrival and the first rack station; while the tutorial's step asks to
// take boxes that cannot be taken, why, on a line under (on a phone on its
// side: beside) the banner. Neither changes anything in the shop.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/joystick.h"
#include "platform/text_label.h"
#include "platform/world.h"
#include "render/camera.h"
#include "render/label_boxes.h"
#include "render/scene_view.h"
#include "render/screen_layout.h"
#include "render/shop_decor.h"
#include "support/shop_picture.h"

namespace sr::render {
namespace {

using Shape = testing::ScreenShape;

const Shape kShapes[] = {
    {"phone upright 390x844 @2", {390, 844}, 2, {.top = 47, .bottom = 34}},
    {"phone on its side 844x390 @2", {844, 390}, 2, {.right = 47, .bottom = 21, .left = 47}},
    {"tablet 820x1180 @2", {820, 1180}, 2, {.top = 24, .bottom = 20}},
    {"desktop window 345x691", {345, 691}, 1, {}},
};

// The default shop with its decor, started at a tutorial step with some
// scene values set, drawn the way GameSession draws it.
struct Shop : testing::ShopPicture {
  bool Start(int step = 0, const std::vector<std::string>& sets = {}) {
    if (!ShopPicture::Start(sets, step)) return false;
    Run(0.5);
    return true;
  }
  const DrawList& Build(const Shape& s) { return ShopPicture::Build(s, true); }
  static const LabelBox* Label(const DrawList& frame, glm::vec2 screen, const std::string& text) {
    thread_local std::vector<LabelBox> boxes;
    boxes = LabelBoxes(frame, screen);
    for (const LabelBox& b : boxes)
      if (b.on_screen && b.text == text) return &b;
    return nullptr;
  }
};

TEST(FirstMoments, UntilTheFirstMoveAHintShowsHowToWalkAndTheViewTakesInTheStart) {
  Shop shop;
  ASSERT_TRUE(shop.Start()) << shop.loader.Problems().front();
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(s.name);
    const DrawList& frame = shop.Build(s);
    const PixelRect safe = SafeRect(s.Pixels(), s.Insets());
    const LabelBox* hint = Shop::Label(frame, s.Pixels(), "Drag to move");
    ASSERT_NE(hint, nullptr);
    EXPECT_GT(hint->rect.min.y, safe.Centre().y) << "over the lower half";
    EXPECT_GE(hint->line_height / s.ratio, 14.0f);
    // The warehouse's pick-up area, where the truck stops beside it, and the
    // first rack station, all in the first view.
    const std::pair<const char*, glm::vec3> start[] = {
        {"the warehouse's near corner", {0.5f, 0, 1.2f}},
        {"its far corner", {2.5f, 0, 3.2f}},
        {"the truck's stop", {1.5f, 0, 4.2f}},
        {"the rack station", {3.0f, 0, 0.25f}},
        {"the player", {1.5f, 0, 0.6f}},
    };
    for (const auto& [what, at] : start) {
      const auto p = WorldToScreen(frame.camera, s.Pixels(), at);
      EXPECT_TRUE(p && safe.Contains(*p))
          << what << " is on the screen: " << (p ? p->x : -1) << ", " << (p ? p->y : -1);
    }
  }

  // The first move: the hint fades within half a second and the view moves
  // over to the player (on a phone the first view is as wide as the walls
  // let it be, and so is the usual one: it is where it looks that changes).
  const auto player_across = [&](const DrawList& frame) {
    const Shape& phone = kShapes[0];
    const auto feet = WorldToScreen(frame.camera, phone.Pixels(),
                                    shop.world->Find("Shop/Player")->Position());
    const PixelRect safe = SafeRect(phone.Pixels(), phone.Insets());
    return feet ? (feet->x - safe.min.x) / safe.Size().x : -1.0f;
  };
  EXPECT_GT(player_across(shop.Build(kShapes[0])), 0.65f) << "the first view is centred on the start";
  sr::Joystick::Main(*shop.world)->SetAxes(0.0f, 1.0f);
  shop.Run(0.1);
  EXPECT_NE(Shop::Label(shop.Build(kShapes[0]), kShapes[0].Pixels(), "Drag to move"), nullptr)
      << "still fading";
  sr::Joystick::Main(*shop.world)->SetAxes(0.0f, 0.0f);
  shop.Run(0.5);
  for (const Shape& s : kShapes) {
    const DrawList& frame = shop.Build(s);
    EXPECT_EQ(Shop::Label(frame, s.Pixels(), "Drag to move"), nullptr) << s.name << ": gone";
  }
  shop.Run(1.5);  // the camera's follow settles
  EXPECT_NEAR(player_across(shop.Build(kShapes[0])), 0.5f, 0.03f) << "the view follows the player";
}

TEST(FirstMoments, TheDesktopWindowNamesItsKeys) {
  Shop shop;
  ASSERT_TRUE(shop.Start()) << shop.loader.Problems().front();
  shop.decor->SetMoveHintText("WASD or arrows to walk, Escape to quit");
  const Shape& window = kShapes[3];
  const DrawList& frame = shop.Build(window);
  EXPECT_NE(Shop::Label(frame, window.Pixels(), "WASD or arrows to walk, Escape to quit"), nullptr);
  EXPECT_EQ(Shop::Label(frame, window.Pixels(), "Drag to move"), nullptr);
}

TEST(StuckStep, ALineUnderTheBannerSaysWhyBoxesCannotBeTaken) {
  struct Case {
    const char* name;
    int step;
    std::vector<std::string> sets;
    const char* line;  // nullptr: none
  } cases[] = {
      {"buying the first rack: nothing to take", 0, {}, nullptr},
      {"taking from the warehouse with no rack yet", 1, {}, TutorialHint::kRacksFull},
      {"taking from the warehouse with a full stack",
       1,
       {"Shop/Player:PlayerStackBox.maxQuantity=0"},
       TutorialHint::kStackFull},
      {"taking from the warehouse with room", 1, {"Shop/Racks/RackBlue:active=true"}, nullptr},
      {"taking from the rack with a full stack",
       3,
       {"Shop/Player:PlayerStackBox.maxQuantity=0"},
       TutorialHint::kStackFull},
      {"taking from the rack with room on the stack", 3, {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shop shop;
    ASSERT_TRUE(shop.Start(c.step, c.sets)) << shop.loader.Problems().front();
    for (const Shape& s : kShapes) {
      SCOPED_TRACE(s.name);
      const DrawList& frame = shop.Build(s);
      EXPECT_EQ(shop.decor->StuckStep().Text(), c.line ? c.line : "");
      const LabelBox* banner = nullptr;
      const std::vector<LabelBox> boxes = LabelBoxes(frame, s.Pixels());
      for (const LabelBox& b : boxes)
        if (b.on_screen && b.text == shop.world->Find("UI/TutorialBanner/Text")->Get<TextLabel>()->text)
          banner = &b;
      ASSERT_NE(banner, nullptr) << "the step's banner is up";
      const LabelBox* line = c.line ? Shop::Label(frame, s.Pixels(), c.line) : nullptr;
      if (!c.line) continue;
      ASSERT_NE(line, nullptr);
      const PixelRect safe = SafeRect(s.Pixels(), s.Insets());
      EXPECT_TRUE(line->rect.min.x >= safe.min.x && line->rect.max.x <= safe.max.x) << "inside the safe area";
      EXPECT_GE(line->line_height / s.ratio, 14.0f);
      if (s.Wide()) {  // beside the banner, in its line
        EXPECT_LT(line->rect.min.y, banner->rect.max.y);
        EXPECT_GT(line->rect.max.y, banner->rect.min.y);
      } else {  // under it
        EXPECT_GT(line->rect.min.y, banner->rect.max.y);
        EXPECT_LT(line->rect.min.y, banner->rect.max.y + 3.0f * banner->line_height);
      }
    }
  }
}

}  // namespace
}  // namespace sr::render
