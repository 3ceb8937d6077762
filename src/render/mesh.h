#pragma once
// Generated low-poly meshes for the basic shapes, one unit mesh per ShapeKind.
// Each vertex carries its baked occlusion (see MeshVertex::occlusion).
//
// Each mesh is a plain triangle list with flat (per-face) normals, so it needs
// no index buffer and shades faceted. Triangles are counter-clockwise by the
// right-hand rule seen from outside: cross(b - a, c - a) points outwards.
// The unit shapes are centred on the origin and 1 wide, deep and high; a
// WorldShape's `size` stretches them through ShapeVertex(), which the vertex
// shader repeats exactly (keep the two in step).
//
//   Mesh box = MakeMesh(ShapeKind::Box);
//   glm::vec3 p = ShapeVertex(box.vertices[0], {0.22f, 0.22f, 0.22f});

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "render/draw_list.h"

namespace sr::render {

struct MeshVertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f};
  glm::vec2 uv{0.0f};   // box faces: 0..1 across the face, v towards "up"
  float cap = 0.0f;     // capsule: +1 upper half, -1 lower half, else 0
  float symbol = 0.0f;  // 1 where a WorldShape's symbol is printed (box faces)
  // Baked ambient occlusion, the light a vertex gets of what reaches the
  // open top: kFootOcclusion at a shape's foot rising to 1 at its top (a
  // wall darkens where it meets the floor, a shelf's underside is dark);
  // the shader interpolates it across a box's faces, and a round shape's
  // triangles (shaded per face) each have one value.
  float occlusion = 1.0f;
};

inline constexpr float kFootOcclusion = 0.7f;

struct Mesh {
  std::vector<MeshVertex> vertices;  // three per triangle
};

Mesh MakeMesh(ShapeKind kind);

// The local position of a vertex of a shape stretched to `size`. Capsules
// keep hemispherical ends of diameter size.x and grow in the middle.
glm::vec3 ShapeVertex(const MeshVertex& vertex, glm::vec3 size);

}  // namespace sr::render
