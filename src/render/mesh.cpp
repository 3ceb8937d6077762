#include "render/mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

namespace sr::render {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Appends triangle a, b, c with a flat normal, turned so that the normal
// agrees with `outward`.
void triangle(Mesh& mesh, MeshVertex a, MeshVertex b, MeshVertex c,
              glm::vec3 outward) {
  glm::vec3 normal = glm::cross(b.position - a.position, c.position - a.position);
  const float length = glm::length(normal);
  if (length < 1e-9f) return;  // degenerate (a pole of a sphere ring)
  normal /= length;
  if (glm::dot(normal, outward) < 0.0f) {
    std::swap(b, c);
    normal = -normal;
  }
  for (MeshVertex* v : {&a, &b, &c}) {
    v->normal = normal;
    mesh.vertices.push_back(*v);
  }
}

MeshVertex at(glm::vec3 p, float cap = 0.0f) {
  MeshVertex v;
  v.position = p;
  v.cap = cap;
  return v;
}

void quad(Mesh& mesh, MeshVertex a, MeshVertex b, MeshVertex c, MeshVertex d,
          glm::vec3 outward) {
  triangle(mesh, a, b, c, outward);
  triangle(mesh, a, c, d, outward);
}

Mesh make_box() {
  Mesh mesh;
  // Each face: normal, the face's "right" and "up" in uv terms. The top face's
  // up is +X, which is up the screen in the shop's default view.
  struct Face {
    glm::vec3 normal, right, up;
  };
  const Face faces[] = {
      {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {{0, 1, 0}, {0, 0, -1}, {1, 0, 0}},  {{0, -1, 0}, {0, 0, 1}, {1, 0, 0}},
  };
  for (const Face& f : faces) {
    auto corner = [&](float u, float v) {
      MeshVertex vertex = at(f.normal * 0.5f + f.right * (u - 0.5f) + f.up * (v - 0.5f));
      vertex.uv = {u, v};
      vertex.symbol = 1.0f;
      return vertex;
    };
    quad(mesh, corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 1), f.normal);
  }
  return mesh;
}

constexpr int kRoundSegments = 16;

glm::vec3 ring_point(int segment, float radius, float y) {
  const float angle = 2.0f * kPi * static_cast<float>(segment) / kRoundSegments;
  return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

Mesh make_cylinder() {
  Mesh mesh;
  for (int s = 0; s < kRoundSegments; ++s) {
    const glm::vec3 b0 = ring_point(s, 0.5f, -0.5f), b1 = ring_point(s + 1, 0.5f, -0.5f);
    const glm::vec3 t0 = ring_point(s, 0.5f, 0.5f), t1 = ring_point(s + 1, 0.5f, 0.5f);
    const glm::vec3 side = ring_point(s, 1.0f, 0.0f) + ring_point(s + 1, 1.0f, 0.0f);
    quad(mesh, at(b0), at(b1), at(t1), at(t0), side);
    triangle(mesh, at({0, 0.5f, 0}), at(t0), at(t1), {0, 1, 0});
    triangle(mesh, at({0, -0.5f, 0}), at(b1), at(b0), {0, -1, 0});
  }
  return mesh;
}

// Latitude rings from the north pole (ring 0) to the south pole.
glm::vec3 sphere_point(int ring, int rings, int segment) {
  const float polar = kPi * static_cast<float>(ring) / static_cast<float>(rings);
  const float radius = 0.5f * std::sin(polar);
  return ring_point(segment, radius, 0.5f * std::cos(polar));
}

// A sphere of radius 0.5 whose vertices get `cap` +1 above the equator and -1
// below; with rings even, the equator is a seam the capsule stretches open.
void add_sphere(Mesh& mesh, int rings, bool split) {
  for (int r = 0; r < rings; ++r) {
    const float cap = !split ? 0.0f : (r < rings / 2 ? 1.0f : -1.0f);
    for (int s = 0; s < kRoundSegments; ++s) {
      const glm::vec3 a = sphere_point(r, rings, s), b = sphere_point(r, rings, s + 1);
      const glm::vec3 c = sphere_point(r + 1, rings, s + 1), d = sphere_point(r + 1, rings, s);
      const glm::vec3 outward = a + b + c + d;
      quad(mesh, at(a, cap), at(b, cap), at(c, cap), at(d, cap), outward);
    }
  }
}

Mesh make_sphere() {
  Mesh mesh;
  add_sphere(mesh, 8, false);
  return mesh;
}

Mesh make_capsule() {
  Mesh mesh;
  add_sphere(mesh, 8, true);
  // The band joining the two halves at the equator (zero high until stretched).
  for (int s = 0; s < kRoundSegments; ++s) {
    const glm::vec3 p0 = ring_point(s, 0.5f, 0.0f), p1 = ring_point(s + 1, 0.5f, 0.0f);
    const glm::vec3 side = ring_point(s, 1.0f, 0.0f) + ring_point(s + 1, 1.0f, 0.0f);
    MeshVertex v[] = {at(p0, -1), at(p1, -1), at(p1, 1), at(p0, 1)};
    // Orient with the stretched positions so the band faces outwards.
    glm::vec3 stretched[4];
    for (int i = 0; i < 4; ++i) stretched[i] = shape_vertex(v[i], {1, 2, 1});
    glm::vec3 n = glm::cross(stretched[1] - stretched[0], stretched[2] - stretched[0]);
    if (glm::dot(n, side) < 0.0f) std::swap(v[1], v[3]);
    for (int tri : {0, 1}) {
      MeshVertex t[3] = {v[0], v[1 + tri], v[2 + tri]};
      for (MeshVertex& vertex : t) vertex.normal = glm::normalize(side);
      mesh.vertices.insert(mesh.vertices.end(), t, t + 3);
    }
  }
  return mesh;
}

Mesh make_plane() {
  Mesh mesh;
  quad(mesh, at({-0.5f, 0, -0.5f}), at({0.5f, 0, -0.5f}), at({0.5f, 0, 0.5f}),
       at({-0.5f, 0, 0.5f}), {0, 1, 0});
  return mesh;
}

}  // namespace

Mesh make_mesh(ShapeKind kind) {
  switch (kind) {
    case ShapeKind::Box: return make_box();
    case ShapeKind::Cylinder: return make_cylinder();
    case ShapeKind::Sphere: return make_sphere();
    case ShapeKind::Capsule: return make_capsule();
    case ShapeKind::Plane: return make_plane();
  }
  return {};
}

glm::vec3 shape_vertex(const MeshVertex& vertex, glm::vec3 size) {
  if (vertex.cap == 0.0f) return vertex.position * size;
  const float middle = std::max(size.y - size.x, 0.0f) * 0.5f;
  return {vertex.position.x * size.x, vertex.position.y * size.x + vertex.cap * middle,
          vertex.position.z * size.z};
}

}  // namespace sr::render
