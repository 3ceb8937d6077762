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
void Triangle(Mesh& mesh, MeshVertex a, MeshVertex b, MeshVertex c, glm::vec3 outward) {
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

MeshVertex At(glm::vec3 p, float cap = 0.0f) {
  MeshVertex v;
  v.position = p;
  v.cap = cap;
  return v;
}

void Quad(Mesh& mesh, MeshVertex a, MeshVertex b, MeshVertex c, MeshVertex d, glm::vec3 outward) {
  Triangle(mesh, a, b, c, outward);
  Triangle(mesh, a, c, d, outward);
}

Mesh MakeBox() {
  Mesh mesh;
  // Each face: normal, the face's "right" and "up" in uv terms. The top face's
  // up is +X, which is up the screen in the shop's default view.
  struct Face {
    glm::vec3 normal, right, up;
  };
  const Face faces[] = {
      {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {{0, 1, 0}, {0, 0, -1}, {1, 0, 0}}, {{0, -1, 0}, {0, 0, 1}, {1, 0, 0}},
  };
  for (const Face& f : faces) {
    auto corner = [&](float u, float v) {
      MeshVertex vertex = At(f.normal * 0.5f + f.right * (u - 0.5f) + f.up * (v - 0.5f));
      vertex.uv = {u, v};
      vertex.symbol = 1.0f;
      return vertex;
    };
    Quad(mesh, corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 1), f.normal);
  }
  return mesh;
}

constexpr int kRoundSegments = 12;

glm::vec3 RingPoint(int segment, float radius, float y) {
  const float angle = 2.0f * kPi * static_cast<float>(segment) / kRoundSegments;
  return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

Mesh MakeCylinder() {
  Mesh mesh;
  for (int s = 0; s < kRoundSegments; ++s) {
    const glm::vec3 b0 = RingPoint(s, 0.5f, -0.5f), b1 = RingPoint(s + 1, 0.5f, -0.5f);
    const glm::vec3 t0 = RingPoint(s, 0.5f, 0.5f), t1 = RingPoint(s + 1, 0.5f, 0.5f);
    const glm::vec3 side = RingPoint(s, 1.0f, 0.0f) + RingPoint(s + 1, 1.0f, 0.0f);
    Quad(mesh, At(b0), At(b1), At(t1), At(t0), side);
    Triangle(mesh, At({0, 0.5f, 0}), At(t0), At(t1), {0, 1, 0});
    Triangle(mesh, At({0, -0.5f, 0}), At(b1), At(b0), {0, -1, 0});
  }
  return mesh;
}

// Latitude rings from the north pole (ring 0) to the south pole.
glm::vec3 SpherePoint(int ring, int rings, int segment) {
  const float polar = kPi * static_cast<float>(ring) / static_cast<float>(rings);
  const float radius = 0.5f * std::sin(polar);
  return RingPoint(segment, radius, 0.5f * std::cos(polar));
}

// A sphere of radius 0.5 whose vertices get `cap` +1 above the equator and -1
// below; with rings even, the equator is a seam the capsule stretches open.
void AddSphere(Mesh& mesh, int rings, bool split) {
  for (int r = 0; r < rings; ++r) {
    const float cap = !split ? 0.0f : (r < rings / 2 ? 1.0f : -1.0f);
    for (int s = 0; s < kRoundSegments; ++s) {
      const glm::vec3 a = SpherePoint(r, rings, s), b = SpherePoint(r, rings, s + 1);
      const glm::vec3 c = SpherePoint(r + 1, rings, s + 1), d = SpherePoint(r + 1, rings, s);
      const glm::vec3 outward = a + b + c + d;
      Quad(mesh, At(a, cap), At(b, cap), At(c, cap), At(d, cap), outward);
    }
  }
}

Mesh MakeSphere() {
  Mesh mesh;
  AddSphere(mesh, 6, false);
  return mesh;
}

Mesh MakeCapsule() {
  Mesh mesh;
  AddSphere(mesh, 6, true);
  // The band joining the two halves at the equator (zero high until stretched).
  for (int s = 0; s < kRoundSegments; ++s) {
    const glm::vec3 p0 = RingPoint(s, 0.5f, 0.0f), p1 = RingPoint(s + 1, 0.5f, 0.0f);
    const glm::vec3 side = RingPoint(s, 1.0f, 0.0f) + RingPoint(s + 1, 1.0f, 0.0f);
    MeshVertex v[] = {At(p0, -1), At(p1, -1), At(p1, 1), At(p0, 1)};
    // Orient with the stretched positions so the band faces outwards.
    glm::vec3 stretched[4];
    for (int i = 0; i < 4; ++i) stretched[i] = ShapeVertex(v[i], {1, 2, 1});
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

Mesh MakePlane() {
  Mesh mesh;
  Quad(mesh, At({-0.5f, 0, -0.5f}), At({0.5f, 0, -0.5f}), At({0.5f, 0, 0.5f}), At({-0.5f, 0, 0.5f}),
       {0, 1, 0});
  return mesh;
}

// The occlusion of every vertex from its height on the unit shape: the
// foot's at the bottom, none from a little above the middle up (round
// shapes keep their upper half clear; a box's is a straight ramp). Round
// shapes are shaded per face, and so is their occlusion: each triangle's
// vertices share its mean, so the shader need not interpolate it.
Mesh Occluded(Mesh mesh, float clear_from, bool per_face) {
  for (MeshVertex& v : mesh.vertices) {
    const float up = std::clamp((v.position.y + 0.5f) / (clear_from + 0.5f), 0.0f, 1.0f);
    v.occlusion = kFootOcclusion + (1.0f - kFootOcclusion) * up;
  }
  if (per_face) {
    for (std::size_t i = 0; i + 2 < mesh.vertices.size(); i += 3) {
      MeshVertex* t = &mesh.vertices[i];
      const float mean = (t[0].occlusion + t[1].occlusion + t[2].occlusion) / 3.0f;
      t[0].occlusion = t[1].occlusion = t[2].occlusion = mean;
    }
  }
  return mesh;
}

}  // namespace

Mesh MakeMesh(ShapeKind kind) {
  switch (kind) {
    case ShapeKind::Box: return Occluded(MakeBox(), 0.5f, false);
    case ShapeKind::Cylinder: return Occluded(MakeCylinder(), 0.5f, true);
    case ShapeKind::Sphere: return Occluded(MakeSphere(), 0.2f, true);
    case ShapeKind::Capsule: return Occluded(MakeCapsule(), 0.2f, true);
    case ShapeKind::Plane: return MakePlane();  // lies on what it marks: nothing under it
  }
  return {};
}

glm::vec3 ShapeVertex(const MeshVertex& vertex, glm::vec3 size) {
  if (vertex.cap == 0.0f) return vertex.position * size;
  const float middle = std::max(size.y - size.x, 0.0f) * 0.5f;
  return {vertex.position.x * size.x, vertex.position.y * size.x + vertex.cap * middle,
          vertex.position.z * size.z};
}

}  // namespace sr::render
