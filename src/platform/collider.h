#pragma once
// Colliders: the solid or trigger volume of a scene object, in the object's
// world pose (position, rotation and lossy scale, read afresh every fixed
// step, so tweens, re-parenting and run-time changes of centre or size count
// from the next step on).
//
// A collider belongs to the nearest RigidBody on its object or an ancestor
// (its "attached body"); without one it is static. Solid colliders stop
// dynamic bodies; triggers stop nothing and report pairs instead (see
// physics.h for the rules of contacts and trigger pairs).
//
// Rules:
// - `enabled` is the scene's flag; at run time call SetEnabled, which drops
//   the collider's trigger pairs at once and silently (no leave). Writing
//   the field directly takes effect at the next fixed step, with the same
//   silent drop.
// - `layer` is 0..31; the Physics service's matrix says which layers meet.
// - `obstacle` marks solid colliders that navigation bakes as blocked cells
//   (from WorldBounds()); physics itself ignores the flag.
// - Lossy scale is applied per axis of the shape; shear from rotated,
//   non-uniformly scaled parents is ignored.
//
//   Object& wall = world.CreateObject("Wall");
//   auto& box = wall.Add<BoxCollider>();
//   box.size = {0.2f, 1.0f, 8.0f};
//   box.obstacle = true;
//   Bounds b = box.WorldBounds();
#include <cstdint>

#include "platform/component.h"
#include "platform/math.h"

namespace sr {

class Physics;
class RigidBody;

// An axis-aligned world-space box.
struct Bounds {
  Vec3 min{0.0f};
  Vec3 max{0.0f};

  Vec3 Centre() const { return (min + max) * 0.5f; }
  Vec3 Size() const { return max - min; }
  bool Overlaps(const Bounds& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y && min.z <= o.max.z &&
           o.min.z <= max.z;
  }
};

// A collider's volume in world space: an oriented box, a sphere, or a
// capsule (the points within `radius` of the segment centre ± segment).
struct Shape {
  enum class Kind : uint8_t { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  Vec3 centre{0.0f};
  Vec3 axis[3] = {kRight, kUp, kForward};  // box: its unit axes in world space
  Vec3 half{0.0f};                         // box: half extents along axis[i]
  float radius = 0.0f;                     // sphere, capsule
  Vec3 segment{0.0f};                      // capsule: from the centre to one cap's centre

  Bounds WorldBounds() const;
  void Translate(const Vec3& d) { centre += d; }
};

// How far apart two shapes are: `distance` along `normal` (a unit vector
// pointing from b towards a); negative when they overlap, then the depth to
// push a out along normal. For boxes this is the separating-axis distance,
// exact when they overlap and a lower bound when they are apart.
struct Separation {
  Vec3 normal{0.0f, 1.0f, 0.0f};
  float distance = 0.0f;
};
Separation Separate(const Shape& a, const Shape& b);

class Collider : public Component {
 public:
  // --- fields the scene sets ---
  Vec3 center{0.0f};  // in the object's local space
  bool isTrigger = false;
  int layer = 0;          // 0..31
  bool obstacle = false;  // navigation bakes it as blocked
  float friction = 0.6f;  // a pair uses the smaller of its two values
  bool enabled = true;

  // --- public state ---
  bool Enabled() const { return enabled; }
  // The shape in world space now, from the object's current pose (made
  // afresh only when a pose up the chain or the shape's fields changed).
  Shape WorldShape() const { return Current(GetObject().ChainPoseStamp()).shape; }
  Bounds WorldBounds() const { return Current(GetObject().ChainPoseStamp()).bounds; }
  // The RigidBody on this object or the nearest ancestor that has one
  // active, or nullptr for a static collider.
  RigidBody* AttachedBody() const;

  // --- operations ---
  void SetEnabled(bool on);

 protected:
  struct Pose {
    Vec3 position{0.0f};
    Quat rotation = Identity();
    Vec3 scale{1.0f};
  };
  // The shape for the object's world pose.
  virtual void MakeShape(const Pose& pose, Shape& out) const = 0;
  // The fields of the subclass that MakeShape reads (besides `center`).
  virtual Vec3 ShapeFields() const = 0;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Physics;
  static Pose WorldPose(const Object& o);

  // Run-time bookkeeping of the Physics service; a copy starts unregistered.
  struct Slot {
    Slot() = default;
    Slot(const Slot&) {}
    Slot& operator=(const Slot&) { return *this; }
    Physics* physics = nullptr;
    uint32_t serial = 0;      // registration order; 0 while not registered
    uint32_t generation = 0;  // bumped when switched off: stale calls are skipped
    int entry = -1;           // its row in this step's tables, -1 when not in them
  };
  Slot slot_;

  // The world shape as last made and what it was made from, and likewise the
  // attached body; a copy starts empty.
  struct Cache {
    Cache() = default;
    Cache(const Cache&) {}
    Cache& operator=(const Cache&) { return *this; }
    uint64_t stamp = 0;  // the object's ChainPoseStamp() then; 0: never made
    Vec3 center{0.0f};
    Vec3 fields{0.0f};
    Shape shape;
    Bounds bounds;
    uint64_t bodyStamp = 0;    // ChainPoseStamp() when the body was looked up
    uint64_t bodyVersion = 0;  // the Physics service's body version then
    RigidBody* body = nullptr;
  };
  mutable Cache cache_;
  // The shape for the object's pose now; `chainStamp` is its ChainPoseStamp().
  const Cache& Current(uint64_t chainStamp) const;
};

}  // namespace sr
