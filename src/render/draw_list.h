#pragma once
// DrawList: everything the renderer draws in one frame, as plain data.
//
// Whoever builds the frame (the scene bridge, a test) fills a DrawList
// and hands it to Renderer::Draw. Nothing in here refers to GL, to the scene or
// to any live object; a DrawList can be built, copied, compared and printed in
// a unit test.
//
// Conventions (the game's, not GL's; the renderer converts):
// - World axes: +Y up, +Z forward, +X right, left-handed. Forward of a rotation
//   is rotation * (0,0,1), right is rotation * (1,0,0), up rotation * (0,1,0).
// - Colours are sRGB in 0..1, alpha last.
// - Screen items (ScreenLabel, ScreenImage) are placed on a reference canvas
//   (Canvas::reference, portrait 1080x1920 by default) that is scaled to the
//   real screen; see screen_layout.h. Their offsets are in reference pixels,
//   x to the right and y *up*, measured from the anchor point.
// - The joystick overlay is in framebuffer pixels, origin top-left, y down:
//   the coordinates input events arrive in.
// - Screen items are drawn in list order, images before labels of the same
//   layer; raise `layer` to put something on top.
//
//   DrawList frame;
//   frame.shapes.push_back({.kind = ShapeKind::Box, .position = {1, 0.11f, 2},
//                           .size = glm::vec3(0.22f), .colour = Rgb(0x3a86ff),
//                           .symbol = Symbol::Circle, .shadow = 1});
//   frame.screen_labels.push_back({.text = "$10", .anchor = ScreenAnchor::Top,
//                                  .offset = {0, -80}, .size = 90});

#include <cstdint>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace sr::render {

using Colour = glm::vec4;

// 0xRRGGBB to a colour; alpha separately.
constexpr Colour Rgb(std::uint32_t hex, float alpha = 1.0f) {
  return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
          static_cast<float>(hex & 0xff) / 255.0f, alpha};
}

struct CameraView {
  glm::vec3 position{0.0f, 10.0f, -10.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // w, x, y, z
  float vertical_fov_degrees = 60.0f;
  float near_plane = 0.3f;
  float far_plane = 100.0f;
};

// The one light every shape is lit by (docs/architecture.md, "Light"); the
// scene view sets the shop's from render/palette.h.
struct DirectionalLight {
  glm::vec3 direction{0.6f, -1.0f, 0.35f};  // the way the light travels
  Colour colour{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity = 0.6f;
  Colour sky{0.50f, 0.53f, 0.60f, 1.0f};     // ambient from above
  Colour ground{0.36f, 0.34f, 0.33f, 1.0f};  // ambient from below
  float rim = 0.0f;                          // the fresnel rim, a share of the sky's light
};

enum class ShapeKind : std::uint8_t { Box, Cylinder, Sphere, Capsule, Plane };
inline constexpr int kShapeKindCount = 5;

// What a box's faces are made of, drawn by its shader without textures:
// floor tiles (one unit square, a shade each, grout, darker at the floor's
// edges), wall panels (seams, a skirting board, a top trim), wood (stripes
// across the grain). Other shapes are drawn plain whatever their material.
enum class Material : std::uint8_t { Plain, Tiles, Panels, Wood };
inline constexpr int kMaterialCount = 4;

// Symbols printed on box faces so that every box colour can be told apart
// without seeing colour. None leaves the face plain.
enum class Symbol : std::uint8_t {
  None,
  Circle,
  Square,
  Triangle,
  Diamond,
  Star,
  Cross,
  Ring,
  Plus,
  Hexagon
};
inline constexpr int kSymbolCount = 10;

// A basic shape. `size` is the full extent of the unit shape along its local
// axes: box edge lengths; cylinder and capsule diameter (x, z) and total height
// (y), the capsule keeping round ends whatever its height; sphere diameters;
// plane x and z extents (y ignored; the plane faces +Y). The shape is centred
// on `position`.
struct WorldShape {
  ShapeKind kind = ShapeKind::Box;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 size{1.0f};
  Colour colour{1.0f};
  Symbol symbol = Symbol::None;  // boxes only; a box with a symbol is a cardboard box
  // 1: a full soft blob on the ground below; 0: a contact shadow when the
  // shape is small and stands on the ground (render/batch.h); below 0: none
  // (a shape of a Visual whose blob is under another of its shapes).
  float shadow = 0.0f;
  Material material = Material::Plain;  // boxes without a symbol only
};

// Text in the world, drawn as a flat card; `size` is the line height in world
// units. By default it turns to face the camera; otherwise it lies in the
// local XY plane of `rotation` (readable from the local -Z side).
struct WorldLabel {
  std::string text;
  glm::vec3 position{0.0f};
  float size = 0.4f;
  Colour colour{1.0f};
  Colour outline{0.0f, 0.0f, 0.0f, 0.6f};  // alpha 0: no outline
  bool face_camera = true;
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Screen anchors: the point of the screen an item is measured from, and the
// point of the item that sits there (a TopLeft label hangs down-right from
// the top-left corner).
enum class ScreenAnchor : std::uint8_t {
  TopLeft,
  Top,
  TopRight,
  Left,
  Centre,
  Right,
  BottomLeft,
  Bottom,
  BottomRight
};

struct CanvasScaling {
  glm::vec2 reference{1080.0f, 1920.0f};
  // 0 scales with the screen width, 1 with its height, between blends them
  // logarithmically (so a wide and a tall screen are treated alike).
  float match = 0.5f;
};

struct ScreenLabel {
  std::string text;
  ScreenAnchor anchor = ScreenAnchor::Centre;
  glm::vec2 offset{0.0f};  // reference pixels, y up
  float size = 64.0f;      // line height, reference pixels
  Colour colour{1.0f};
  Colour outline{0.0f, 0.0f, 0.0f, 0.0f};
  int layer = 0;
};

enum class Fill : std::uint8_t {
  None,        // the whole image
  Horizontal,  // from the left edge, `fill` of the width
  Vertical,    // from the bottom edge
  Radial,      // clockwise from twelve o'clock, `fill` of a full turn
};

struct ScreenImage {
  ScreenAnchor anchor = ScreenAnchor::Centre;
  glm::vec2 offset{0.0f};  // reference pixels, y up
  glm::vec2 size{100.0f};  // reference pixels
  Colour colour{1.0f};
  Fill fill_method = Fill::None;
  float fill = 1.0f;           // 0..1
  float corner_radius = 0.0f;  // reference pixels; size/2 makes a disc
  int layer = 0;
};

// A flat image in the world (a floor pad, a progress disc over a buy point):
// a rectangle of `size` world units in the local XY plane of `rotation`.
struct WorldImage {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec2 size{1.0f};
  Colour colour{1.0f};
  Fill fill_method = Fill::None;
  float fill = 1.0f;
  float corner_radius = 0.0f;  // world units
};

// A straight band between two world points, `width` world units wide,
// turned towards the camera, or lying flat on the floor (`flat`) just above
// the points' height. A patterned line is drawn as dashes or chevrons
// (pointing from `from` to `to`) every `period` units, shifted `offset`
// units towards `to`.
enum class LinePattern : std::uint8_t { Solid, Dashes, Chevrons };

struct Line {
  glm::vec3 from{0.0f};
  glm::vec3 to{0.0f};
  float width = 0.1f;
  Colour colour{1.0f};
  bool flat = false;
  LinePattern pattern = LinePattern::Solid;
  float period = 0.5f;
  float offset = 0.0f;  // 0 .. period
};

// The part of the screen clear of the notch, the rounded corners and the
// home indicator: insets from each edge, framebuffer pixels. Screen items are
// laid out inside it (see screen_layout.h); the world is drawn edge to edge.
struct SafeInsets {
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
  float left = 0.0f;
};

// The floating joystick overlay, shown while a finger holds it.
struct JoystickOverlay {
  bool visible = false;
  glm::vec2 centre{0.0f};  // framebuffer pixels, origin top-left
  glm::vec2 knob{0.0f};
  float radius = 100.0f;  // framebuffer pixels
};

struct DrawList {
  CameraView camera;
  DirectionalLight light;
  Colour background = Rgb(0x9fd3e6);
  float ground_height = 0.0f;  // where blob shadows lie
  std::vector<WorldShape> shapes;
  std::vector<WorldImage> world_images;
  std::vector<Line> lines;
  std::vector<WorldLabel> world_labels;
  CanvasScaling canvas;
  SafeInsets safe;
  // Where the followed player stands across the screen (framebuffer x,
  // min..max; min > max: nowhere), for items that keep clear of it.
  glm::vec2 player_column{1.0f, 0.0f};
  std::vector<ScreenImage> screen_images;
  std::vector<ScreenLabel> screen_labels;
  JoystickOverlay joystick;
};

}  // namespace sr::render
