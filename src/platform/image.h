#pragma once
// Image: a coloured rectangle with a fill amount (progress discs over buy
// points, bars, panels, button faces). Under a Canvas it is a screen image,
// placed by anchor and offset, `size` in reference pixels; elsewhere it is
// a flat rectangle in the world, in its object's local XY plane, `size` in
// world units.
//
// Rules:
// - fillAmount is kept in 0..1 by SetFillAmount; FillAmount() clamps a value
//   written directly. How the amount shows is fillMethod's business.
// - Drawn while its object is active in the hierarchy and `enabled` is set.
//
//   auto& disc = buyPoint.Add<Image>();
//   disc.fillMethod = FillMethod::Radial;
//   disc.SetFillAmount(elapsed / waitingTime);
#include "platform/color.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ui_layout.h"

namespace sr {

class Image : public ComponentOf<Image> {
 public:
  // --- fields the scene sets ---
  Color colour{1.0f, 1.0f, 1.0f, 1.0f};
  float fillAmount = 1.0f;
  FillMethod fillMethod = FillMethod::None;
  Vec2 size{100.0f, 100.0f};  // reference pixels on a canvas, else world units
  float cornerRadius = 0.0f;  // same units; half the size makes a disc
  bool enabled = true;
  // On a canvas:
  Anchor anchor = Anchor::Centre;
  Vec2 offset{0.0f};  // reference pixels from the anchor, y up
  int layer = 0;

  // --- public state ---
  float FillAmount() const;
  bool OnScreen() const;  // under a Canvas
  bool Visible() const { return enabled && ActiveInHierarchy(); }

  // --- operations ---
  void SetFillAmount(float amount);
};

}  // namespace sr
