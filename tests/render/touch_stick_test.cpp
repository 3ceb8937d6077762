/*
 * Drives the on-screen stick with pointer presses, drags and releases in pixels, then reads back
 * its axes and the overlay's ring and knob. Pixel y grows downwards while the vertical axis grows
 * upwards, so expected signs flip. A press sets the ring centre, and later drags by the same
 * pointer are measured from it, until a drag past the rim pulls the ring along. The keyboard tests
 * turn held keys into the same kind of axis pair, and CombinedAxes chooses between the two
 * sources.
 */
#include <gtest/gtest.h>

#include "render/touch_stick.h"

namespace sr::render {
namespace {

constexpr glm::vec2 kStart{300, 800};

// Axes are the drag divided by the radius, cut to length 1. (5, -5) is about 7 px, or 0.07, and
// falls under the 0.1 dead zone. 11 px gives 0.11, so values beyond the zone are not stretched to
// start again from zero.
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
    // A fresh stick for each case, because a drag past the rim moves the ring and would shift the
    // origin of the next case.
    TouchStick stick({.radius = 100, .dead_zone = 0.1f});
    ASSERT_TRUE(stick.Press(7, kStart));
    stick.Drag(7, kStart + c.drag);
    EXPECT_NEAR(stick.Axes().x, c.axes.x, 1e-4f) << c.name;
    EXPECT_NEAR(stick.Axes().y, c.axes.y, 1e-4f) << c.name;
    const JoystickOverlay o = stick.Overlay();
    EXPECT_TRUE(o.visible);
    // Holds even for the 400 px drag, because the ring moves after the knob. The small margin
    // absorbs float rounding.
    EXPECT_LE(glm::length(o.knob - o.centre), 100.0f + 1e-3f) << c.name;
  }
}

TEST(TouchStick, OnlyTheFingerThatStartedItMovesOrReleasesIt) {
  TouchStick stick({.radius = 100});
  stick.Press(1, kStart);
  stick.Drag(1, kStart + glm::vec2(100, 0));
  EXPECT_FALSE(stick.Press(2, {50, 50})) << "a second finger does not take over";
  // Pointer 2 was refused, so neither its drag nor its release may touch the state that pointer 1
  // owns.
  stick.Drag(2, {0, 0});
  stick.Release(2);
  EXPECT_TRUE(stick.Held());
  EXPECT_NEAR(stick.Axes().x, 1.0f, 1e-4f);
  EXPECT_EQ(stick.Overlay().centre, kStart) << "the ring stays where the first finger landed";
  stick.Release(1);
  EXPECT_FALSE(stick.Held());
  EXPECT_EQ(stick.Axes(), glm::vec2(0));
  EXPECT_FALSE(stick.Overlay().visible);
  // After release the stick floats to wherever the next finger lands.
  ASSERT_TRUE(stick.Press(2, {10, 20}));
  EXPECT_EQ(stick.Overlay().centre, glm::vec2(10, 20));
}

TEST(TouchStick, PastTheRimTheRingFollowsTheFinger) {
  TouchStick stick({.radius = 100, .dead_zone = 0.1f});
  ASSERT_TRUE(stick.Press(0, kStart));
  stick.Drag(0, kStart + glm::vec2(250, 0));
  JoystickOverlay o = stick.Overlay();
  EXPECT_EQ(o.knob, kStart + glm::vec2(250, 0)) << "the knob stays under the finger";
  // The finger is 250 px out and the radius is 100, so the ring moves by the excess, 150.
  EXPECT_EQ(o.centre, kStart + glm::vec2(150, 0)) << "the ring is pulled along, the finger on its rim";
  EXPECT_NEAR(stick.Axes().x, 1.0f, 1e-4f);
  // Turning back answers at once: from the pulled ring, not from where the press was.
  stick.Drag(0, kStart + glm::vec2(100, 0));
  // The finger is at +100 and the ring at +150, so the offset is -50 px, or -0.5 of the radius.
  EXPECT_NEAR(stick.Axes().x, -0.5f, 1e-4f);
  EXPECT_EQ(stick.Overlay().centre, kStart + glm::vec2(150, 0)) << "inside the ring it stays put";
  // Within the ring it never moves, whatever the path.
  stick.Drag(0, kStart + glm::vec2(150, -99));
  EXPECT_EQ(stick.Overlay().centre, kStart + glm::vec2(150, 0));
  EXPECT_NEAR(stick.Axes().y, 0.99f, 1e-4f);
}

TEST(TouchStick, RescaleKeepsTheFingerOnTheSamePlaceOfTheScreen) {
  TouchStick stick({.radius = 100});
  ASSERT_TRUE(stick.Press(0, kStart));
  stick.Drag(0, kStart + glm::vec2(50, 0));
  stick.Rescale(0.5f);  // the same screen at half the pixels
  // The ring is now at (150, 400) and the finger at (175, 400): 25 px over a radius of 50 is still
  // 0.5. With the old radius the same finger would read 0.25.
  stick.SetRadius(50);
  EXPECT_EQ(stick.Overlay().centre, kStart * 0.5f);
  stick.Drag(0, (kStart + glm::vec2(50, 0)) * 0.5f);
  EXPECT_NEAR(stick.Axes().x, 0.5f, 1e-4f) << "the same finger, the same tilt";
  EXPECT_TRUE(stick.Held());
}

TEST(TouchStick, ButtonsTakePressesFirst) {
  TouchStick stick;
  stick.blocked_by = [](glm::vec2 p) { return p.y < 100; };  // a top bar
  EXPECT_FALSE(stick.Press(0, {50, 50}));
  EXPECT_FALSE(stick.Held());
  // A refused press leaves no owner, so dragging that pointer out of the blocked strip does not
  // start the stick.
  stick.Drag(0, {400, 50});
  EXPECT_EQ(stick.Axes(), glm::vec2(0));
  EXPECT_TRUE(stick.Press(0, {50, 500}));
}

TEST(TouchStick, DisablingResetsAndRefuses) {
  TouchStick stick({.radius = 100});
  stick.Press(0, kStart);
  stick.Drag(0, kStart + glm::vec2(0, -100));
  stick.SetEnabled(false);
  EXPECT_FALSE(stick.Held());
  EXPECT_EQ(stick.Axes(), glm::vec2(0));
  EXPECT_FALSE(stick.Press(0, kStart));
  stick.SetEnabled(true);
  EXPECT_TRUE(stick.Press(0, kStart));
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
    for (StickKey k : c.held) keys.Set(k, true);
    EXPECT_NEAR(keys.Axes().x, c.axes.x, 1e-4f);
    EXPECT_NEAR(keys.Axes().y, c.axes.y, 1e-4f);
  }
}

TEST(KeyboardStick, TheHeldStickWinsOverKeys) {
  TouchStick stick({.radius = 100});
  KeyboardStick keys;
  keys.Set(StickKey::Up, true);
  EXPECT_EQ(CombinedAxes(stick, keys), glm::vec2(0, 1));
  stick.Press(0, kStart);
  stick.Drag(0, kStart + glm::vec2(100, 0));
  // The sources are not added: with Up still held, a sum would have a vertical part too.
  EXPECT_EQ(CombinedAxes(stick, keys), glm::vec2(1, 0));
  keys.Set(StickKey::Up, false);
  stick.Release(0);
  EXPECT_EQ(CombinedAxes(stick, keys), glm::vec2(0));
}

}  // namespace
}  // namespace sr::render
