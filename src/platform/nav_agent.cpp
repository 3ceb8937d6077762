/*
 * Turns a destination into a list of corners, then walks the object along them frame by frame.
 * SetDestination stores the target and calls Plan, which fills corners_ or leaves pathPending_
 * set, in which case OnFrame plans again. next_ separates the corners already passed from those
 * ahead, and the remaining length is measured from the object's current position. Path lengths are
 * flat: y takes no part in them, and the walk leaves the object's height alone.
 */
#include "platform/nav_agent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/navigation.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace sr {

namespace {

constexpr float kSameDestination = 1e-3f;
constexpr float kOnCorner = 1e-5f;

float FlatDistance(const Vec3& a, const Vec3& b) { return std::hypot(b.x - a.x, b.z - a.z); }

}  // namespace

float NavAgent::RemainingDistance() const {
  if (pathPending_) return std::numeric_limits<float>::infinity();
  if (!hasPath_) return 0.0f;
  return PathLengthAhead();
}

float NavAgent::PathLengthAhead() const {
  if (next_ >= corners_.size()) return 0.0f;
  float length = FlatDistance(GetObject().Position(), corners_[next_]);
  for (size_t i = next_ + 1; i < corners_.size(); ++i) length += FlatDistance(corners_[i - 1], corners_[i]);
  return length;
}

std::vector<Vec3> NavAgent::Corners() const {
  std::vector<Vec3> out;
  if (!hasPath_) return out;
  const Vec3 p = GetObject().Position();
  // The height comes from the first corner, which FindPath puts on the floor, because the object
  // itself may be higher or lower.
  out.push_back({p.x, corners_.empty() ? p.y : corners_.front().y, p.z});
  out.insert(out.end(), corners_.begin() + static_cast<std::ptrdiff_t>(std::min(next_, corners_.size())),
             corners_.end());
  return out;
}

bool NavAgent::SetDestination(const Vec3& target) {
  // A stored target whose plan ended without a grid has neither a path nor a pending plan, so
  // asking for it again does plan again.
  if (hasDestination_ && (hasPath_ || pathPending_) && glm::distance(target, destination_) < kSameDestination)
    return true;
  destination_ = target;
  hasDestination_ = true;
  return Plan();
}

bool NavAgent::Plan() {
  Navigation& nav = GetWorld().Service<Navigation>();
  corners_.clear();
  next_ = 0;
  partial_ = false;
  if (!nav.HasArea()) {
    pathPending_ = true;
    hasPath_ = false;
    return false;
  }
  pathPending_ = false;
  const PathResult result = nav.FindPath(GetObject().Position(), destination_, corners_);
  hasPath_ = result != PathResult::NoGrid;
  partial_ = result == PathResult::Partial;
  // FindPath puts the starting point in corner 0, so the first corner to walk to is 1.
  next_ = hasPath_ ? 1 : 0;
  return hasPath_;
}

void NavAgent::ResetPath() {
  hasDestination_ = pathPending_ = hasPath_ = partial_ = false;
  corners_.clear();
  next_ = 0;
  velocity_ = Vec3(0.0f);
  currentSpeed_ = 0.0f;
}

void NavAgent::Warp(const Vec3& position) {
  GetObject().SetPosition(position);
  ResetPath();
}

void NavAgent::OnDisable() { ResetPath(); }

void NavAgent::OnFrame() {
  // A plan that succeeds here is walked in the same frame.
  if (pathPending_) Plan();
  if (hasPath_) Walk(Dt());
}

void NavAgent::Walk(float dt) {
  Object& object = GetObject();
  const Vec3 start = object.Position();
  const float remaining = PathLengthAhead();
  const float ahead = std::max(0.0f, remaining - stoppingDistance);

  // Speed along the path: towards full speed (or zero when stopped or
  // within the stopping distance) by the acceleration, capped by braking.
  const float wanted = (isStopped || ahead <= 0.0f) ? 0.0f : speed;
  if (acceleration <= 0.0f) {
    // Without a positive acceleration the speed jumps straight to the wanted value, and the
    // braking cap below is skipped too.
    currentSpeed_ = wanted;
  } else if (currentSpeed_ < wanted) {
    currentSpeed_ = std::min(wanted, currentSpeed_ + acceleration * dt);
  } else {
    currentSpeed_ = std::max(wanted, currentSpeed_ - acceleration * dt);
  }
  // sqrt(2 * a * d) is the highest speed that deceleration a can bring to zero within distance d.
  // With acceleration 8 and 0.25 units ahead, the cap is 2 units per second.
  if (autoBraking && acceleration > 0.0f)
    currentSpeed_ = std::min(currentSpeed_, std::sqrt(2.0f * acceleration * ahead));

  float step = std::min(currentSpeed_ * dt, remaining);
  float x = start.x, z = start.z;
  Vec3 dir(0.0f);
  // One step may pass several corners: with a step of 0.5 and the next corner 0.2 away, 0.3 is
  // left for the leg after it.
  while (next_ < corners_.size()) {
    const Vec3& c = corners_[next_];
    const float dx = c.x - x, dz = c.z - z;
    const float len = std::hypot(dx, dz);
    if (len <= kOnCorner) {
      ++next_;
      continue;
    }
    // This test follows the corner check so that an agent resting on the last corner still moves
    // next_ past it when its step is 0.
    if (step <= 0.0f) break;
    dir = Vec3(dx / len, 0.0f, dz / len);
    if (len <= step) {
      x = c.x;
      z = c.z;
      step -= len;
      ++next_;
    } else {
      x += dir.x * step;
      z += dir.z * step;
      step = 0.0f;
    }
  }
  if (next_ >= corners_.size()) currentSpeed_ = 0.0f;  // at the end
  object.SetPosition({x, start.y, z});
  const float moved = std::hypot(x - start.x, z - start.z);
  // Velocity is the real displacement over the frame, so a frame that rounds a corner reports the
  // straight line between its two ends.
  velocity_ = dt > 0.0f ? Vec3(x - start.x, 0.0f, z - start.z) / dt : Vec3(0.0f);
  // Normalising a zero displacement would give NaN, so an object that did not move keeps its
  // rotation.
  if (updateRotation && moved > 0.0f) {
    const Vec3 facing = glm::normalize(Vec3(x - start.x, 0.0f, z - start.z));
    object.SetRotation(RotateTowards(object.Rotation(), LookRotation(facing), angularSpeed * dt));
  }
}

SR_COMPONENT(NavAgent) {
  type.Field("speed", &NavAgent::speed)
      .Field("angularSpeed", &NavAgent::angularSpeed)
      .Field("acceleration", &NavAgent::acceleration)
      .Field("stoppingDistance", &NavAgent::stoppingDistance)
      .Field("autoBraking", &NavAgent::autoBraking)
      .Field("updateRotation", &NavAgent::updateRotation)
      .Field("isStopped", &NavAgent::isStopped)
      .State("destination", [](const NavAgent& a) { return a.Destination(); })
      .State("velocity", [](const NavAgent& a) { return a.Velocity(); })
      .State("remainingDistance", [](const NavAgent& a) { return a.RemainingDistance(); })
      .State("pathPending", [](const NavAgent& a) { return a.PathPending(); })
      .State("hasPath", [](const NavAgent& a) { return a.HasPath(); });
}

}  // namespace sr
