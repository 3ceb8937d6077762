#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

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

// What each unit mesh costs, per shape drawn: every vertex is shaded, and
// a software renderer pays for each (12 segments around, 6 rings).
TEST(Mesh, VertexCountsStayLowPoly) {
  const std::pair<ShapeKind, std::size_t> counts[] = {
      {ShapeKind::Box, 36},
      {ShapeKind::Cylinder, 12 * (6 + 3 + 3)},
      {ShapeKind::Sphere, (6 * 12 * 2 - 12) * 3},  // less the north pole's folded triangles
      {ShapeKind::Capsule, (6 * 12 * 2 - 12) * 3 + 12 * 6},
      {ShapeKind::Plane, 6},
  };
  for (const auto& [kind, count] : counts)
    EXPECT_EQ(MakeMesh(kind).vertices.size(), count) << static_cast<int>(kind);
}

TEST(Mesh, OnlyBoxFacesCarrySymbols) {
  for (int kind = 0; kind < kShapeKindCount; ++kind) {
    const Mesh mesh = MakeMesh(static_cast<ShapeKind>(kind));
    for (const MeshVertex& v : mesh.vertices) {
      ASSERT_EQ(v.symbol, kind == static_cast<int>(ShapeKind::Box) ? 1.0f : 0.0f) << kind;
    }
  }
}

// Baked occlusion: within the foot's value and open sky, darkest at the
// bottom, none at the top, never darker higher up (triangle by triangle);
// round shapes, shaded per face, have one value a triangle; a plane none.
TEST(Mesh, OcclusionDarkensTowardsTheFootOnly) {
  for (int kind = 0; kind < kShapeKindCount; ++kind) {
    const Mesh mesh = MakeMesh(static_cast<ShapeKind>(kind));
    const bool round = kind != static_cast<int>(ShapeKind::Box) && kind != static_cast<int>(ShapeKind::Plane);
    struct Face {
      float height, occlusion;
    };
    std::vector<Face> faces;
    float lowest = 2.0f, highest = -1.0f;
    for (std::size_t i = 0; i < mesh.vertices.size(); i += 3) {
      const MeshVertex* t = &mesh.vertices[i];
      Face f{(t[0].position.y + t[1].position.y + t[2].position.y) / 3.0f,
             (t[0].occlusion + t[1].occlusion + t[2].occlusion) / 3.0f};
      for (int v = 0; v < 3; ++v) {
        ASSERT_GE(t[v].occlusion, kFootOcclusion) << kind;
        ASSERT_LE(t[v].occlusion, 1.0f) << kind;
        if (round) {
          ASSERT_FLOAT_EQ(t[v].occlusion, f.occlusion) << kind << " triangle " << i / 3;
        }
        lowest = std::min(lowest, t[v].occlusion);
        highest = std::max(highest, t[v].occlusion);
      }
      faces.push_back(f);
    }
    for (const Face& a : faces)
      for (const Face& b : faces)
        if (b.height > a.height + 1e-3f) {
          ASSERT_GE(b.occlusion, a.occlusion - 0.02f) << kind;
        }
    const bool plane = kind == static_cast<int>(ShapeKind::Plane);
    EXPECT_NEAR(lowest, plane ? 1.0f : kFootOcclusion, round ? 0.06f : 1e-6f) << kind;
    EXPECT_FLOAT_EQ(highest, 1.0f) << kind;
  }
}

}  // namespace
}  // namespace sr::render
