/*
 * Composes a small shop scene by hand as a DrawList and lets a player walk around in it. The
 * constructor fills the unchanging part once. After that, update() turns stick axes into position,
 * heading and walk phase, and frame() cuts the list back to the unchanging part and appends the
 * player, the carried stack, a label and a line from that state. One DrawList is reused
 * throughout, so the reference frame() returns shows new contents after the next call.
 */
#include "render/demo.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sr::render {
namespace {

// A positive angle turns +Z towards +X, so yaw(90) faces +X and yaw(-90) faces -X.
glm::quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }
// A positive angle tips +Z downwards.
glm::quat pitch(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0)); }

// Edge length of the goods, and also the height step of the carried stack.
constexpr float kBox = 0.22f;
constexpr float kSpeed = 3.5f;
// Lies flat on the floor, readable from the camera (which looks towards +X).
const glm::quat kFlatOnFloor = yaw(90.0f) * pitch(90.0f);

Shape box(glm::vec3 at, glm::vec3 size, Colour colour, float shadow = 0.0f) {
  return {.kind = ShapeKind::Box, .position = at, .size = size, .colour = colour, .shadow = shadow};
}

// `style` indexes kBoxStyles unchecked, so callers must pass a valid one. The default rotation is
// the identity, as glm takes w first.
Shape goods(glm::vec3 at, int style, float shadow = 0.0f, glm::quat r = {1, 0, 0, 0}) {
  return {.kind = ShapeKind::Box, .position = at, .rotation = r, .size = glm::vec3(kBox),
          .colour = kBoxStyles[style].colour, .symbol = kBoxStyles[style].symbol,
          .shadow = shadow};
}

// `at` is the floor point under the rack's middle; the part heights count up from it.
void add_rack(std::vector<Shape>& shapes, glm::vec3 at, int style) {
  const Colour frame = rgb(0x4a5b7a);
  const Colour shelf = rgb(0xd9a066);
  // Shelves run along Z, open towards -X where the player (and camera) is.
  const float w = 1.3f, d = 0.5f, h = 1.1f;
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f})
      shapes.push_back(box(at + glm::vec3(sx * (d * 0.5f - 0.03f), h * 0.5f, sz * (w * 0.5f - 0.03f)),
                           {0.06f, h, 0.06f}, frame));
  shapes.push_back(box(at + glm::vec3(d * 0.5f - 0.03f, h * 0.5f, 0), {0.03f, h, w}, frame));
  for (int level = 0; level < 3; ++level) {
    // Shelf centres come out at 0.12, 0.54 and 0.96. Half a shelf (0.025) plus half a box (0.11)
    // then rests the goods on top, at 0.255 on the lowest.
    const float y = 0.12f + 0.42f * static_cast<float>(level);
    shapes.push_back(box(at + glm::vec3(0, y, 0), {d, 0.05f, w}, shelf));
    // 4, 3, then 2 boxes, each row starting at z -0.45, so the upper shelves run empty at the +Z
    // end.
    const int count = 4 - level;
    for (int i = 0; i < count; ++i) {
      shapes.push_back(goods(at + glm::vec3(0, y + 0.025f + kBox * 0.5f, -0.45f + 0.3f * static_cast<float>(i)),
                             style));
    }
  }
  // This thin base slab carries the shadow for the whole rack; the other parts leave theirs at 0.
  shapes.push_back(box(at + glm::vec3(0, 0.005f, 0), {d + 0.1f, 0.01f, w + 0.1f}, rgb(0xc9ced8), 0.7f));
}

// `at` is the point between the feet. Offsets with a sideways or forward part are turned by the
// heading, with local +Z as the front, so cap and eyes follow the facing. `bob` lifts all parts
// together.
void add_person(std::vector<Shape>& shapes, glm::vec3 at, float heading, Colour body,
                Colour cap, float bob) {
  const glm::quat r = yaw(heading);
  const glm::vec3 up{0, bob, 0};
  shapes.push_back({.kind = ShapeKind::Capsule, .position = at + up + glm::vec3(0, 0.42f, 0),
                    .rotation = r, .size = {0.46f, 0.72f, 0.40f}, .colour = body, .shadow = 1.0f});
  shapes.push_back({.kind = ShapeKind::Sphere, .position = at + up + glm::vec3(0, 0.93f, 0),
                    .rotation = r, .size = glm::vec3(0.36f), .colour = rgb(0xffd7b0)});
  shapes.push_back({.kind = ShapeKind::Cylinder,
                    .position = at + up + glm::vec3(0, 1.08f, 0) + r * glm::vec3(0, 0, 0.02f),
                    .rotation = r, .size = {0.38f, 0.08f, 0.38f}, .colour = cap});
  shapes.push_back({.kind = ShapeKind::Box,
                    .position = at + up + glm::vec3(0, 1.07f, 0) + r * glm::vec3(0, 0, 0.2f),
                    .rotation = r, .size = {0.3f, 0.04f, 0.16f}, .colour = cap});
  for (float side : {-1.0f, 1.0f}) {
    shapes.push_back({.kind = ShapeKind::Sphere,
                      .position = at + up + glm::vec3(0, 0.96f, 0) + r * glm::vec3(side * 0.07f, 0, 0.16f),
                      .rotation = r, .size = glm::vec3(0.06f), .colour = rgb(0x1d2433)});
  }
}

}  // namespace

Demo::Demo() { build_static(); }

// Appends throughout, so it must run just once per Demo. frame() keeps exactly the first two world
// labels, so a label added here means changing that count too.
void Demo::build_static() {
  DrawList& f = frame_;
  f.background = rgb(0x8ccf7e);
  f.camera.vertical_fov_degrees = 50.0f;
  std::vector<Shape>& s = f.shapes;
  // Grass all round, the shop floor, low walls.
  s.push_back({.kind = ShapeKind::Plane, .position = {4, -0.02f, 0}, .size = {60, 1, 60},
               .colour = rgb(0x8ccf7e)});
  // The slab's top lies at y 0, the ground level for everything else, just above the grass at
  // -0.02.
  s.push_back(box({4.5f, -0.1f, -0.5f}, {13, 0.2f, 10}, rgb(0xe4e8ee)));
  const Colour wall = rgb(0xf7d9a8);
  s.push_back(box({-2.0f, 0.2f, -0.5f}, {0.2f, 0.4f, 10}, wall));
  s.push_back(box({11.0f, 0.2f, -0.5f}, {0.2f, 0.4f, 10}, wall));
  s.push_back(box({4.5f, 0.2f, -5.5f}, {13.2f, 0.4f, 0.2f}, wall));
  // This wall ends at x 3 and the next starts at 6, leaving an opening on the +Z side.
  s.push_back(box({0.5f, 0.2f, 4.5f}, {5, 0.4f, 0.2f}, wall));
  s.push_back(box({8.5f, 0.2f, 4.5f}, {5, 0.4f, 0.2f}, wall));
  // Floor markings: the warehouse pick-up area.
  f.world_images.push_back({.position = {1.5f, 0.005f, 2.2f}, .rotation = kFlatOnFloor,
                            .size = {2.0f, 2.0f}, .colour = rgb(0x5aa9e6, 0.35f),
                            .corner_radius = 0.2f});
  // Racks.
  add_rack(s, {3, 0, -0.3f}, 0);
  add_rack(s, {5, 0, -0.3f}, 1);
  add_rack(s, {3, 0, -2.3f}, 2);
  add_rack(s, {5, 0, -2.3f}, 3);
  // A pile of delivered boxes in the pick-up area.
  for (int i = 0; i < 12; ++i) {
    const float x = 1.0f + 0.3f * static_cast<float>(i % 4);
    const float z = 1.8f + 0.32f * static_cast<float>(i / 4);
    // Style and tilt come from the index, so the pile looks untidy yet is the same on each run.
    // Box 7 gets style 1 and 259 % 30 - 15 = 4 degrees.
    s.push_back(goods({x, kBox * 0.5f, z}, i % 6, 1.0f, yaw(static_cast<float>((i * 37) % 30) - 15.0f)));
  }
  // The desk, a customer waiting with an order badge.
  s.push_back(box({7.6f, 0.4f, -4.0f}, {0.6f, 0.8f, 1.4f}, rgb(0x7c5cbf), 0.8f));
  s.push_back(box({7.6f, 0.82f, -4.0f}, {0.7f, 0.05f, 1.5f}, rgb(0xf2f2f2)));
  add_person(s, {8.4f, 0, -4.0f}, -90.0f, rgb(0xff6f91), rgb(0x2f7bf5), 0.0f);
  f.world_labels.push_back({.text = "0/3", .position = {8.4f, 1.55f, -4.0f}, .size = 0.42f,
                            .colour = rgb(0xffffff), .outline = rgb(0x1d2433, 0.85f)});
  // Cash on the counter.
  for (int i = 0; i < 5; ++i) {
    // The step equals the thickness, so the notes touch; just the bottom one has a shadow.
    s.push_back(box({7.2f, 0.03f + 0.04f * static_cast<float>(i), -2.9f}, {0.3f, 0.04f, 0.16f},
                    rgb(0x4cc36a), i == 0 ? 0.6f : 0.0f));
  }
  // A rack buy pad with its price, filling while stood on.
  f.world_images.push_back({.position = {5, 0.006f, 1.5f}, .rotation = kFlatOnFloor,
                            .size = {1.1f, 1.1f}, .colour = rgb(0xffffff, 0.9f),
                            .corner_radius = 0.18f});
  // Lies slightly above the pad at 0.006 and below the price at 0.02, so the three flat layers
  // don't share a depth. A corner radius of half the size makes it a disc.
  f.world_images.push_back({.position = {5, 0.01f, 1.5f}, .rotation = kFlatOnFloor,
                            .size = {0.9f, 0.9f}, .colour = rgb(0x2fc45a, 0.9f),
                            .fill_method = Fill::Radial, .fill = 0.6f, .corner_radius = 0.45f});
  f.world_labels.push_back({.text = "$50", .position = {5, 0.02f, 1.5f}, .size = 0.34f,
                            .colour = rgb(0x1d2433), .outline = rgb(0xffffff, 0.0f),
                            .face_camera = false, .rotation = kFlatOnFloor});
  // Top bar: money.
  f.screen_images.push_back({.anchor = Anchor::Top, .offset = {0, -70}, .size = {420, 130},
                             .colour = rgb(0x1d2433, 0.55f), .corner_radius = 65});
  f.screen_images.push_back({.anchor = Anchor::Top, .offset = {-140, -85}, .size = {100, 100},
                             .colour = rgb(0xffc72c), .corner_radius = 50, .layer = 1});
  f.screen_labels.push_back({.text = "$", .anchor = Anchor::Top, .offset = {-140, -92},
                             .size = 80, .colour = rgb(0x9a6a00), .layer = 1});
  f.screen_labels.push_back({.text = "1.5K", .anchor = Anchor::Top, .offset = {30, -82},
                             .size = 100, .colour = rgb(0xffffff), .outline = rgb(0x1d2433, 0.6f),
                             .layer = 1});
  // A button (the upgrades) and a hint.
  f.screen_images.push_back({.anchor = Anchor::BottomRight, .offset = {-50, 60}, .size = {300, 130},
                             .colour = rgb(0x2fc45a), .corner_radius = 30});
  f.screen_labels.push_back({.text = "UPGRADE", .anchor = Anchor::BottomRight, .offset = {-76, 94},
                             .size = 58, .colour = rgb(0xffffff), .outline = rgb(0x1a7a35, 0.8f)});
  f.screen_labels.push_back({.text = "Pick up boxes", .anchor = Anchor::Bottom, .offset = {0, 330},
                             .size = 72, .colour = rgb(0xffffff), .outline = rgb(0x1d2433, 0.8f)});
  // Must come after the last static shape: frame() drops whatever lies beyond this count.
  static_shapes_ = s.size();
}

void Demo::update(float seconds, glm::vec2 axes) {
  time_ += seconds;
  const glm::vec3 move{axes.y, 0.0f, -axes.x};  // stick up: +X, right: -Z
  const float amount = glm::length(move);
  // Below this the heading is kept, because atan2 of a centred stick would turn the player to 0
  // degrees.
  if (amount > 0.01f) {
    player_ += move * (kSpeed * seconds);
    // Both clamps stop the player 0.4 short of the walls' centre lines, so the opening can't be
    // walked through either. Racks and desk don't block.
    player_.x = std::clamp(player_.x, -1.6f, 10.6f);
    player_.z = std::clamp(player_.z, -5.1f, 4.1f);
    // With x first, the angle matches yaw(): 0 for +Z, 90 for +X.
    const float target = glm::degrees(std::atan2(move.x, move.z));
    // Takes the shorter way round: from 170 to -170 the difference of -340 becomes 20. It also
    // copes with a heading that has grown past 360.
    float delta = std::remainder(target - heading_, 360.0f);
    // Closes a share of the gap per call, 0.2 at 60 frames a second. The cap at 1 prevents
    // overshooting on frames longer than 1/12 s.
    heading_ += delta * std::min(1.0f, seconds * 12.0f);
    walk_ += seconds * 10.0f * amount;
  }
}

const DrawList& Demo::frame(const JoystickOverlay& joystick) {
  DrawList& f = frame_;
  // Drops last frame's player and stack; without this the list would grow with each call.
  f.shapes.resize(static_shapes_);
  f.lines.clear();
  // The absolute value gives two hops per sine period, between 0 and 0.05. When the player stops,
  // the phase and so the height freeze.
  const float bob = std::abs(std::sin(walk_)) * 0.05f;
  add_person(f.shapes, player_, heading_, rgb(0x3a86ff), rgb(0xff5a5f), bob);
  // The stack carried in front of the chest.
  const glm::quat r = yaw(heading_);
  for (int i = 0; i < 5; ++i) {
    // Shares the body's bob and heading, so the stack moves with the player. Box centres rise from
    // 0.45 to 1.33 above the player's position.
    const glm::vec3 at = player_ + glm::vec3(0, 0.45f + bob + kBox * static_cast<float>(i), 0) +
                         r * glm::vec3(0, 0, 0.36f);
    f.shapes.push_back(goods(at, (i * 2 + 1) % 6, 0.6f, r));
  }
  // Keeps the customer's badge and the pad's price, which build_static() pushed first.
  f.world_labels.resize(2);
  f.world_labels.push_back({.text = "MAX", .position = player_ + glm::vec3(0, 1.95f + bob, 0),
                            .size = 0.36f, .colour = rgb(0xff5a5f), .outline = rgb(0xffffff, 0.95f)});
  // The hint line to the pick-up area.
  f.lines.push_back({.from = player_ + glm::vec3(0, 0.03f, 0), .to = {1.5f, 0.03f, 2.2f},
                     .width = 0.08f, .colour = rgb(0xffc72c, 0.9f)});
  // The camera follows from the -X side, looking towards +X and down.
  f.camera.rotation = yaw(90.0f) * pitch(52.0f);
  const glm::vec3 forward = f.camera.rotation * glm::vec3(0, 0, 1);
  // Backs off 13 units along the view direction from a point 0.6 ahead of the player in +X, which
  // therefore sits at the screen centre.
  f.camera.position = player_ + glm::vec3(0.6f, 0.0f, 0.0f) - forward * 13.0f;
  f.joystick = joystick;
  (void)time_;
  return f;
}

}  // namespace sr::render
