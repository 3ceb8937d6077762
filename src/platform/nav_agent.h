#pragma once
// NavAgent: walks its object along navigation paths on the floor.
//
// SetDestination plans a path at once (Navigation::FindPath); each frame the
// agent moves its object's world x and z along the path's corners, speeding
// up and slowing down by `acceleration`, and turns it towards its motion by
// at most `angularSpeed` degrees a second. It stops when the remaining
// distance along the path is within `stoppingDistance`.
//
// Rules:
// - Setting the destination it already has (within 1 mm) does nothing: no
//   new plan, the walk goes on.
// - PathPending() is true only while no plan could be made yet (no
//   navigation area so far); the agent retries every frame. Once a path
//   exists it is false and HasPath() is true, also after arrival.
// - RemainingDistance() is the length along the path from the object to the
//   path's end: infinite while pending, 0 without a path.
// - A destination off the floor or in an obstacle is moved to the nearest
//   walkable point (Destination() keeps what was asked for); an unreachable
//   one gives a path to the closest reachable point (IsPathPartial()).
// - isStopped halts the walk (braking) and keeps the path; switching the
//   object off forgets the path.
// - Agents do not avoid each other.
//
//   agent.stoppingDistance = 0.1f;
//   agent.SetDestination(queuePlace.Position());
//   if (!agent.PathPending() && agent.RemainingDistance() <= agent.stoppingDistance) Arrived();
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace sr {

class NavAgent : public ComponentOf<NavAgent> {
 public:
  // --- fields the scene sets ---
  float speed = 3.5f;           // units per second at full walk
  float angularSpeed = 360.0f;  // degrees per second
  float acceleration = 8.0f;    // units per second per second
  float stoppingDistance = 0.0f;
  bool autoBraking = true;     // slow down so as to stop at the stopping distance
  bool updateRotation = true;  // turn the object towards its motion
  bool isStopped = false;

  // --- public state ---
  const Vec3& Destination() const { return destination_; }
  const Vec3& Velocity() const { return velocity_; }
  float RemainingDistance() const;
  bool PathPending() const { return pathPending_; }
  bool HasPath() const { return hasPath_; }
  bool IsPathPartial() const { return partial_; }
  // The corners still ahead, at floor height, the object's position first.
  std::vector<Vec3> Corners() const;

  // --- operations ---
  // Returns false when there is no floor to walk on (the plan is retried).
  bool SetDestination(const Vec3& target);
  void ResetPath();
  // Moves the object at once and forgets the path.
  void Warp(const Vec3& position);

 protected:
  void OnFrame() override;
  void OnDisable() override;

 private:
  bool Plan();
  void Walk(float dt);
  float PathLengthAhead() const;

  Vec3 destination_{0.0f};
  Vec3 velocity_{0.0f};
  bool hasDestination_ = false;
  bool pathPending_ = false;
  bool hasPath_ = false;
  bool partial_ = false;
  float currentSpeed_ = 0.0f;
  float remaining_ = 0.0f;
  std::vector<Vec3> corners_;
  size_t next_ = 0;  // the corner walked towards
};

}  // namespace sr
