// The world is left-handed (+X right, +Y up, +Z forward) and GL's view space
// right-handed; a sign slip here mirrors the whole game, so check where known
// points land on the screen for a few camera poses.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "render/camera.h"

namespace sr::render {
namespace {

constexpr glm::vec2 kScreen{780, 1688};

glm::quat euler(float pitch, float yaw) {
  return glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)) *
         glm::angleAxis(glm::radians(pitch), glm::vec3(1, 0, 0));
}

struct Case {
  const char* name;
  CameraView camera;
  glm::vec3 point;
  int side;    // -1 left of centre, 0 on it, +1 right
  int height;  // -1 above centre, 0 on it, +1 below
};

TEST(CameraView, PointsLandOnTheExpectedSideOfTheScreen) {
  const CameraView ahead{};  // at (0,10,-10) looking along +Z
  CameraView shop;           // the shop's view: from -X, looking towards +X and down
  shop.position = {-8, 10, 0};
  shop.rotation = euler(50, 90);
  const glm::vec3 shop_target = shop.position + shop.rotation * glm::vec3(0, 0, 10);
  const Case cases[] = {
      {"straight ahead", ahead, {0, 10, 0}, 0, 0},
      {"to the right (+X)", ahead, {2, 10, 0}, 1, 0},
      {"to the left (-X)", ahead, {-2, 10, 0}, -1, 0},
      {"above (+Y)", ahead, {0, 12, 0}, 0, -1},
      {"shop: the look-at point", shop, shop_target, 0, 0},
      {"shop: -Z is screen right", shop, shop_target + glm::vec3(0, 0, -2), 1, 0},
      {"shop: +Z is screen left", shop, shop_target + glm::vec3(0, 0, 2), -1, 0},
      {"shop: +X is up the screen", shop, shop_target + glm::vec3(2, 0, 0), 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto p = WorldToScreen(c.camera, kScreen, c.point);
    ASSERT_TRUE(p.has_value());
    const glm::vec2 d = *p - kScreen * 0.5f;
    EXPECT_EQ((d.x > 1) - (d.x < -1), c.side) << d.x;
    EXPECT_EQ((d.y > 1) - (d.y < -1), c.height) << d.y;
  }
}

TEST(CameraView, PointsBehindTheCameraAreNotOnScreen) {
  const CameraView camera{};
  EXPECT_FALSE(WorldToScreen(camera, kScreen, camera.position - glm::vec3(0, 0, 1)));
}

TEST(CameraView, FieldOfViewIsVertical) {
  // A point at the top edge of a 60 degree vertical field of view.
  CameraView camera;
  camera.position = {0, 0, 0};
  camera.vertical_fov_degrees = 60;
  const float up = std::tan(glm::radians(30.0f)) * 10.0f;
  const auto p = WorldToScreen(camera, kScreen, {0, up, 10});
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->y, 0.0f, 0.5f);
}

}  // namespace
}  // namespace sr::render
