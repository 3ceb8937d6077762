#include <gtest/gtest.h>

#include "render/touch_stick.h"

namespace sr::render {
namespace {

constexpr glm::vec2 kStart{300, 800};

TEST(TouchStick, DragGivesAxesWithYUpClampAndDeadZone) {
  struct Case {
    const char* name;
    glm::vec2 drag;  // from the press point, pixels (y down)
    glm::vec2 axes;
  } cases[] = {
      {"right half way", {50, 0}, {0.5f, 0}},
      {"finger up is +vertical", {0, -100}, {0, 1}},
      {"past the ring clamps", {0, 400}, {0, -1}},
      {"diagonal past the ring", {-300, -300}, {-0.70711f, 0.70711f}},
      {"inside the dead zone", {5, -5}, {0, 0}},
      {"just outside the dead zone", {11, 0}, {0.11f, 0}},
  };
  for (const Case& c : cases) {
    TouchStick stick({.radius = 100, .dead_zone = 0.1f});
    ASSERT_TRUE(stick.press(7, kStart));
    stick.drag(7, kStart + c.drag);
    EXPECT_NEAR(stick.axes().x, c.axes.x, 1e-4f) << c.name;
    EXPECT_NEAR(stick.axes().y, c.axes.y, 1e-4f) << c.name;
    const JoystickOverlay o = stick.overlay();
    EXPECT_TRUE(o.visible);
    EXPECT_LE(glm::length(o.knob - o.centre), 100.0f + 1e-3f) << c.name;
  }
}

TEST(TouchStick, OnlyTheFingerThatStartedItMovesOrReleasesIt) {
  TouchStick stick({.radius = 100});
  stick.press(1, kStart);
  stick.drag(1, kStart + glm::vec2(100, 0));
  EXPECT_FALSE(stick.press(2, {50, 50})) << "a second finger does not take over";
  stick.drag(2, {0, 0});
  stick.release(2);
  EXPECT_TRUE(stick.held());
  EXPECT_NEAR(stick.axes().x, 1.0f, 1e-4f);
  EXPECT_EQ(stick.overlay().centre, kStart) << "the ring stays where the first finger landed";
  stick.release(1);
  EXPECT_FALSE(stick.held());
  EXPECT_EQ(stick.axes(), glm::vec2(0));
  EXPECT_FALSE(stick.overlay().visible);
  // After release the stick floats to wherever the next finger lands.
  ASSERT_TRUE(stick.press(2, {10, 20}));
  EXPECT_EQ(stick.overlay().centre, glm::vec2(10, 20));
}

TEST(TouchStick, ButtonsTakePressesFirst) {
  TouchStick stick;
  stick.blocked_by = [](glm::vec2 p) { return p.y < 100; };  // a top bar
  EXPECT_FALSE(stick.press(0, {50, 50}));
  EXPECT_FALSE(stick.held());
  stick.drag(0, {400, 50});
  EXPECT_EQ(stick.axes(), glm::vec2(0));
  EXPECT_TRUE(stick.press(0, {50, 500}));
}

TEST(TouchStick, DisablingResetsAndRefuses) {
  TouchStick stick({.radius = 100});
  stick.press(0, kStart);
  stick.drag(0, kStart + glm::vec2(0, -100));
  stick.set_enabled(false);
  EXPECT_FALSE(stick.held());
  EXPECT_EQ(stick.axes(), glm::vec2(0));
  EXPECT_FALSE(stick.press(0, kStart));
  stick.set_enabled(true);
  EXPECT_TRUE(stick.press(0, kStart));
}

TEST(KeyboardStick, KeysCombineAndDiagonalsAreNotFaster) {
  struct Case {
    std::initializer_list<StickKey> held;
    glm::vec2 axes;
  } cases[] = {
      {{}, {0, 0}},
      {{StickKey::Up}, {0, 1}},
      {{StickKey::Left}, {-1, 0}},
      {{StickKey::Up, StickKey::Right}, {0.70711f, 0.70711f}},
      {{StickKey::Left, StickKey::Right}, {0, 0}},
      {{StickKey::Left, StickKey::Right, StickKey::Down}, {0, -1}},
  };
  for (const Case& c : cases) {
    KeyboardStick keys;
    for (StickKey k : c.held) keys.set(k, true);
    EXPECT_NEAR(keys.axes().x, c.axes.x, 1e-4f);
    EXPECT_NEAR(keys.axes().y, c.axes.y, 1e-4f);
  }
}

TEST(KeyboardStick, TheHeldStickWinsOverKeys) {
  TouchStick stick({.radius = 100});
  KeyboardStick keys;
  keys.set(StickKey::Up, true);
  EXPECT_EQ(combined_axes(stick, keys), glm::vec2(0, 1));
  stick.press(0, kStart);
  stick.drag(0, kStart + glm::vec2(100, 0));
  EXPECT_EQ(combined_axes(stick, keys), glm::vec2(1, 0));
  keys.set(StickKey::Up, false);
  stick.release(0);
  EXPECT_EQ(combined_axes(stick, keys), glm::vec2(0));
}

}  // namespace
}  // namespace sr::render
