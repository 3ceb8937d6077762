#pragma once
// Vector and rotation mathematics of the game world.
//
// World axes: +Y up, +Z forward, +X right (left-handed). The forward of a
// rotation q is q * (0, 0, 1). Euler angles are in degrees and are applied
// Z first, then X, then Y, so FromEuler({x, y, z}) == Ry * Rx * Rz.
//
//   Quat q = FromEuler({0, 90, 0});   // turn right
//   Forward(q);                        // ~(1, 0, 0)
//   LookRotation({0, 0, -1});          // face backwards, up stays +Y
#include <climits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sr {

// a + b, held at the ends of the int range instead of overflowing.
inline int SaturatedSum(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};

inline Quat Identity() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

inline Vec3 Forward(const Quat& q) { return q * kForward; }
inline Vec3 Up(const Quat& q) { return q * kUp; }
inline Vec3 Right(const Quat& q) { return q * kRight; }

// Euler degrees (x, y, z) -> rotation, applied Z, then X, then Y.
Quat FromEuler(const Vec3& degrees);
// Rotation -> Euler degrees, each in [0, 360), the inverse of FromEuler.
Vec3 ToEuler(const Quat& q);
// The rotation whose forward is `forward` and whose up leans towards `up`.
// A zero forward gives the identity; a forward parallel to up picks a
// stable right axis.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
// Normalised linear interpolation along the shorter arc; t is clamped to [0, 1].
Quat Nlerp(const Quat& a, const Quat& b, float t);
// Straight-line interpolation; t is clamped to [0, 1].
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
// Rotation that turns from `from` towards `to` by at most maxDegrees.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
// Angle between two rotations in degrees.
float AngleBetween(const Quat& a, const Quat& b);

// v truncated towards zero into [lo, hi]; NaN gives lo. A plain cast of a
// float that does not fit an int is undefined, and positions, sizes and
// speeds set from outside may be anything.
inline int ClampToInt(double v, int lo, int hi) {
  if (!(v > static_cast<double>(lo))) return lo;
  if (!(v < static_cast<double>(hi))) return hi;
  return static_cast<int>(v);
}

}  // namespace sr
