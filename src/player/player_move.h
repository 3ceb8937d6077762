#pragma once
// PlayerMove: steers the player character with the on-screen joystick.
//
// Every frame the stick's axes become the character's velocity and facing:
// stick up is world +X, stick right is world −Z. The reading is clamped to
// length 1, so a full diagonal runs no faster than `speed`; the vertical
// velocity is written as 0 every frame, so the character stays on the floor.
// Above a deflection of 0.05 the character turns towards its motion
// (normalised interpolation, factor frame time × speedRotation). The
// animation float "Velocity" is the clamped deflection; the bool "RunBox"
// (carrying pose) is set only through AnimBox, by the stack and the
// warehouse zone marker.
//
// The object also carries a RigidBody and an Animator, fetched before the
// first frame.
#include "platform/animator.h"
#include "platform/component.h"
#include "platform/joystick.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/rigid_body.h"

namespace sr {

class PlayerMove : public ComponentOf<PlayerMove> {
 public:
  // --- fields the scene sets ---
  float speed = 0.0f;          // units per second at full deflection; raised by upgrades
  float speedRotation = 0.0f;  // turning-rate factor per second
  Ref<Joystick> joystick;

  // --- public state ---
  const Vec3& Input() const { return _input; }

  // --- operations ---
  // Sets the animation bool "RunBox" (the carrying pose).
  void AnimBox(bool status);
  // Resets the joystick (axes back to 0) and stops it reacting to touches.
  void DisableJoystick();
  void EnableJoystick();

 protected:
  void OnStart() override;
  void OnFrame() override;

 private:
  void JoyStickInteractable(bool state);
  Animator* Anim();

  Ref<RigidBody> _rigidbody;
  Ref<Animator> _animator;
  Vec3 _input{0.0f};
};

}  // namespace sr
