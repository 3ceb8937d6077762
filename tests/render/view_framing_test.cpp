// The shop framed for the screens players hold: portrait phones at two pixel
// ratios, a phone on its side and a tablet, with and without a notch.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "render/camera.h"
#include "render/view_framing.h"

namespace sr::render {
namespace {

// The default shop: the floor inside the walls' outer faces.
const FramingSettings kShop{.area_min = {-1.7f, -6.2f}, .area_max = {12.7f, 5.7f}};

// The scene's camera: behind the player on the -X side, looking +X and down.
CameraView SceneCamera() {
  CameraView c;
  c.position = {-5.0f, 11.5f, -1.3f};
  c.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)) *
               glm::angleAxis(glm::radians(55.0f), glm::vec3(1, 0, 0));
  c.vertical_fov_degrees = 38.0f;
  return c;
}

struct Screen {
  const char* name;
  glm::vec2 css;
  float ratio;
  SafeInsets insets_css;
  float interface_depth;  // the money and the banner at the top: a share of the safe height (top_clear)
  glm::vec2 Pixels() const { return css * ratio; }
  PixelRect Safe() const {
    return SafeRect(Pixels(), {insets_css.top * ratio, insets_css.right * ratio, insets_css.bottom * ratio,
                               insets_css.left * ratio});
  }
};

const Screen kScreens[] = {
    {"phone 390x844 @2, notch", {390, 844}, 2.0f, {.top = 47, .bottom = 34}, 0.16f},
    {"phone 390x844 @3, notch", {390, 844}, 3.0f, {.top = 47, .bottom = 34}, 0.16f},
    {"phone on its side 844x390 @2", {844, 390}, 2.0f, {.right = 47, .bottom = 21, .left = 47}, 0.1f},
    {"tablet 820x1180 @2", {820, 1180}, 2.0f, {.top = 24, .bottom = 20}, 0.19f},
    {"desktop window 450x900", {450, 900}, 1.0f, {}, 0.16f},
};

// Where the player works: the warehouse, the racks, the desks, the cash
// piles, the stations, and beside the bin in its corner.
const glm::vec3 kPlaces[] = {{1.5f, 0, 2.2f},    {1.5f, 0, 3.0f},   {3.0f, 0, 0.25f},   {5.0f, 0, -2.1f},
                             {7.0f, 0, -3.15f},  {9.15f, 0, -4.0f}, {9.15f, 0, -5.45f}, {9.15f, 0, 2.5f},
                             {-0.85f, 0, -4.8f}, {-0.3f, 0, -3.2f}, {0.0f, 0, -1.1f},   {1.5f, 0, -1.3f}};

TEST(ViewFraming, TheShopFillsTheScreenWhereverThePlayerStands) {
  for (const Screen& s : kScreens) {
    for (const glm::vec3& at : kPlaces) {
      SCOPED_TRACE(std::string(s.name) + " at (" + std::to_string(at.x) + ", " + std::to_string(at.z) + ")");
      const CameraView view = FrameView(SceneCamera(), at, kShop, s.Pixels(), s.Safe(), s.ratio);
      // On its side the view reaches further ahead than it is high, and its
      // wide far corners show a little more beyond a side wall.
      const bool wide = s.css.x > s.css.y;
      EXPECT_LE(ShareOutside(view, s.Pixels(), kShop.area_min, kShop.area_max, 0.0f), wide ? 0.15f : 0.1f);
      // The player is on the screen, inside the safe area.
      const auto feet = WorldToScreen(view, s.Pixels(), at);
      const auto head = WorldToScreen(view, s.Pixels(), at + glm::vec3(0, 1.35f, 0));
      ASSERT_TRUE(feet && head);
      EXPECT_TRUE(s.Safe().Contains(*feet)) << feet->x << ", " << feet->y;
      EXPECT_TRUE(s.Safe().Contains(*head)) << head->x << ", " << head->y;
      // A price label (0.32 units high) over the player reads at 14 CSS px or more.
      const glm::vec3 up = glm::normalize(view.rotation) * glm::vec3(0, 0.16f, 0);
      const auto top = WorldToScreen(view, s.Pixels(), at + glm::vec3(0, 1.1f, 0) + up);
      const auto bottom = WorldToScreen(view, s.Pixels(), at + glm::vec3(0, 1.1f, 0) - up);
      ASSERT_TRUE(top && bottom);
      EXPECT_GE(glm::length(*top - *bottom) / s.ratio, 14.0f);
    }
  }
}

// (With the interface along the top: the far wall stops the view where it
// meets the interface's lower edge.)
TEST(ViewFraming, ThePlayerStandsInTheLowerMiddleAwayFromTheWalls) {
  const glm::vec3 middle{5.0f, 0, -1.0f};
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(s.name);
    FramingSettings framing = kShop;
    framing.top_clear = s.interface_depth;
    const CameraView view = FrameView(SceneCamera(), middle, framing, s.Pixels(), s.Safe(), s.ratio);
    const auto feet = WorldToScreen(view, s.Pixels(), middle);
    ASSERT_TRUE(feet);
    const PixelRect safe = s.Safe();
    if (s.css.x < s.css.y) {  // upright: room to follow across and along
      EXPECT_NEAR(feet->x, safe.Centre().x, 1.0f);
      EXPECT_NEAR(feet->y, safe.min.y + 0.6f * safe.Size().y, 1.0f);
      // As wide as asked there: the walls do not draw the view in.
      const auto ground = [&](float x) {
        const float ty = std::tan(glm::radians(view.vertical_fov_degrees) * 0.5f);
        const glm::vec2 px = s.Pixels();
        const glm::vec3 r = view.rotation * glm::vec3((2 * x / px.x - 1) * ty * px.x / px.y,
                                                      (1 - 2 * feet->y / px.y) * ty, 1.0f);
        return view.position + r * (-view.position.y / r.y);
      };
      EXPECT_GE(glm::distance(ground(0.0f), ground(s.Pixels().x)), s.css.x < 500 ? 5.0f : 7.5f);
    } else {  // on its side the whole width of the shop is in view: only along, and lower
      EXPECT_NEAR(feet->y, safe.min.y + kShop.wide_aim_y * safe.Size().y, 1.0f);
    }
  }
}

// The truck stops at (1.5, z 4.2) beside the warehouse, its side at z 3.7,
// the boxes coming out at z 3.5; it drives in along x from x 10.5, and its
// last units of road are in view (on a phone on its side, short, the
// last two).
TEST(ViewFraming, FromTheWarehouseTheTruckIsSeenArrivingAndUnloading) {
  const glm::vec3 warehouse{1.5f, 0, 2.2f};
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(s.name);
    const CameraView view = FrameView(SceneCamera(), warehouse, kShop, s.Pixels(), s.Safe(), s.ratio);
    const PixelRect screen{{0, 0}, s.Pixels()};
    for (const glm::vec3& p :
         {glm::vec3(1.5f, 0.75f, 3.7f), glm::vec3(1.5f, 0.6f, 3.5f), glm::vec3(3.6f, 0.75f, 3.7f)}) {
      const auto at = WorldToScreen(view, s.Pixels(), p);
      ASSERT_TRUE(at);
      EXPECT_TRUE(screen.Contains(*at))
          << p.x << ", " << p.y << ", " << p.z << " at " << at->x << ", " << at->y;
    }
  }
}

TEST(ViewFraming, TheViewIsSquareToTheWalls) {
  CameraView askew = SceneCamera();
  askew.rotation = glm::angleAxis(glm::radians(97.0f), glm::vec3(0, 1, 0)) *
                   glm::angleAxis(glm::radians(48.0f), glm::vec3(1, 0, 0)) *
                   glm::angleAxis(glm::radians(3.0f), glm::vec3(0, 0, 1));
  const Screen& phone = kScreens[0];
  const CameraView view = FrameView(askew, {4, 0, -1}, kShop, phone.Pixels(), phone.Safe(), phone.ratio);
  const glm::vec3 right = view.rotation * glm::vec3(1, 0, 0);
  const glm::vec3 forward = view.rotation * glm::vec3(0, 0, 1);
  EXPECT_NEAR(right.x, 0.0f, 1e-5f);
  EXPECT_NEAR(right.y, 0.0f, 1e-5f);
  EXPECT_NEAR(right.z, -1.0f, 1e-5f) << "screen right is -Z";
  EXPECT_NEAR(forward.z, 0.0f, 1e-5f);
  EXPECT_GT(forward.x, 0.0f) << "looking towards +X";
  EXPECT_NEAR(glm::degrees(std::asin(-forward.y)), kShop.pitch_degrees, 1e-3f);
}

TEST(ViewFraming, NoAreaKeepsTheScenesView) {
  const CameraView scene = SceneCamera();
  const Screen& phone = kScreens[0];
  const CameraView view = FrameView(scene, {4, 0, -1}, FramingSettings{}, phone.Pixels(), phone.Safe(), 2.0f);
  EXPECT_EQ(view.position, scene.position);
  EXPECT_EQ(view.rotation, scene.rotation);
  EXPECT_EQ(view.vertical_fov_degrees, scene.vertical_fov_degrees);
}

TEST(ViewFraming, ShareOutsideCountsTheScreenNotTheGround) {
  // Straight down from 10 units over the origin, 90 degrees: the screen sees
  // x and z from -10 to 10.
  CameraView down;
  down.position = {0, 10, 0};
  down.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
  down.vertical_fov_degrees = 90.0f;
  const glm::vec2 square{500, 500};
  struct Case {
    const char* name;
    glm::vec2 min, max;
    float share;
  } cases[] = {
      {"an area wider than the view", {-50, -50}, {50, 50}, 0.0f},
      {"half of it", {0, -50}, {50, 50}, 0.5f},
      {"a quarter", {0, 0}, {50, 50}, 0.75f},
      {"all of it elsewhere", {20, 20}, {30, 30}, 1.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ShareOutside(down, square, c.min, c.max, 0.0f), c.share, 1e-3f) << c.name;
  }
  // Looking level: the ground's far part lies beyond the horizon, the part
  // behind the camera is cut at the near plane.
  CameraView level;
  level.position = {0, 1, 0};
  level.vertical_fov_degrees = 90.0f;
  EXPECT_NEAR(ShareOutside(level, square, {-1000, -1000}, {1000, 1000}, 0.0f), 0.5f, 0.01f);
}

}  // namespace
}  // namespace sr::render
