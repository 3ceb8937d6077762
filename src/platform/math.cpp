/*
 * Converts between Euler angles and quaternions, and blends, compares and limits rotations.
 * ToEuler undoes the axis order that FromEuler composes, and RotateTowards gets its step from
 * AngleBetween. Since q and -q are the same rotation, the blends flip one input when the dot
 * product is negative, and AngleBetween uses the absolute value.
 */
#include "platform/math.h"

#include <algorithm>
#include <cmath>

namespace sr {
namespace {

float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0.0f) d += 360.0f;
  // Adding 360 to a tiny negative remainder such as -1e-6 rounds to exactly 360, which must become
  // 0.
  if (d >= 360.0f) d -= 360.0f;
  return d;
}

}  // namespace

Quat FromEuler(const Vec3& degrees) {
  const Vec3 r = glm::radians(degrees);
  const Quat qx = glm::angleAxis(r.x, kRight);
  const Quat qy = glm::angleAxis(r.y, kUp);
  const Quat qz = glm::angleAxis(r.z, kForward);
  return glm::normalize(qy * qx * qz);
}

Vec3 ToEuler(const Quat& q) {
  // m[col][row]; R = Ry * Rx * Rz gives m12 = -sin(x).
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  const float m12 = m[2][1];
  float x, y, z;
  // Near x = 90 or -90 degrees the arguments of both atan2 calls shrink to zero, so yaw and roll
  // can no longer be told apart.
  if (std::abs(m12) < 0.99999f) {
    x = std::asin(-m12);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {  // looking straight up or down: fold the roll into the yaw
    x = m12 < 0.0f ? glm::half_pi<float>() : -glm::half_pi<float>();
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  const float len = glm::length(forward);
  if (len < 1e-6f) return Identity();
  const Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Forward is parallel to up: any right axis perpendicular to it will do.
    r = glm::cross(std::abs(f.x) < 0.9f ? kRight : kForward, f);
    // For forward +Y the two crosses give +Z and then -X, so up comes out as +Z.
    r = glm::cross(r, f);
  }
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Quat Nlerp(const Quat& a, const Quat& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  const Quat bb = glm::dot(a, b) < 0.0f ? -b : b;
  const Quat q(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t,
               a.z + (bb.z - a.z) * t);
  const float len = glm::length(q);
  return len < 1e-9f ? b : q / len;
}

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return a + (b - a) * t;
}

float AngleBetween(const Quat& a, const Quat& b) {
  // Rounding can lift the dot product above 1, where acos gives NaN. It is the cosine of half the
  // angle: 0.7071 means 90 degrees.
  const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return glm::degrees(2.0f * std::acos(d));
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  const float angle = AngleBetween(from, to);
  if (angle < 1e-4f) return to;
  const float t = std::min(1.0f, maxDegrees / angle);
  return glm::normalize(glm::slerp(from, glm::dot(from, to) < 0.0f ? -to : to, t));
}

}  // namespace sr
