#pragma once
// SceneView: the picture of a running World, rebuilt after each frame as a
// DrawList, and the buttons on it for the input to hit.
//
// What it reads (and it only reads; nothing here changes the game):
// - every Visual on an object active in the hierarchy, each shape in the
//   object's world pose and lossy scale; a Visual's shadow goes under its
//   widest shape only, so a figure of several shapes casts one blob;
// - TextLabel and Image: under a Canvas they are screen items (their
//   canvas's sortOrder puts whole canvases over each other) placed for the
//   screen's shape (render/screen_placement.h: a group with a WideLayout
//   takes its compact place on a screen wider than tall), elsewhere world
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
// Decor. A SceneDecor (render/shop_decor.h) may change how an object and
// everything under it is drawn — turned, scaled or recoloured for a moment,
// its labels left to the decor — and add items of its own after the scene;
// it is asked before each build and never changes the scene.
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
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/ref.h"
#include "platform/visual.h"
#include "render/draw_list.h"
#include "render/screen_layout.h"
#include "render/screen_placement.h"

namespace sr {
class World;
class Object;
class Button;
class Canvas;
class Visual;
class Animator;
class Image;
class TextLabel;
class LineRenderer;
}  // namespace sr

namespace sr::render {

// An object's own look: colours for its shapes by index (alpha 0 keeps the
// scene's), their materials by index (none beyond the list: plain), and
// parts added to it in its own axes (they move with it: a figure poses
// them with its own shapes) or, `instead`, drawn in place of its shapes.
struct FigureLook {
  std::vector<Colour> colours;
  std::vector<VisualShape> parts;
  std::vector<Material> materials;
  bool instead = false;
};

// How one object, and everything under it, is drawn differently this frame.
// The pose is changed about `pivot` (world): scaled along the object's own
// axes, then turned by `turn` (world axes), then moved by `lift` (world).
struct DisplayTweak {
  glm::vec3 pivot{0.0f};
  glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
  glm::vec3 lift{0.0f};
  bool own_labels = false;           // its TextLabel is the decor's to draw
  const FigureLook* look = nullptr;  // its own Visual only
};

// Presentation that sits on top of the scene (see the manual above).
class SceneDecor {
 public:
  virtual ~SceneDecor() = default;
  // Before the objects are visited: read the world, decide the tweaks.
  virtual void Prepare(const DrawList& frame, glm::vec2 screen) = 0;
  // The tweak of one object, or nullptr; asked once per object per build.
  virtual const DisplayTweak* TweakOf(const Object& object) const = 0;
  // After: add the decor's own items.
  virtual void Decorate(DrawList& frame, glm::vec2 screen) = 0;
};

// How strongly a figure is posed this frame, from its animator.
struct FigurePose {
  float run = 0.0f;    // 0 standing .. 1 full stride
  bool carry = false;  // arms forward
  float phase = 0.0f;  // radians into the stride
};

class SceneView {
 public:
  explicit SceneView(World& world);

  // How far (0..1) the view draws back to the camera's overview of the
  // start (its frameOverviewAt and frameOverviewUnits): the first seconds
  // of a game. Kept until changed; a new view has 0.
  void SetOverview(float amount) { overview_ = amount; }

  // The screen's shape beyond its size: framebuffer pixels per CSS pixel and
  // the safe-area insets (framebuffer pixels). Kept until changed; a new
  // view has 1 and none.
  void SetScreenShape(float pixels_per_css, const SafeInsets& safe);

  // Rebuilds the picture for a framebuffer of `screen` pixels.
  const DrawList& Build(glm::vec2 screen, const JoystickOverlay& joystick = {});
  const DrawList& Frame() const { return frame_; }
  // The decor asked at each build, or none; it must outlive its use here.
  void SetDecor(SceneDecor* decor) { decor_ = decor; }

  // The topmost clickable button under a framebuffer point (origin top-left,
  // y down) in the last build, or nullptr.
  Button* ButtonAt(glm::vec2 point) const;

  // The pose of a figure, or nothing (run 0, no carry) for an animator
  // without the figure's parameters.
  static FigurePose PoseOf(const Animator& animator, double time);
  static bool IsFigure(const Animator& animator);

  // What a build draws of one item, for a decor that draws one of the
  // scene's items as the scene would, elsewhere or with other words: an
  // Image or a TextLabel of a canvas placed at `at` (PlaceItem), and a
  // LineRenderer's band between two points at the world's `time`. Screen
  // layers are the item's own over those of the canvases below its own
  // (CanvasLayers).
  static ScreenImage ImageItem(const Image& image, const ScreenPlacement& at, int canvas_layers);
  static ScreenLabel LabelItem(const TextLabel& label, const ScreenPlacement& at, int canvas_layers);
  static render::Line LineItem(const LineRenderer& line, glm::vec3 from, glm::vec3 to, double time);
  static int CanvasLayers(const Object& item);

 private:
  struct ButtonRect {
    Ref<Button> button;
    PixelRect rect;
    int layer;
  };
  // The decor's tweaks in force while visiting, composed down the tree.
  struct Tweaked {
    bool any = false;
    glm::mat4 points{1.0f};  // world point to drawn point
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
  };
  struct CanvasInfo {
    const sr::Canvas* canvas;
    int layer_base;
  };
  // What is drawn of one object: its first component of each kind, found
  // once and kept while the object lives with the same components.
  struct Parts {
    std::shared_ptr<Alive> token;  // the object they were found on (an address can be reused)
    std::size_t components = 0;
    const sr::Canvas* canvas = nullptr;
    const Visual* visual = nullptr;
    const Animator* animator = nullptr;
    const Image* image = nullptr;
    const TextLabel* label = nullptr;
    Button* button = nullptr;
    const LineRenderer* line = nullptr;
  };
  // The scene's objects depth-first, each with its parts, the end of its
  // subtree and whether anything in the subtree is drawn (a Visual, Image,
  // TextLabel, LineRenderer or Canvas: the walk skips the rest); made again
  // when the world's tree changes (World::TreeStamp).
  struct Node {
    const Object* object;
    const Parts* parts;
    std::size_t end;
    bool drawn;
  };

  void Index();
  const Parts& PartsOf(const Object& object);
  // An object's world pose, carried down the walk from its parent's (the
  // same products Object::LocalToWorld, Rotation and LossyScale make up the
  // chain, once per object instead of once per ancestor per object).
  struct Pose {
    glm::mat4 world{1.0f};  // only for objects with a Visual or children
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
  };

  void Visit(std::size_t node, const CanvasInfo* canvas, const Pose* parent);
  void AddVisual(const Pose& pose, const Visual& visual, const FigureLook* look);
  void AddFigure(const Pose& at, const Visual& visual, const FigurePose& pose, const FigureLook* look);
  void AddScreenItems(const Object& object, const Parts& parts, const CanvasInfo& canvas, bool decor_labels);
  void AddWorldItems(const Object& object, const Pose& pose, const Parts& parts, bool decor_labels);
  glm::vec3 Drawn(glm::vec3 point) const;  // a world point as the tweaks in force draw it
  // The visual's shapes with the look's parts (or its parts alone), in a
  // buffer reused by the next call.
  const Visual& WithParts(const Visual& visual, const FigureLook& look);
  CanvasInfo CanvasInfoOf(const sr::Canvas& canvas) const;

  World& world_;
  DrawList frame_;
  glm::vec2 screen_{1.0f};
  PixelRect safe_rect_{};
  float pixels_per_css_ = 1.0f;
  SafeInsets safe_{};
  bool canvas_chosen_ = false;
  // The interface along the top of the screen, as the last build drew it:
  // its lower edge as a share of the safe rectangle's height.
  float top_clear_ = 0.0f;
  float overview_ = 0.0f;
  // Where the followed player stands across the screen, give or take the
  // width of what is in front of it (a customer's order badge).
  ScreenColumn player_column_;
  SceneDecor* decor_ = nullptr;
  Tweaked tweaked_;
  std::vector<ButtonRect> buttons_;
  Visual with_parts_;
  Visual posed_;  // a figure's shapes as posed this frame (reused)
  std::unordered_map<const Object*, Parts> parts_;
  std::vector<Node> nodes_;
  std::uint64_t indexed_stamp_ = 0;
  bool indexed_ = false;
};

}  // namespace sr::render
