#pragma once
// A rigid body: makes its object move under physics (dynamic) or marks it as
// a moving thing that physics only observes (kinematic).
//
// Dynamic bodies: gravity (world settings) when useGravity, forces, drag,
// then contacts with solid colliders (stopped, resting, sliding with
// friction); physics writes the object's world position. `velocity` may be
// read and set at any time; a character sets it every frame and lets the
// contacts take away what walls forbid (give its collider friction 0 so
// that sliding along a wall keeps the parallel part of the motion).
// Kinematic bodies are moved only by their object's transform (tweens,
// re-parenting); they push dynamic bodies out of their way, are never moved
// by physics, and take part in trigger pairs.
//
// Rotation: contacts never turn a body (no torque, no tipping). A dynamic
// body's angularVelocity (world axes, radians per second) turns its object
// unless freezeRotation; angularDrag slows it.
//
// Rules:
// - AddForce(F) is spread over the next fixed step: velocity += F / mass ×
//   step, once. Called from OnPhysicsStep it acts in that step; from
//   OnFrame, in the next one. AddImpulse(J) adds J / mass at once.
// - A body covers the colliders on its object and on descendants that have
//   no body of their own.
// - freezePositionX/Y/Z keep that world axis still, whatever pushes.
//
//   auto& body = box.Add<RigidBody>();
//   body.mass = 1.0f;
//   body.AddForce({0, 0, -150});    // the truck's push
#include "platform/component.h"
#include "platform/math.h"

namespace sr {

class Physics;

class RigidBody : public ComponentOf<RigidBody> {
 public:
  // --- fields the scene sets ---
  float mass = 1.0f;
  bool isKinematic = false;
  bool useGravity = true;
  float drag = 0.0f;  // velocity *= 1 / (1 + drag × step)
  float angularDrag = 0.05f;
  bool freezeRotation = false;
  bool freezePositionX = false;
  bool freezePositionY = false;
  bool freezePositionZ = false;

  // --- public state ---
  Vec3 velocity{0.0f};
  Vec3 angularVelocity{0.0f};
  bool IsDynamic() const { return !isKinematic; }

  // --- operations ---
  void AddForce(const Vec3& force) { force_ += force; }
  void AddImpulse(const Vec3& impulse);
  // Stops all motion and drops forces not yet applied.
  void Stop();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Physics;
  struct Slot {  // the Physics service's bookkeeping; a copy starts unregistered
    Slot() = default;
    Slot(const Slot&) {}
    Slot& operator=(const Slot&) { return *this; }
    Physics* physics = nullptr;
    int entry = -1;  // its row among this step's dynamic bodies
  };
  Vec3 force_{0.0f};  // to apply in the next fixed step
  Slot slot_;
};

}  // namespace sr
