/*
 * Each frame reads the joystick into _input, which then drives the animation, velocity and facing;
 * with no joystick the input is zero and the character stops.
 */
#include "player/player_move.h"

#include <cmath>

#include "platform/registry.h"

namespace sr {

SR_COMPONENT(PlayerMove) {
  type.Field("speed", &PlayerMove::speed)
      .Field("speedRotation", &PlayerMove::speedRotation)
      .Field("joystick", &PlayerMove::joystick)
      .State("_input", [](const PlayerMove& m) { return m.Input(); })
      .Operation("DisableJoystick", &PlayerMove::DisableJoystick)
      .Operation("EnableJoystick", &PlayerMove::EnableJoystick);
}

void PlayerMove::OnStart() {
  _rigidbody = Get<RigidBody>();
  _animator = Get<Animator>();
}

Animator* PlayerMove::Anim() {
  // AnimBox can be called by other components before OnStart has run, so the animator is fetched
  // on demand.
  if (!_animator) _animator = Get<Animator>();
  return _animator.Get();
}

void PlayerMove::OnFrame() {
  float horizontal = 0.0f, vertical = 0.0f;
  if (Joystick* stick = joystick.Get()) {
    horizontal = stick->Horizontal();
    vertical = stick->Vertical();
  }
  _input.x = vertical;
  _input.z = -horizontal;

  const float length = glm::length(_input);
  // Input (1, 0, 1) has length 1.41 and becomes about (0.71, 0, 0.71). Shorter input is not
  // divided, which also keeps a zero length out of the division.
  const Vec3 clamped = glm::dot(_input, _input) > 1.0f ? _input / length : _input;
  if (Animator* anim = Anim()) anim->SetFloat("Velocity", glm::length(clamped));
  if (RigidBody* body = _rigidbody.Get()) body->velocity = clamped * speed;

  // Near rest the last facing is kept, as a tiny vector gives no steady direction.
  if (length > 0.05f) {
    Object& self = GetObject();
    self.SetRotation(Nlerp(self.Rotation(), LookRotation(_input, kUp), Dt() * speedRotation));
  }
  if (RigidBody* body = _rigidbody.Get()) body->angularVelocity = Vec3{0.0f};
}

void PlayerMove::AnimBox(bool status) {
  if (Animator* anim = Anim()) anim->SetBool("RunBox", status);
}

void PlayerMove::JoyStickInteractable(bool state) {
  Joystick* stick = joystick.Get();
  if (!stick) return;
  if (state) {
    stick->SetInteractable(true);
  } else {
    // OnFrame keeps reading a disabled stick, so a leftover deflection would keep the character
    // running.
    stick->Reset();
    stick->SetInteractable(false);
  }
}

void PlayerMove::DisableJoystick() { JoyStickInteractable(false); }

void PlayerMove::EnableJoystick() { JoyStickInteractable(true); }

}  // namespace sr
