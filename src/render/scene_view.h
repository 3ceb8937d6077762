#pragma once
// SceneView: the picture of a running World, rebuilt after each frame as a
// DrawList, and the buttons on it for the input to hit.
//
// What it reads (and it only reads; nothing here changes the game):
// - every Visual on an object active in the hierarchy, each shape in the
//   object's world pose and lossy scale; a Visual's shadow goes under its
//   widest shape only, so a figure of several shapes casts one blob;
// - TextLabel and Image: under a Canvas they are screen items (their
//   canvas's sortOrder puts whole canvases over each other), elsewhere world
//   labels and flat world images at their object's pose;
// - LineRenderer: one band per segment; Camera::Main: the view (a default
//   view over the origin without one).
//
// Characters. An object whose Animator names a walk or a carry parameter
// (`walkParameter`, `carryParameter`) is a figure, and the
// shapes of the Visual on that same object are posed by those values, read
// in the figure's own axes (+Z forward, +Y up):
// - run: the whole figure bobs; shapes in its lower quarter standing off the
//   middle line are legs and swing from their top, shapes at shoulder height
//   outside the body are arms and swing against the legs; the amount grows
//   with the parameter up to 1 (full stride);
// - carry: arms are held forward, level, and stop swinging.
// Other Visuals under a figure (the carried stack, a cap) are drawn as the
// scene has them.
//
// Buttons. Button objects on a canvas are hit through the rectangle of their
// Image (else of their TextLabel), as drawn in the last build; the topmost
// clickable one wins (higher canvas, then higher layer, then later in the
// scene).
//
//   SceneView view(world);
//   world.Frame(dt);
//   renderer.Draw(view.Build({780, 1688}, stick.Overlay()), 780, 1688);
//   if (Button* b = view.ButtonAt(tap)) b->Click();
#include <cstddef>
#include <vector>

#include "platform/ref.h"
#include "render/draw_list.h"
#include "render/screen_layout.h"

namespace sr {
class World;
class Object;
class Button;
class Canvas;
class Visual;
class Animator;
}  // namespace sr

namespace sr::render {

// How strongly a figure is posed this frame, from its animator.
struct FigurePose {
  float run = 0.0f;    // 0 standing .. 1 full stride
  bool carry = false;  // arms forward
  float phase = 0.0f;  // radians into the stride
};

class SceneView {
 public:
  explicit SceneView(World& world);

  // Rebuilds the picture for a framebuffer of `screen` pixels.
  const DrawList& Build(glm::vec2 screen, const JoystickOverlay& joystick = {});
  const DrawList& Frame() const { return frame_; }

  // The topmost clickable button under a framebuffer point (origin top-left,
  // y down) in the last build, or nullptr.
  Button* ButtonAt(glm::vec2 point) const;

  // The pose of a figure, or nothing (run 0, no carry) for an animator
  // without the figure's parameters.
  static FigurePose PoseOf(const Animator& animator, double time);
  static bool IsFigure(const Animator& animator);

 private:
  struct ButtonRect {
    Ref<Button> button;
    PixelRect rect;
    int layer;
  };
  struct CanvasInfo {
    const sr::Canvas* canvas;
    float ratio;  // its pixels per reference pixel over the list's
    int layer_base;
  };

  void Visit(const Object& object, const CanvasInfo* canvas);
  void AddVisual(const Object& object, const Visual& visual);
  void AddFigure(const Object& object, const Visual& visual, const FigurePose& pose);
  void AddScreenItems(const Object& object, const CanvasInfo& canvas);
  void AddWorldItems(const Object& object);
  CanvasInfo CanvasInfoOf(const sr::Canvas& canvas) const;

  World& world_;
  DrawList frame_;
  glm::vec2 screen_{1.0f};
  bool canvas_chosen_ = false;
  std::vector<ButtonRect> buttons_;
};

}  // namespace sr::render
