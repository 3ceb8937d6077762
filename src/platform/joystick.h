#pragma once
// Joystick: the on-screen stick as the game sees it, two axes in -1..1.
//
// Whatever input the target has feeds it through SetAxes: the renderer's
// touch / mouse stick and the keyboard in desktop and browser runs, the
// input script or the autoplay bot in headless runs. The game's movement
// reads Horizontal() (right +) and Vertical() (up +) each frame.
//
// Rules:
// - Each axis is clamped to -1..1; anything not a number reads 0.
// - Not interactable (SetInteractable(false)) or switched off: the axes
//   read 0 and SetAxes is ignored until it is interactable again; the feed
//   must move the stick again to count (nothing is remembered).
// - Reset puts both axes back to 0 (a lifted finger).
// - Joystick::Main(world) is the first enabled joystick, for the feeds.
//
//   Joystick& stick = *Joystick::Main(world);
//   stick.SetAxes(0.3f, 1.0f);           // a finger up and a little right
//   float h = stick.Horizontal();        // 0.3
#include "platform/component.h"

namespace sr {

class World;

class Joystick : public ComponentOf<Joystick> {
 public:
  // --- fields the scene sets ---
  bool interactable = true;

  // --- public state ---
  float Horizontal() const { return Live() ? horizontal_ : 0.0f; }
  float Vertical() const { return Live() ? vertical_ : 0.0f; }
  // By name, as input scripts write them ("Horizontal", "Vertical"); 0 for others.
  float Axis(const char* name) const;
  bool IsInteractable() const { return interactable; }

  // --- operations ---
  void SetAxes(float horizontal, float vertical);
  void Reset();
  void SetInteractable(bool on);

  // The first enabled joystick of the world, or nullptr.
  static Joystick* Main(World& world);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool Live() const { return interactable && ActiveInHierarchy(); }
  float horizontal_ = 0.0f;
  float vertical_ = 0.0f;
};

}  // namespace sr
