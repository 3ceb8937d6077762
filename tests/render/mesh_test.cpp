#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

#include <glm/geometric.hpp>

#include "render/mesh.h"

namespace sr::render {
namespace {

using Key = std::tuple<int, int, int>;
Key KeyOf(glm::vec3 p) {  // positions rounded, so shared corners compare equal
  return {static_cast<int>(std::lround(p.x * 1e4f)), static_cast<int>(std::lround(p.y * 1e4f)),
          static_cast<int>(std::lround(p.z * 1e4f))};
}

struct Case {
  ShapeKind kind;
  glm::vec3 size;
  glm::vec3 extent;  // expected half extent of the stretched mesh
  bool closed;
};

const Case kCases[] = {
    {ShapeKind::Box, {0.22f, 0.22f, 0.22f}, {0.11f, 0.11f, 0.11f}, true},
    {ShapeKind::Cylinder, {1, 2, 1}, {0.5f, 1, 0.5f}, true},
    {ShapeKind::Sphere, {1, 1, 1}, {0.5f, 0.5f, 0.5f}, true},
    {ShapeKind::Capsule, {0.5f, 2, 0.5f}, {0.25f, 1, 0.25f}, true},
    {ShapeKind::Capsule, {1, 1, 1}, {0.5f, 0.5f, 0.5f}, true},  // a sphere
    {ShapeKind::Plane, {4, 1, 3}, {2, 0, 1.5f}, false},
};

TEST(Mesh, StretchedShapesSpanTheirSize) {
  for (const Case& c : kCases) {
    const Mesh mesh = MakeMesh(c.kind);
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const MeshVertex& v : mesh.vertices) {
      const glm::vec3 p = ShapeVertex(v, c.size);
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(hi[axis], c.extent[axis], 1e-4f) << static_cast<int>(c.kind) << " axis " << axis;
      EXPECT_NEAR(lo[axis], -c.extent[axis], 1e-4f) << static_cast<int>(c.kind) << " axis " << axis;
    }
  }
}

// Outward faces are counter-clockwise by the right-hand rule and their normal
// agrees; the renderer culls with exactly this assumption.
TEST(Mesh, TrianglesFaceOutwardsAndMatchTheirNormals) {
  for (const Case& c : kCases) {
    const Mesh mesh = MakeMesh(c.kind);
    ASSERT_EQ(mesh.vertices.size() % 3, 0u);
    for (std::size_t i = 0; i < mesh.vertices.size(); i += 3) {
      const glm::vec3 a = ShapeVertex(mesh.vertices[i], c.size);
      const glm::vec3 b = ShapeVertex(mesh.vertices[i + 1], c.size);
      const glm::vec3 d = ShapeVertex(mesh.vertices[i + 2], c.size);
      const glm::vec3 winding = glm::cross(b - a, d - a);
      // A capsule no taller than wide closes its middle band to nothing.
      if (glm::length(winding) < 1e-7f) continue;
      const glm::vec3 centre = (a + b + d) / 3.0f;
      const glm::vec3 outward = c.kind == ShapeKind::Plane ? glm::vec3(0, 1, 0) : centre;
      EXPECT_GT(glm::dot(winding, outward), 0.0f) << static_cast<int>(c.kind) << " tri " << i / 3;
      EXPECT_GT(glm::dot(mesh.vertices[i].normal, glm::normalize(winding * (1.0f / c.size))), 0.5f)
          << static_cast<int>(c.kind) << " tri " << i / 3;
    }
  }
}

// Closed meshes: every edge is used once in each direction, so there are no
// holes or flipped triangles (a hole shows the background through a box).
TEST(Mesh, ClosedShapesHaveNoHoles) {
  for (const Case& c : kCases) {
    if (!c.closed) continue;
    const Mesh mesh = MakeMesh(c.kind);
    std::map<std::pair<Key, Key>, int> edges;
    for (std::size_t i = 0; i < mesh.vertices.size(); i += 3) {
      const glm::vec3 a = ShapeVertex(mesh.vertices[i], c.size);
      const glm::vec3 b = ShapeVertex(mesh.vertices[i + 1], c.size);
      const glm::vec3 d = ShapeVertex(mesh.vertices[i + 2], c.size);
      if (glm::length(glm::cross(b - a, d - a)) < 1e-7f) continue;  // covers no pixel
      for (int e = 0; e < 3; ++e) {
        const glm::vec3 from = ShapeVertex(mesh.vertices[i + e], c.size);
        const glm::vec3 to = ShapeVertex(mesh.vertices[i + (e + 1) % 3], c.size);
        ++edges[{KeyOf(from), KeyOf(to)}];
      }
    }
    for (const auto& [edge, count] : edges) {
      EXPECT_EQ(count, 1) << static_cast<int>(c.kind) << " size.y " << c.size.y
                          << ": an edge used twice the same way";
      const auto back = edges.find({edge.second, edge.first});
      EXPECT_TRUE(back != edges.end())
          << static_cast<int>(c.kind) << " size.y " << c.size.y << ": an open edge";
    }
  }
}

TEST(Mesh, OnlyBoxFacesCarrySymbols) {
  for (int kind = 0; kind < kShapeKindCount; ++kind) {
    const Mesh mesh = MakeMesh(static_cast<ShapeKind>(kind));
    for (const MeshVertex& v : mesh.vertices) {
      ASSERT_EQ(v.symbol, kind == static_cast<int>(ShapeKind::Box) ? 1.0f : 0.0f) << kind;
    }
  }
}

// Baked occlusion: never brighter than open sky, the foot's value at the
// bottom, none at the top, never darker higher up; a plane has none.
TEST(Mesh, OcclusionDarkensTowardsTheFootOnly) {
  for (int kind = 0; kind < kShapeKindCount; ++kind) {
    const Mesh mesh = MakeMesh(static_cast<ShapeKind>(kind));
    float lowest = 2.0f, highest = -1.0f;
    for (const MeshVertex& a : mesh.vertices) {
      ASSERT_GE(a.occlusion, kFootOcclusion) << kind;
      ASSERT_LE(a.occlusion, 1.0f) << kind;
      lowest = std::min(lowest, a.occlusion);
      highest = std::max(highest, a.occlusion);
      for (const MeshVertex& b : mesh.vertices)
        if (b.position.y > a.position.y + 1e-4f) {
          ASSERT_GE(b.occlusion, a.occlusion) << kind;
        }
    }
    const bool plane = kind == static_cast<int>(ShapeKind::Plane);
    EXPECT_FLOAT_EQ(lowest, plane ? 1.0f : kFootOcclusion) << kind;
    EXPECT_FLOAT_EQ(highest, 1.0f) << kind;
  }
}

}  // namespace
}  // namespace sr::render
