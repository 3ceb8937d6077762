#include "platform/collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace sr {
namespace {

constexpr float kTiny = 1e-6f;
// An edge axis of two boxes must beat the best face axis by this much, so
// that nearly parallel boxes keep a face normal.
constexpr float kEdgeBias = 1e-3f;

Separation Spheres(const Vec3& a, float ra, const Vec3& b, float rb) {
  const Vec3 d = a - b;
  const float len = glm::length(d);
  return {len > kTiny ? d / len : kUp, len - ra - rb};
}

// A point against a box: its coordinates along the box's axes (`local`),
// how far beyond each pair of faces (`q`), and the offset from the nearest
// point of the box when outside (`o`, else zero).
struct PointInBox {
  float local[3], q[3];
  bool outside = false;
  Vec3 o{0.0f};
};

PointInBox Locate(const Vec3& p, const Shape& box) {
  PointInBox r;
  const Vec3 d = p - box.centre;
  for (int i = 0; i < 3; ++i) {
    r.local[i] = glm::dot(d, box.axis[i]);
    r.q[i] = std::abs(r.local[i]) - box.half[i];
    r.outside = r.outside || r.q[i] > 0.0f;
  }
  if (r.outside)
    for (int i = 0; i < 3; ++i)
      if (r.q[i] > 0.0f) r.o += box.axis[i] * (r.local[i] < 0.0f ? -r.q[i] : r.q[i]);
  return r;
}

int DeepestAxis(const PointInBox& r) {
  int best = 0;
  for (int i = 1; i < 3; ++i)
    if (r.q[i] > r.q[best]) best = i;
  return best;
}

// Signed distance from a point to a box, with the normal from the box
// towards the point (the face normal of the nearest face when inside).
Separation PointBox(const Vec3& p, const Shape& box) {
  const PointInBox r = Locate(p, box);
  if (r.outside) {
    const float len = glm::length(r.o);
    return {len > kTiny ? r.o / len : kUp, len};
  }
  const int best = DeepestAxis(r);
  return {box.axis[best] * (r.local[best] < 0.0f ? -1.0f : 1.0f), r.q[best]};
}

// PointBox(p, box).distance without the normal (the same value, bit for bit).
float PointBoxDistance(const Vec3& p, const Shape& box) {
  const PointInBox r = Locate(p, box);
  return r.outside ? glm::length(r.o) : r.q[DeepestAxis(r)];
}

float ClosestOnSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
  const Vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  return len2 > kTiny ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
}

// Closest points of segments p1-q1 and p2-q2 (Ericson, Real-Time Collision
// Detection, 5.1.9).
void ClosestSegments(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2, Vec3& c1, Vec3& c2) {
  const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0.0f, t = 0.0f;
  if (a <= kTiny && e <= kTiny) {
    s = t = 0.0f;
  } else if (a <= kTiny) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= kTiny) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = glm::dot(d1, d2), denom = a * e - b * b;
      s = denom > kTiny ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
}

// The signed distance to a box is convex, so along a segment it has one
// minimum (or a flat stretch); a ternary search finds it.
Separation SegmentBox(const Vec3& a, const Vec3& b, float radius, const Shape& box) {
  float lo = 0.0f, hi = 1.0f;
  if (glm::dot(b - a, b - a) > kTiny) {
    for (int k = 0; k < 24; ++k) {
      const float m1 = lo + (hi - lo) / 3.0f, m2 = hi - (hi - lo) / 3.0f;
      if (PointBoxDistance(Lerp(a, b, m1), box) <= PointBoxDistance(Lerp(a, b, m2), box)) hi = m2;
      else lo = m1;
    }
  }
  Separation s = PointBox(Lerp(a, b, (lo + hi) * 0.5f), box);
  s.distance -= radius;
  return s;
}

// Separating axes of two oriented boxes (Gottschalk's formulation): the
// faces of each, then the cross products of their edges.
bool Square(const Shape& s) {  // axes exactly the world's, as most of the shop stands
  return s.axis[0].x == 1.0f && s.axis[1].y == 1.0f && s.axis[2].z == 1.0f;
}

Separation BoxBox(const Shape& a, const Shape& b) {
  const Vec3 d = a.centre - b.centre;
  if (Square(a) && Square(b)) {
    Separation best{kUp, -std::numeric_limits<float>::max()};
    for (int i = 0; i < 3; ++i) {
      const float sep = std::abs(d[i]) - a.half[i] - b.half[i];
      if (sep > best.distance) best = {d[i] < 0.0f ? -b.axis[i] : b.axis[i], sep};
    }
    return best;
  }
  float r[3][3], ar[3][3], ta[3], tb[3];
  for (int i = 0; i < 3; ++i) {
    ta[i] = glm::dot(d, a.axis[i]);
    tb[i] = glm::dot(d, b.axis[i]);
    for (int j = 0; j < 3; ++j) {
      r[i][j] = glm::dot(a.axis[i], b.axis[j]);
      ar[i][j] = std::abs(r[i][j]);
    }
  }
  Separation best{kUp, -std::numeric_limits<float>::max()};
  for (int j = 0; j < 3; ++j) {
    const float sep = std::abs(tb[j]) - b.half[j] -
                      (a.half[0] * ar[0][j] + a.half[1] * ar[1][j] + a.half[2] * ar[2][j]);
    if (sep > best.distance) best = {tb[j] < 0.0f ? -b.axis[j] : b.axis[j], sep};
  }
  for (int i = 0; i < 3; ++i) {
    const float sep = std::abs(ta[i]) - a.half[i] -
                      (b.half[0] * ar[i][0] + b.half[1] * ar[i][1] + b.half[2] * ar[i][2]);
    if (sep > best.distance) best = {ta[i] < 0.0f ? -a.axis[i] : a.axis[i], sep};
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const float len2 = 1.0f - r[i][j] * r[i][j];  // |a_i x b_j|^2 for unit axes
      if (len2 < kTiny) continue;                   // parallel edges: the faces decide
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const Vec3 l = glm::cross(a.axis[i], b.axis[j]);
      const float ra = a.half[i1] * ar[i2][j] + a.half[i2] * ar[i1][j];
      const float rb = b.half[j1] * ar[i][j2] + b.half[j2] * ar[i][j1];
      const float dl = glm::dot(d, l);
      const float inv = 1.0f / std::sqrt(len2);
      const float sep = (std::abs(dl) - ra - rb) * inv;
      if (sep > best.distance + kEdgeBias) best = {(dl < 0.0f ? -l : l) * inv, sep};
    }
  }
  return best;
}

Separation Flip(Separation s) {
  s.normal = -s.normal;
  return s;
}

}  // namespace

Bounds Shape::WorldBounds() const {
  Vec3 extent(0.0f);
  switch (kind) {
    case Kind::Box:
      for (int i = 0; i < 3; ++i) extent += glm::abs(axis[i]) * half[i];
      break;
    case Kind::Sphere: extent = Vec3(radius); break;
    case Kind::Capsule: extent = glm::abs(segment) + Vec3(radius); break;
  }
  return {centre - extent, centre + extent};
}

Separation Separate(const Shape& a, const Shape& b) {
  using K = Shape::Kind;
  switch (a.kind) {
    case K::Box:
      if (b.kind == K::Box) return BoxBox(a, b);
      return Flip(Separate(b, a));
    case K::Sphere:
      switch (b.kind) {
        case K::Box: {
          Separation s = PointBox(a.centre, b);
          s.distance -= a.radius;
          return s;
        }
        case K::Sphere: return Spheres(a.centre, a.radius, b.centre, b.radius);
        case K::Capsule: {
          const Vec3 p0 = b.centre - b.segment, p1 = b.centre + b.segment;
          return Spheres(a.centre, a.radius, Lerp(p0, p1, ClosestOnSegment(a.centre, p0, p1)), b.radius);
        }
      }
      break;
    case K::Capsule: {
      const Vec3 p0 = a.centre - a.segment, p1 = a.centre + a.segment;
      switch (b.kind) {
        case K::Box: return SegmentBox(p0, p1, a.radius, b);
        case K::Sphere:
          return Spheres(Lerp(p0, p1, ClosestOnSegment(b.centre, p0, p1)), a.radius, b.centre, b.radius);
        case K::Capsule: {
          Vec3 ca, cb;
          ClosestSegments(p0, p1, b.centre - b.segment, b.centre + b.segment, ca, cb);
          return Spheres(ca, a.radius, cb, b.radius);
        }
      }
      break;
    }
  }
  return {};
}

// ------------------------------------------------------------------ Collider

Collider::Pose Collider::WorldPose(const Object& o) {
  // One walk up the chain instead of three (position, rotation, scale).
  Pose p{o.LocalPosition(), o.LocalRotation(), o.LocalScale()};
  for (const Object* q = o.Parent(); q; q = q->Parent()) {
    p.position = q->LocalPosition() + q->LocalRotation() * (q->LocalScale() * p.position);
    p.rotation = q->LocalRotation() * p.rotation;
    p.scale = q->LocalScale() * p.scale;
  }
  p.rotation = glm::normalize(p.rotation);
  return p;
}

const Collider::Cache& Collider::Current(uint64_t chainStamp) const {
  const Vec3 fields = ShapeFields();
  if (cache_.stamp == chainStamp && cache_.center == center && cache_.fields == fields) return cache_;
  MakeShape(WorldPose(GetObject()), cache_.shape);
  cache_.bounds = cache_.shape.WorldBounds();
  cache_.stamp = chainStamp;
  cache_.center = center;
  cache_.fields = fields;
  return cache_;
}

RigidBody* Collider::AttachedBody() const {
  const Physics* physics = slot_.physics ? slot_.physics : GetWorld().FindService<Physics>();
  return physics ? physics->FindAttachedBody(GetObject()) : nullptr;
}

void Collider::SetEnabled(bool on) {
  if (on == enabled) return;
  enabled = on;
  if (slot_.physics) slot_.physics->Switched(*this);
}

void Collider::OnEnable() { GetWorld().Service<Physics>().Register(*this); }

void Collider::OnDisable() {
  if (slot_.physics) slot_.physics->Unregister(*this);
}

SR_COMPONENT(Collider) {
  type.Field("center", &Collider::center)
      .Field("isTrigger", &Collider::isTrigger)
      .Field("layer", &Collider::layer)
      .Field("obstacle", &Collider::obstacle)
      .Field("friction", &Collider::friction)
      .Field("enabled", &Collider::enabled);
}

}  // namespace sr
