#pragma once
// Batching: a DrawList turned into the instance arrays the renderer uploads.
//
// This is the renderer's CPU half, kept free of GL so it can be tested: one
// instance array per shape kind (one instanced draw each, however many boxes
// there are; boxes that print a symbol, and boxes of each material, have an
// array and a draw of their own, as their faces cost more to fill than plain
// ones), one array of world-space quads (blob shadows, world images, lines,
// world-label glyphs, in that order) and one of screen-space quads (screen
// images and label glyphs by layer, then the joystick). Quads share one
// layout and one shader; `params.x` says what a quad is.
//
// Shadows: a Visual's blob under its widest shape (WorldShape::shadow), and
// a lighter contact shadow under every other small shape that stands on
// the ground (a box in the warehouse, a rack's foot), each darkest at its
// centre while it touches the ground.
//
//   FrameBatches batches;
//   BuildBatches(frame, {780, 1688}, DefaultFont(), batches);
//   batches.DrawCalls();  // what Renderer::Draw will issue

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "render/draw_list.h"
#include "render/font.h"

namespace sr::render {

struct ShapeInstance {
  glm::vec3 position;
  glm::vec4 rotation;  // x, y, z, w
  glm::vec3 size;
  glm::vec4 colour;
  float symbol;
};
static_assert(sizeof(ShapeInstance) == 15 * sizeof(float), "uploaded as tightly packed floats");

// What a quad's fragment shader does.
enum class QuadMode : int {
  Rect = 0,    // rounded rectangle, params.w corner radius (quad units)
  Glyph = 1,   // distance-field glyph, params.w outline width (0..0.5)
  Shadow = 2,  // soft round blob, params.w its dark core (1 touching the ground)
  Ring = 3,    // circle outline, params.w inner radius over outer radius
};

// A parallelogram centre +- u +- v. World quads are in world units, screen
// quads in framebuffer pixels (origin top-left, y down, z 0).
struct QuadInstance {
  glm::vec3 centre;
  glm::vec3 u;
  glm::vec3 v;
  glm::vec4 uv;  // min u, min v, max u, max v
  glm::vec4 colour;
  glm::vec4 outline;  // glyph outline colour
  glm::vec4 params;   // mode, fill amount, fill method, corner / outline / ring
};
static_assert(sizeof(QuadInstance) == 25 * sizeof(float), "uploaded as tightly packed floats");

// Consecutive quads of one kind: one QuadMode, with or without a fill.
struct QuadRun {
  int program = 0;  // 2 * QuadMode, + 1 when a fill may cut the quads
  int first = 0;
  int count = 0;
};
inline constexpr int kQuadProgramCount = 8;

struct FrameBatches {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::vec2 screen{1.0f};
  std::array<std::vector<ShapeInstance>, kShapeKindCount> shapes;  // plain boxes and other shapes
  std::vector<ShapeInstance> symbol_boxes;                         // boxes with a symbol
  std::array<std::vector<ShapeInstance>, kMaterialCount>
      surfaces;  // boxes of a material, by Material (Plain empty)
  std::vector<QuadInstance> world_quads;
  std::vector<QuadInstance> screen_quads;
  std::vector<QuadRun> world_runs;  // world_quads in runs, in order
  std::vector<QuadRun> screen_runs;
  // Shapes by the depth of their farthest point, near to far, as sort keys
  // (platform/sort_key.h: the depth's bits, then the shape's index; reused).
  std::vector<std::uint64_t> shape_order;
  // The labels' texts laid out, kept while they are drawn.
  TextLayouts layouts;

  int DrawCalls() const;
};

// Rebuilds `out` for one frame, reusing its storage.
void BuildBatches(const DrawList& frame, glm::vec2 screen, const FontAtlas& font, FrameBatches& out);

}  // namespace sr::render
