/*
 * Ties a body to its world's Physics service while it is enabled: enabling registers it, and
 * disabling leaves through the pointer kept in its slot. Impulses change velocity at once and do
 * not wait in force_.
 */
#include "platform/rigid_body.h"

#include <algorithm>

#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace sr {

void RigidBody::AddImpulse(const Vec3& impulse) {
  // The floor of 1e-4 keeps a zero mass from dividing by zero: an impulse of 1 then adds 10000.
  if (!isKinematic) velocity += impulse / std::max(mass, 1e-4f);
}

void RigidBody::Stop() { velocity = angularVelocity = force_ = Vec3(0.0f); }

void RigidBody::OnEnable() { GetWorld().Service<Physics>().Register(*this); }

void RigidBody::OnDisable() {
  if (slot_.physics) slot_.physics->Unregister(*this);
}

SR_COMPONENT(RigidBody) {
  type.Field("mass", &RigidBody::mass)
      .Field("isKinematic", &RigidBody::isKinematic)
      .Field("useGravity", &RigidBody::useGravity)
      .Field("drag", &RigidBody::drag)
      .Field("angularDrag", &RigidBody::angularDrag)
      .Field("freezeRotation", &RigidBody::freezeRotation)
      .Field("freezePositionX", &RigidBody::freezePositionX)
      .Field("freezePositionY", &RigidBody::freezePositionY)
      .Field("freezePositionZ", &RigidBody::freezePositionZ)
      .Field("velocity", &RigidBody::velocity)
      .Field("angularVelocity", &RigidBody::angularVelocity);
}

}  // namespace sr
