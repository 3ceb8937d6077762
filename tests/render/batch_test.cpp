#include <gtest/gtest.h>

#include <array>
#include <vector>

#include <glm/geometric.hpp>

#include "render/batch.h"

namespace sr::render {
namespace {

constexpr glm::vec2 kScreen{780, 1688};

// A frame whose camera looks along +z from z = -40, seeing all the tests
// place around the origin (10 units to each side, 23 up and down at z = 0).
DrawList Seen() {
  DrawList frame;
  frame.camera.position = {0, 0, -40};
  return frame;
}

DrawList boxes(int count) {
  DrawList frame = Seen();
  frame.shapes.push_back({.kind = ShapeKind::Plane, .size = {10, 1, 10}});
  for (int i = 0; i < count; ++i) {
    frame.shapes.push_back({.kind = ShapeKind::Box,
                            .position = {0.3f * (i % 40) - 6.0f, 0.11f, 0.3f * (i / 40)},
                            .size = glm::vec3(0.22f),
                            .symbol = Symbol::Star,
                            .shadow = 1});
  }
  frame.world_labels.push_back({.text = "MAX"});
  frame.screen_labels.push_back({.text = "$10"});
  return frame;
}

TEST(Batch, DrawCallsDoNotGrowWithTheNumberOfThings) {
  FrameBatches few, many;
  BuildBatches(boxes(1), kScreen, DefaultFont(), few);
  BuildBatches(boxes(1000), kScreen, DefaultFont(), many);
  // Planes, boxes with a symbol, the world quads' shadows and glyphs, the screen glyphs.
  EXPECT_EQ(few.DrawCalls(), 5);
  EXPECT_EQ(many.DrawCalls(), few.DrawCalls());
  EXPECT_EQ(many.symbol_boxes.size(), 1000u);
  EXPECT_EQ(many.symbol_boxes[0].symbol, static_cast<float>(Symbol::Star));
}

// Boxes that print a symbol have their own array (and draw, and shader);
// every other shape stays with its kind, near to far in each.
TEST(Batch, BoxesWithASymbolAreDrawnApart) {
  DrawList frame = Seen();
  const struct {
    ShapeKind kind;
    Symbol symbol;
    float z;
  } shapes[] = {{ShapeKind::Box, Symbol::Star, 3},
                {ShapeKind::Box, Symbol::None, 2},
                {ShapeKind::Box, Symbol::Circle, 1},
                {ShapeKind::Sphere, Symbol::Star, 0},
                {ShapeKind::Box, Symbol::None, -1}};
  for (const auto& s : shapes)
    frame.shapes.push_back(
        {.kind = s.kind, .position = {0, 0, s.z}, .size = glm::vec3(0.2f), .symbol = s.symbol});
  FrameBatches b;
  BuildBatches(frame, kScreen, DefaultFont(), b);
  auto depths = [](const std::vector<ShapeInstance>& list) {
    std::vector<float> z;
    for (const ShapeInstance& s : list) z.push_back(s.position.z);
    return z;
  };
  EXPECT_EQ(depths(b.symbol_boxes), (std::vector<float>{1, 3}));
  EXPECT_EQ(depths(b.shapes[static_cast<int>(ShapeKind::Box)]), (std::vector<float>{-1, 2}));
  EXPECT_EQ(depths(b.shapes[static_cast<int>(ShapeKind::Sphere)]), (std::vector<float>{0}));
  EXPECT_EQ(b.DrawCalls(), 3);
}

// Opaque shapes go near to far by their farthest point, so that what stands
// in front is drawn first and the big things behind it (walls) last.
TEST(Batch, ShapesGoNearToFarByTheirFarthestPoint) {
  DrawList frame = Seen();
  const struct {
    float z, size, red;
  } boxes[] = {{5, 0.2f, 0.1f},  {-5, 0.2f, 0.2f}, {0, 30.0f, 0.3f},
               {1, 0.2f, 0.4f},  {1, 0.2f, 0.5f},  // as deep as the one before: after it
               {-38, 0.2f, 0.6f}};                 // just in front of the camera
  for (const auto& b : boxes)
    frame.shapes.push_back({.kind = ShapeKind::Box,
                            .position = {0, 0, b.z},
                            .size = glm::vec3(b.size),
                            .colour = {b.red, 0, 0, 1}});
  frame.shapes.push_back({.kind = ShapeKind::Sphere, .position = {0, 0, 9}, .size = glm::vec3(1)});
  FrameBatches b;
  BuildBatches(frame, kScreen, DefaultFont(), b);
  std::vector<float> reds;
  for (const ShapeInstance& s : b.shapes[static_cast<int>(ShapeKind::Box)]) reds.push_back(s.colour.x);
  EXPECT_EQ(reds, (std::vector<float>{0.6f, 0.2f, 0.4f, 0.5f, 0.1f, 0.3f}));
  EXPECT_EQ(b.shapes[static_cast<int>(ShapeKind::Sphere)].size(), 1u) << "each kind keeps its own";
}

// What the camera cannot see is left out: shapes, their shadows and world
// labels wholly outside its view, while a shape that
// reaches into it from outside is kept.
TEST(Batch, WhatTheCameraCannotSeeIsLeftOut) {
  struct Case {
    const char* what;
    glm::vec3 position, size;
    bool seen;
    bool label_seen;  // a label of one glyph over its centre
  } cases[] = {
      {"ahead", {0, 0.5f, 0}, glm::vec3(1), true, true},
      {"behind the camera", {0, 0.5f, -45}, glm::vec3(1), false, false},
      {"off to the side", {30, 0.5f, 0}, glm::vec3(1), false, false},
      {"a long wall reaching in from the side", {14, 0.5f, 0}, {10, 1, 1}, true, false},
      {"just behind, reaching past the near end", {0, 0.5f, -42}, glm::vec3(6), true, false},
      {"beyond the far end", {0, 0.5f, 100}, glm::vec3(1), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawList frame = Seen();
    frame.shapes.push_back({.position = c.position, .size = c.size, .shadow = 1});
    frame.world_labels.push_back({.text = "A", .position = c.position + glm::vec3(0, 1, 0)});
    FrameBatches b;
    BuildBatches(frame, kScreen, DefaultFont(), b);
    EXPECT_EQ(b.shapes[static_cast<int>(ShapeKind::Box)].size(), c.seen ? 1u : 0u);
    int shadows = 0, glyphs = 0;
    for (const QuadInstance& q : b.world_quads)
      (q.params.x == static_cast<float>(QuadMode::Shadow) ? shadows : glyphs)++;
    EXPECT_EQ(shadows, c.seen ? 1 : 0) << "its shadow, as big as it";
    EXPECT_EQ(glyphs, c.label_seen ? 1 : 0);
  }
}

// Each run of quads of one kind (and fill) is one draw with that kind's
// program; runs keep the quads' order, so what is drawn over what is unchanged.
TEST(Batch, QuadsAreDrawnInRunsOfOneKindInOrder) {
  DrawList frame = Seen();
  frame.shapes.push_back({.position = {0, 0.5f, 0}, .shadow = 1});
  frame.shapes.push_back({.position = {2, 0.5f, 0}, .shadow = 1});
  frame.world_images.push_back({.fill_method = Fill::Horizontal, .fill = 0.5f});
  frame.world_images.push_back({.fill_method = Fill::Radial, .fill = 0.25f});
  frame.world_images.push_back({.fill_method = Fill::Vertical, .fill = 1.0f});  // cuts nothing
  frame.world_images.push_back({});
  frame.world_labels.push_back({.text = "AB"});
  frame.screen_images.push_back({.layer = 0});
  frame.screen_labels.push_back({.text = "C", .layer = 0});
  frame.screen_images.push_back({.layer = 1});
  frame.joystick.visible = true;
  FrameBatches b;
  BuildBatches(frame, kScreen, DefaultFont(), b);
  auto runs = [](const std::vector<QuadRun>& list) {
    std::vector<std::array<int, 3>> out;
    for (const QuadRun& r : list) out.push_back({r.program, r.first, r.count});
    return out;
  };
  constexpr int rect = 2 * static_cast<int>(QuadMode::Rect), glyph = 2 * static_cast<int>(QuadMode::Glyph);
  constexpr int shadow = 2 * static_cast<int>(QuadMode::Shadow), ring = 2 * static_cast<int>(QuadMode::Ring);
  EXPECT_EQ(runs(b.world_runs),
            (std::vector<std::array<int, 3>>{{shadow, 0, 2}, {rect + 1, 2, 2}, {rect, 4, 2}, {glyph, 6, 2}}));
  // Layer 0's image and label, layer 1's image, the stick's ring, base and knob.
  EXPECT_EQ(runs(b.screen_runs), (std::vector<std::array<int, 3>>{
                                     {rect, 0, 1}, {glyph, 1, 1}, {rect, 2, 1}, {ring, 3, 1}, {rect, 4, 2}}));
  EXPECT_EQ(b.DrawCalls(), 1 + 4 + 5);
}

TEST(Batch, ShadowsFadeWithHeightAndStayOnTheGround) {
  struct Case {
    float bottom;  // height of the caster's underside above the ground
    bool shadow;
  } cases[] = {{0.0f, true}, {1.0f, true}, {2.6f, false}};
  float previous_alpha = 2.0f;
  for (const Case& c : cases) {
    DrawList frame = Seen();
    frame.ground_height = 0.5f;
    frame.shapes.push_back({.position = {1, 0.5f + c.bottom + 0.5f, 2}, .shadow = 1});
    frame.shapes.push_back({.position = {5, 1.2f, 5}, .shadow = 0});  // off the ground: casts none
    FrameBatches b;
    BuildBatches(frame, kScreen, DefaultFont(), b);
    ASSERT_EQ(b.world_quads.size(), c.shadow ? 1u : 0u) << c.bottom;
    if (!c.shadow) continue;
    const QuadInstance& q = b.world_quads[0];
    EXPECT_EQ(q.params.x, static_cast<float>(QuadMode::Shadow));
    EXPECT_NEAR(q.centre.y, 0.5f, 0.01f);
    EXPECT_NEAR(q.centre.x, 1.0f, 1e-6f);
    EXPECT_LT(q.colour.w, previous_alpha);
    EXPECT_EQ(q.params.w, c.bottom == 0.0f ? 1.0f : 0.0f) << "a dark core only where it meets the ground";
    previous_alpha = q.colour.w;
  }
}

// Small shapes that stand on the ground cast a contact shadow of their
// footprint, turned with them; planes, big shapes (a wall, the floor) and
// shapes off the ground cast none.
TEST(Batch, SmallShapesOnTheGroundCastAContactShadowOfTheirFootprint) {
  const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  struct Case {
    const char* what;
    WorldShape shape;
    bool shadow;
  } cases[] = {
      {"box on the ground", {.position = {0, 0.11f, 0}, .size = glm::vec3(0.22f)}, true},
      {"turned board", {.position = {0, 0.02f, 0}, .rotation = turned, .size = {1.2f, 0.04f, 0.4f}}, true},
      {"lifted box", {.position = {0, 0.2f, 0}, .size = glm::vec3(0.22f)}, false},
      {"plane", {.kind = ShapeKind::Plane, .position = {0, 0.0f, 0}, .size = {1, 0, 1}}, false},
      {"wall", {.position = {0, 0.5f, 0}, .size = {0.2f, 1, 6}}, false},
      {"floor", {.position = {0, -0.05f, 0}, .size = {14, 0.1f, 11}}, false},
      {"post", {.position = {0, 0.5f, 0}, .size = {0.05f, 1, 0.05f}}, false},
  };
  for (const Case& c : cases) {
    DrawList frame = Seen();
    frame.shapes.push_back(c.shape);
    FrameBatches b;
    BuildBatches(frame, kScreen, DefaultFont(), b);
    ASSERT_EQ(b.world_quads.size(), c.shadow ? 1u : 0u) << c.what;
    if (!c.shadow) continue;
    const QuadInstance& q = b.world_quads[0];
    EXPECT_EQ(q.params.x, static_cast<float>(QuadMode::Shadow)) << c.what;
    EXPECT_EQ(q.params.w, 1.0f) << c.what;
    EXPECT_NEAR(q.centre.y, 0.0f, 0.01f) << c.what;
    // Its half axes: the footprint's, a little larger, along the shape's own x and z.
    const glm::vec3 x = glm::normalize(c.shape.rotation * glm::vec3(1, 0, 0));
    EXPECT_NEAR(glm::dot(q.u, x), glm::length(q.u), 1e-4f) << c.what;
    EXPECT_GT(glm::length(q.u), 0.5f * c.shape.size.x) << c.what;
    EXPECT_GT(glm::length(q.v), 0.5f * c.shape.size.z) << c.what;
    EXPECT_LT(glm::length(q.u), 0.75f * c.shape.size.x + 0.05f) << c.what;
  }
}

TEST(Batch, ScreenItemsAreDrawnByLayerImagesFirst) {
  DrawList frame;
  frame.screen_labels.push_back({.text = "A", .layer = 0});
  frame.screen_images.push_back({.colour = {1, 0, 0, 1}, .layer = 1});
  frame.screen_images.push_back({.colour = {0, 1, 0, 1}, .layer = 0});
  frame.screen_images.push_back({.colour = {0.5f, 0, 0, 1}, .layer = -1});
  frame.screen_images.push_back({.colour = {0.25f, 0, 0, 1}, .layer = 0});
  frame.joystick = {.visible = true, .centre = {100, 100}, .knob = {130, 100}, .radius = 50};
  FrameBatches b;
  BuildBatches(frame, kScreen, DefaultFont(), b);
  std::vector<std::pair<float, float>> order;  // mode, red
  for (const QuadInstance& q : b.screen_quads) order.emplace_back(q.params.x, q.colour.x);
  const float rect = 0, glyph = 1, ring = 3;
  const std::vector<std::pair<float, float>> expected = {
      {rect, 0.5f},                             // layer -1
      {rect, 0},    {rect, 0.25f}, {glyph, 1},  // layer 0: the images as they came, then the label
      {rect, 1},                                // layer 1
      {ring, 1},    {rect, 0.1f},  {rect, 1}};  // the stick on top: ring, base, knob
  EXPECT_EQ(order, expected);
  EXPECT_EQ(b.screen_quads.back().centre, glm::vec3(130, 100, 0)) << "knob at the finger";
}

TEST(Batch, ScreenLabelsHangFromTheirAnchor) {
  DrawList frame;
  frame.screen_labels.push_back({.text = "W", .anchor = ScreenAnchor::TopLeft, .size = 100});
  frame.screen_labels.push_back({.text = "W", .anchor = ScreenAnchor::BottomRight, .size = 100});
  FrameBatches b;
  BuildBatches(frame, {1080, 1920}, DefaultFont(), b);
  ASSERT_EQ(b.screen_quads.size(), 2u);
  const QuadInstance& top_left = b.screen_quads[0];
  const QuadInstance& bottom_right = b.screen_quads[1];
  // Glyph boxes include the distance-field margin (and the side bearing).
  const float margin = DefaultFont().spread / DefaultFont().pixel_height * 100 + 4;
  EXPECT_NEAR(top_left.centre.x - std::abs(top_left.u.x), 0.0f, margin);
  EXPECT_GT(top_left.centre.y, 0.0f);
  EXPECT_LT(top_left.centre.y, 100.0f);
  EXPECT_NEAR(bottom_right.centre.x + std::abs(bottom_right.u.x), 1080.0f, margin);
  EXPECT_GT(bottom_right.centre.y, 1820.0f);
  EXPECT_LT(bottom_right.centre.y, 1920.0f);
}

}  // namespace
}  // namespace sr::render

namespace sr::render {
namespace {

// The tutorial's guide line: flat on the floor, in pieces that move along.
TEST(Batch, PatternedFloorLinesLieFlatInWholePiecesThatMoveAlong) {
  struct Case {
    const char* name;
    LinePattern pattern;
    bool flat;
    float offset;
    size_t quads;  // 4 units long, period 1
  } cases[] = {
      {"solid, facing the camera", LinePattern::Solid, false, 0.0f, 1},
      {"solid, on the floor", LinePattern::Solid, true, 0.0f, 1},
      {"dashes", LinePattern::Dashes, true, 0.0f, 4},
      {"dashes moved on: the cut ones are left out", LinePattern::Dashes, true, 0.6f, 3},
      {"chevrons, two arms each", LinePattern::Chevrons, true, 0.0f, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawList frame;
    frame.camera.position = {-5, 10, -40};
    frame.lines.push_back({.from = {0, 0, 0},
                           .to = {4, 0, 0},
                           .width = 0.3f,
                           .flat = c.flat,
                           .pattern = c.pattern,
                           .period = 1.0f,
                           .offset = c.offset});
    FrameBatches b;
    BuildBatches(frame, kScreen, DefaultFont(), b);
    ASSERT_EQ(b.world_quads.size(), c.quads);
    float first_x = 1e9f;
    for (const QuadInstance& q : b.world_quads) {
      first_x = std::min(first_x, q.centre.x - std::abs(q.u.x) - std::abs(q.v.x));
      EXPECT_GE(first_x, -1e-4f) << "nothing before the start";
      EXPECT_LE(q.centre.x + std::abs(q.u.x) + std::abs(q.v.x), 4.0f + 1e-4f) << "nothing past the end";
      if (!c.flat) continue;
      EXPECT_NEAR(q.u.y, 0.0f, 1e-6f) << "flat on the floor";
      EXPECT_NEAR(q.v.y, 0.0f, 1e-6f);
      EXPECT_GT(q.centre.y, 0.0f) << "just above it";
      EXPECT_LT(q.centre.y, 0.05f);
    }
    if (c.pattern == LinePattern::Dashes) {
      EXPECT_NEAR(first_x, c.offset, 1e-3f) << "the pieces move along";
    }
  }
}

}  // namespace
}  // namespace sr::render

namespace sr::render {
namespace {

// A glyph's outline is set in the atlas's distance units, so its width in
// line heights must not move with the field that is baked: 0.16 units on
// the field of 40 texels a line falling over 6, the same width on others.
TEST(Batch, GlyphOutlinesKeepTheirWidthWhateverFieldIsBaked) {
  struct Case {
    float pixel_height, spread, outline_alpha, units;
  } cases[] = {
      {40, 6, 0.6f, 0.16f},               // the width the labels were drawn with
      {28, 4.2f, 0.6f, 0.16f},            // the same share of the line
      {20, 5, 1, 0.16f * 0.15f / 0.25f},  // a fall of 0.25 lines, not 0.15: fewer units
      {40, 6, 0, 0},                      // no outline
  };
  for (const Case& c : cases) {
    FontAtlas font = DefaultFont();
    font.pixel_height = c.pixel_height;
    font.spread = c.spread;
    DrawList frame;
    frame.screen_labels.push_back({.text = "A", .outline = {0, 0, 0, c.outline_alpha}});
    FrameBatches b;
    BuildBatches(frame, kScreen, font, b);
    ASSERT_EQ(b.screen_quads.size(), 1u) << c.pixel_height;
    EXPECT_NEAR(b.screen_quads[0].params.w, c.units, 1e-5f) << c.pixel_height << " " << c.spread;
  }
}

}  // namespace
}  // namespace sr::render
