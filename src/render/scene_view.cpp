/*
 * Turns a World's object tree into a DrawList: camera, shapes, images, lines and labels. Build()
 * settles the camera first, because the player's column on screen, and with it the placing of
 * canvas items, depends on it. It then walks the flattened tree in nodes_ from parent to child,
 * handing down pose, canvas and display tweaks. An animated figure is posed into a scratch Visual
 * and then added like a plain one. The walk also records the button rectangles that ButtonAt()
 * tests until the next Build(). The room taken along the top is measured last and used by the next
 * frame's framing.
 */
#include "render/scene_view.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/animator.h"
#include "platform/button.h"
#include "platform/camera.h"
#include "platform/canvas.h"
#include "platform/image.h"
#include "platform/line_renderer.h"
#include "platform/object.h"
#include "platform/text_label.h"
#include "platform/visual.h"
#include "platform/world.h"
#include "player/camera_follow.h"
#include "render/camera.h"
#include "render/font.h"
#include "render/palette.h"
#include "render/screen_placement.h"
#include "render/view_framing.h"

namespace sr::render {
namespace {

// Half the width of the player's column, as a share of the safe area's:
// about a customer's order badge in front of the player.
constexpr float kPlayerColumn = 0.12f;

// Canvases are stacked by sortOrder; a canvas's own layers stay below the next.
constexpr int kLayersPerCanvas = 1000;

// The stride: steps per second, and how far limbs swing at full run.
constexpr float kStrideHz = 2.2f;
constexpr float kLegSwingDegrees = 32.0f;
constexpr float kArmSwingDegrees = 26.0f;
constexpr float kCarryDegrees = 80.0f;  // arms held forward, near level
constexpr float kBobShare = 0.045f;     // of the figure's height, at full run

Colour ColourOf(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// The platform's enums and the draw list's are converted by value, so every
// enumerator must sit at the same place in both; a reordered or renamed one
// stops the build here instead of drawing the wrong anchor, fill or shape.
template <class A, class B, std::size_t N>
constexpr bool SameValues(const std::pair<A, B> (&pairs)[N]) {
  for (const auto& [a, b] : pairs)
    if (static_cast<int>(a) != static_cast<int>(b)) return false;
  return true;
}
static_assert(SameValues<sr::Anchor, ScreenAnchor>({{sr::Anchor::TopLeft, ScreenAnchor::TopLeft},
                                                    {sr::Anchor::Top, ScreenAnchor::Top},
                                                    {sr::Anchor::TopRight, ScreenAnchor::TopRight},
                                                    {sr::Anchor::Left, ScreenAnchor::Left},
                                                    {sr::Anchor::Centre, ScreenAnchor::Centre},
                                                    {sr::Anchor::Right, ScreenAnchor::Right},
                                                    {sr::Anchor::BottomLeft, ScreenAnchor::BottomLeft},
                                                    {sr::Anchor::Bottom, ScreenAnchor::Bottom},
                                                    {sr::Anchor::BottomRight, ScreenAnchor::BottomRight}}));
static_assert(SameValues<FillMethod, Fill>({{FillMethod::None, Fill::None},
                                            {FillMethod::Horizontal, Fill::Horizontal},
                                            {FillMethod::Vertical, Fill::Vertical},
                                            {FillMethod::Radial, Fill::Radial}}));
static_assert(SameValues<VisualShapeKind, ShapeKind>({{VisualShapeKind::Box, ShapeKind::Box},
                                                      {VisualShapeKind::Cylinder, ShapeKind::Cylinder},
                                                      {VisualShapeKind::Sphere, ShapeKind::Sphere},
                                                      {VisualShapeKind::Capsule, ShapeKind::Capsule},
                                                      {VisualShapeKind::Plane, ShapeKind::Plane}}));
// SameValues checks only the pairs it is given. This ties the draw list's count to the last pair,
// so a larger kShapeKindCount stops the build until the new kind is paired above.
static_assert(static_cast<int>(VisualShapeKind::Plane) + 1 == kShapeKindCount);
static_assert(SameValues<VisualSymbol, Symbol>({{VisualSymbol::None, Symbol::None},
                                                {VisualSymbol::Circle, Symbol::Circle},
                                                {VisualSymbol::Square, Symbol::Square},
                                                {VisualSymbol::Triangle, Symbol::Triangle},
                                                {VisualSymbol::Diamond, Symbol::Diamond},
                                                {VisualSymbol::Star, Symbol::Star},
                                                {VisualSymbol::Cross, Symbol::Cross},
                                                {VisualSymbol::Ring, Symbol::Ring},
                                                {VisualSymbol::Plus, Symbol::Plus},
                                                {VisualSymbol::Hexagon, Symbol::Hexagon}}));
static_assert(static_cast<int>(VisualSymbol::Hexagon) + 1 == kSymbolCount);

Fill FillOf(FillMethod f) { return static_cast<Fill>(static_cast<int>(f)); }
ShapeKind KindOf(VisualShapeKind k) { return static_cast<ShapeKind>(static_cast<int>(k)); }
Symbol SymbolOf(VisualSymbol s) { return static_cast<Symbol>(static_cast<int>(s)); }
// Matched by name, so unlike the casts above the two enums need not agree in order. A value
// without a case of its own draws solid.
render::LinePattern PatternOf(sr::LinePattern p) {
  switch (p) {
    case sr::LinePattern::Dashes: return render::LinePattern::Dashes;
    case sr::LinePattern::Chevrons: return render::LinePattern::Chevrons;
    case sr::LinePattern::Solid: break;
  }
  return render::LinePattern::Solid;
}

CanvasScaling ListCanvas(const sr::Canvas& c) {
  return {.reference = c.referenceResolution, .match = c.match};
}

// A stable offset into the stride per figure, so a queue does not march in step.
float PhaseOffset(const void* figure) {
  // The address stays the same as long as the figure lives, so its offset does too. The shifts and
  // the multiply spread the address's bits, as neighbouring allocations differ in few of them. The
  // remainder, 0 to 627, becomes 0 to 6.27 radians, just under a full turn: 314 gives 3.14, half a
  // stride out of step.
  auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(figure));
  bits ^= bits >> 17;
  bits *= 0xed5ad4bbu;
  bits ^= bits >> 11;
  return static_cast<float>(bits % 628u) / 100.0f;
}

// Where a figure's parts are, in its own axes.
enum class Part { Body, LeftLeg, RightLeg, LeftArm, RightArm };

Part PartOf(const VisualShape& s, float height) {
  const float x = s.offset.x;
  const float y = s.offset.y;
  const bool off_middle = std::abs(x) >= 0.03f * height;
  if (y < 0.28f * height && off_middle) return x < 0 ? Part::LeftLeg : Part::RightLeg;
  if (y > 0.3f * height && y < 0.75f * height && std::abs(x) > 0.15f * height)
    return x < 0 ? Part::LeftArm : Part::RightArm;
  return Part::Body;
}

glm::quat AboutX(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(1.0f, 0.0f, 0.0f)); }

// The lower edge of the screen items anchored along the top (the money,
// the banners), as a share of the safe rectangle's height from its top.
float TopClear(const DrawList& frame, const PixelRect& safe) {
  // Needs the three top anchors to have the values 0 to 2, which the division by 3 maps to row 0.
  const auto along_top = [](ScreenAnchor a) { return static_cast<int>(a) / 3 == 0; };
  float bottom = safe.min.y;
  for (const ScreenImage& i : frame.screen_images)
    if (along_top(i.anchor))
      bottom = std::max(bottom, PlaceRect(frame.canvas, safe, i.anchor, i.offset, i.size).max.y);
  // Only the lower edge counts, so a label goes in with no width and its text need not be laid
  // out.
  for (const ScreenLabel& l : frame.screen_labels)
    if (along_top(l.anchor))
      bottom = std::max(bottom, PlaceRect(frame.canvas, safe, l.anchor, l.offset, {0.0f, l.size}).max.y);
  // With nothing along the top this is 0. A safe top of 40, a height of 800 and a lowest edge at
  // 120 give 0.1. The floor of 1 keeps an empty safe area from dividing by zero.
  return (bottom - safe.min.y) / std::max(safe.Size().y, 1.0f);
}

}  // namespace

SceneView::SceneView(World& world) : world_(world) {
  // Set once: Build() itself resets neither the background nor the light, so a later change to
  // them lasts.
  frame_.background = palette::kGrass;
  frame_.light.colour = palette::kKeyLight;
  frame_.light.intensity = 0.56f;
  frame_.light.sky = palette::kSky;
  frame_.light.ground = palette::kGround;
  frame_.light.rim = 0.35f;
}

bool SceneView::IsFigure(const Animator& animator) {
  // Naming either parameter is enough; a Visual whose animator names neither is drawn unposed.
  return !animator.walkParameter.empty() || !animator.carryParameter.empty();
}

FigurePose SceneView::PoseOf(const Animator& animator, double time) {
  FigurePose pose;
  // The walk value counts by size, not sign: -0.4 runs at 0.4 and 3 at 1. Values that are not
  // finite are skipped, since a clamp would let NaN through into every limb. Without a matching
  // parameter the figure stands with its arms down.
  for (const Animator::Value& v : animator.Parameters()) {
    if (v.name == animator.walkParameter && v.type == AnimParameterType::Float && std::isfinite(v.f))
      pose.run = std::max(pose.run, std::clamp(std::abs(v.f), 0.0f, 1.0f));
    if (v.name == animator.carryParameter && v.type != AnimParameterType::Float && v.b) pose.carry = true;
  }
  // Whole turns are dropped while still in double, so the stride stays smooth however long the
  // world has run. At time 10.25 there are 22.55 turns, and the 0.55 left over makes 3.46 radians
  // before the offset.
  const double turns = time * kStrideHz;
  pose.phase = static_cast<float>((turns - std::floor(turns)) * 2.0 * 3.14159265358979) +
               PhaseOffset(&animator);
  return pose;
}

void SceneView::SetScreenShape(float pixels_per_css, const SafeInsets& safe) {
  // NaN, infinite, zero and negative ratios all become 1, so the framing gets a usable number.
  pixels_per_css_ = std::isfinite(pixels_per_css) && pixels_per_css > 0.0f ? pixels_per_css : 1.0f;
  safe_ = safe;
}

// The list returned is the view's own and is rewritten by the next call, so a caller must be done
// with it, or copy it, before building again.
const DrawList& SceneView::Build(glm::vec2 screen, const JoystickOverlay& joystick) {
  screen_ = glm::max(screen, glm::vec2(1.0f));
  safe_rect_ = SafeRect(screen_, safe_);
  frame_.safe = safe_;
  frame_.shapes.clear();
  frame_.world_images.clear();
  frame_.lines.clear();
  frame_.world_labels.clear();
  frame_.screen_images.clear();
  frame_.screen_labels.clear();
  frame_.canvas = CanvasScaling{};
  canvas_chosen_ = false;
  buttons_.clear();
  player_column_ = {};
  // The left edge lies beyond the right, so no x falls inside. It stays so when the camera follows
  // no player or the feet have no place on the screen.
  frame_.player_column = {1.0f, 0.0f};
  frame_.joystick = joystick;
  tweaked_ = Tweaked{};

  if (sr::Camera* camera = sr::Camera::Main(world_)) {
    const Object& eye = camera->GetObject();
    frame_.camera.position = eye.Position();
    frame_.camera.rotation = eye.Rotation();
    frame_.camera.vertical_fov_degrees = camera->fieldOfView;
    frame_.camera.near_plane = camera->nearClip;
    frame_.camera.far_plane = camera->farClip;
    // top_clear_ comes from the end of the previous Build(), because this frame's top items are
    // placed only after the camera is known. The framing therefore trails a change in them by one
    // frame.
    const FramingSettings framing{.area_min = camera->frameAreaMin,
                                  .area_max = camera->frameAreaMax,
                                  .pitch_degrees = camera->framePitch,
                                  .margin = camera->frameMargin,
                                  .far_margin = camera->frameFarMargin,
                                  .aim = camera->frameAim,
                                  .units_across = camera->frameUnitsAcross,
                                  .top_clear = top_clear_,
                                  .overview_at = camera->frameOverviewAt,
                                  .overview_units = camera->frameOverviewUnits,
                                  .overview = overview_};
    if (!framing.Empty()) {
      // The point the camera follows, eased as the scene eases it; else the
      // ground point straight ahead of it.
      glm::vec3 followed = eye.Position() + eye.Rotation() * glm::vec3(0, 0, 10);
      if (const auto* follow = eye.Get<CameraFollow>(); follow && follow->playerTarget)
        followed = eye.Position() - follow->CurrentOffset();
      frame_.camera = FrameView(frame_.camera, followed, framing, screen_, safe_rect_, pixels_per_css_);
    }
    if (const auto* follow = eye.Get<CameraFollow>(); follow && follow->playerTarget) {
      // Projected with the framed camera, so this must come after FrameView().
      if (const auto feet = WorldToScreen(frame_.camera, screen_, follow->playerTarget->Position())) {
        // A safe area 1000 pixels wide gives a half of 120, so feet at x = 500 make a column from
        // 380 to 620.
        const float half = kPlayerColumn * safe_rect_.Size().x;
        player_column_ = {feet->x - half, feet->x + half};
        frame_.player_column = {player_column_.min, player_column_.max};
      }
    }
  } else {
    // No camera: the shop's own view of the origin, from the -X side looking
    // towards +X and down, so the stick's up is up the screen.
    frame_.camera = render::CameraView{};
    // The 50 degree pitch acts first and the quarter turn about Y second, which takes +Z to about
    // (0.64, -0.77, 0). Stepping back 13 along that puts the eye near (-8.4, 10, 0), aimed at the
    // origin.
    frame_.camera.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)) *
                             glm::angleAxis(glm::radians(50.0f), glm::vec3(1, 0, 0));
    frame_.camera.position = -(frame_.camera.rotation * glm::vec3(0, 0, 1)) * 13.0f;
  }

  // Called once the camera is settled but before the walk, which asks the same object for a tweak
  // on each node it visits.
  if (decor_) decor_->Prepare(frame_, screen_);
  Index();
  // nodes_ holds parents before their children, so jumping to end passes over a root's whole
  // subtree. The full hierarchy is asked about here only; further down ActiveSelf() is enough,
  // since Visit() is never entered below an inactive parent.
  for (std::size_t i = 0; i < nodes_.size(); i = nodes_[i].end)
    if (nodes_[i].drawn && nodes_[i].object->ActiveInHierarchy()) Visit(i, nullptr, nullptr);
  // Runs on the filled lists, and before TopClear(), so that labels or images it adds along the
  // top are counted as well.
  if (decor_) decor_->Decorate(frame_, screen_);
  top_clear_ = TopClear(frame_, safe_rect_);
  return frame_;
}

SceneView::CanvasInfo SceneView::CanvasInfoOf(const sr::Canvas& canvas) const {
  // With sortOrder 2 the base is 2000, and an item on layer 5 lands on 2005. An item's own layer
  // has to stay below 1000, or it reaches into the canvas one sortOrder higher.
  return {&canvas, canvas.sortOrder * kLayersPerCanvas};
}

void SceneView::Index() {
  // The flattened tree is kept until the world's stamp changes; indexed_ covers the first call,
  // before there is a stamp to compare. Whether an object is active or a component enabled is not
  // cached here but read anew in each walk.
  if (indexed_ && world_.TreeStamp() == indexed_stamp_) return;
  indexed_ = true;
  indexed_stamp_ = world_.TreeStamp();
  nodes_.clear();
  // A lambda cannot name itself, so it is handed to itself as an argument to recurse.
  const auto add = [&](const Object& object, const auto& self) -> bool {
    const std::size_t at = nodes_.size();
    // nodes_ keeps a pointer to this entry, so parts_ must be a map that leaves its entries in
    // place while others are added or erased.
    const Parts& parts = PartsOf(object);
    // An animator or a button alone draws nothing, so neither makes a subtree worth visiting.
    bool drawn = parts.visual || parts.image || parts.label || parts.line || parts.canvas;
    nodes_.push_back({&object, &parts, 0, false});
    // The recursive call stands on the left of the or: the other way round, one drawn child would
    // keep its later siblings out of nodes_.
    for (const Object* child : object.Children()) drawn = self(*child, self) || drawn;
    // Known only now that the children are in, and written through the index because push_back may
    // have moved the nodes. A root with two leaves gets end 3, its leaves 2 and 3.
    nodes_[at].end = nodes_.size();
    nodes_[at].drawn = drawn;
    return drawn;
  };
  for (const Object* root : world_.Roots()) add(*root, add);
  // The parts of objects freed since: dropped once they are as many as the living.
  if (parts_.size() > 2 * nodes_.size() + 64)
    std::erase_if(parts_, [](const auto& entry) { return !entry.second.token->alive; });
}

const SceneView::Parts& SceneView::PartsOf(const Object& object) {
  auto it = parts_.find(&object);
  // An address can be reused after an object is freed, so the token has to match too. The
  // component count notices components added or removed since the lookup.
  if (it != parts_.end() && it->second.token == object.AliveToken() &&
      it->second.components == object.Components().size())
    return it->second;
  Parts p;
  p.token = object.AliveToken();
  p.components = object.Components().size();
  p.canvas = object.Get<sr::Canvas>();
  p.visual = object.Get<Visual>();
  p.animator = object.Get<Animator>();
  p.image = object.Get<Image>();
  p.label = object.Get<TextLabel>();
  p.button = object.Get<Button>();
  p.line = object.Get<LineRenderer>();
  // Overwrites a stale entry under the same address, so there is at most one per key.
  return parts_.insert_or_assign(&object, std::move(p)).first->second;
}

// A null canvas means the object stands in the world, a null parent that it is a root. The pose
// handed down is the scene's own; tweaks travel separately in tweaked_ and are applied only when
// something is added to the frame.
void SceneView::Visit(std::size_t node, const CanvasInfo* canvas, const Pose* parent) {
  const Object& object = *nodes_[node].object;
  const Parts& parts = *nodes_[node].parts;
  Pose pose;
  // Normalised at each level so that rounding errors do not build up down a deep tree.
  pose.rotation = parent ? glm::normalize(parent->rotation * object.LocalRotation()) : object.LocalRotation();
  pose.scale = parent ? parent->scale * object.LocalScale() : object.LocalScale();
  // The matrix serves only the object's own shapes and its children. A node whose end is the next
  // index is a leaf, and without a Visual it skips this work.
  if (parts.visual || nodes_[node].end > node + 1) {
    // Translation * rotation * scale, made column by column.
    glm::mat4 local = glm::mat4_cast(object.LocalRotation());
    const glm::vec3 scale = object.LocalScale();
    local[0] *= scale.x;
    local[1] *= scale.y;
    local[2] *= scale.z;
    local[3] = glm::vec4(object.LocalPosition(), 1.0f);
    pose.world = parent ? parent->world * local : local;
  }
  CanvasInfo own{};
  if (const auto* c = parts.canvas) {
    // The first canvas reached in the walk sets the scaling for the whole frame; later ones
    // contribute only their sortOrder.
    if (!canvas_chosen_) {
      frame_.canvas = ListCanvas(*c);
      canvas_chosen_ = true;
    }
    // Replaces an outer canvas for this subtree. The pointer is good for the children because they
    // are visited before this call returns.
    own = CanvasInfoOf(*c);
    canvas = &own;
  }

  const DisplayTweak* tweak = decor_ ? decor_->TweakOf(object) : nullptr;
  // Put back at the end, so a tweak reaches this object and its subtree but not its siblings.
  const Tweaked outer = tweaked_;
  // A tweak that only gives a look or takes the labels leaves the pose be.
  if (tweak && (tweak->turn != glm::quat(1.0f, 0.0f, 0.0f, 0.0f) || tweak->scale != glm::vec3(1.0f) ||
                tweak->lift != glm::vec3(0.0f))) {
    // About the pivot: scaled along the object's axes, then turned.
    const glm::mat3 axes = glm::mat3_cast(pose.rotation);
    // Read from right to left: into the object's axes (the transpose undoes a pure rotation),
    // scaled there, back out, then turned about the world's axes.
    const glm::mat3 local = glm::mat3_cast(tweak->turn) * axes *
                            glm::mat3(glm::scale(glm::mat4(1.0f), tweak->scale)) * glm::transpose(axes);
    // The pivot is moved to the origin for the change and back afterwards, so a point at the pivot
    // moves by the lift alone.
    const glm::mat4 change = glm::translate(glm::mat4(1.0f), tweak->pivot + tweak->lift) * glm::mat4(local) *
                             glm::translate(glm::mat4(1.0f), -tweak->pivot);
    // The inner tweak moves the undrawn pose first, the outer ones after it.
    tweaked_.points = tweaked_.points * change;
    tweaked_.turn = tweaked_.turn * tweak->turn;
    tweaked_.scale *= tweak->scale;
    tweaked_.any = true;
  }

  if (const auto* visual = parts.visual; visual && visual->visible && !visual->shapes.empty()) {
    const auto* animator = parts.animator;
    const FigureLook* look = tweak ? tweak->look : nullptr;
    // AddFigure() merges the look's parts itself, as they must be posed with the rest; for other
    // visuals they are merged here.
    if (animator && IsFigure(*animator)) AddFigure(pose, *visual, PoseOf(*animator, world_.Time()), look);
    else if (look && !look->parts.empty()) AddVisual(pose, WithParts(*visual, *look), look);
    else AddVisual(pose, *visual, look);
  }
  // own_labels holds back just the label; images, lines and button rectangles are still added.
  if (canvas) AddScreenItems(object, parts, *canvas, tweak && tweak->own_labels);
  else AddWorldItems(object, pose, parts, tweak && tweak->own_labels);

  for (std::size_t child = node + 1; child < nodes_[node].end; child = nodes_[child].end)
    if (nodes_[child].drawn && nodes_[child].object->ActiveSelf()) Visit(child, canvas, &pose);
  tweaked_ = outer;
}

// Fills one scratch Visual, so the result lasts only until the next call. Added parts come after
// the scene's shapes, which keep their places and so still match the look's colours and materials
// by index.
const Visual& SceneView::WithParts(const Visual& visual, const FigureLook& look) {
  with_parts_.shadow = visual.shadow;
  with_parts_.shapes.clear();
  if (!look.instead) with_parts_.shapes = visual.shapes;
  with_parts_.shapes.insert(with_parts_.shapes.end(), look.parts.begin(), look.parts.end());
  return with_parts_;
}

glm::vec3 SceneView::Drawn(glm::vec3 point) const {
  return tweaked_.any ? glm::vec3(tweaked_.points * glm::vec4(point, 1.0f)) : point;
}

void SceneView::AddVisual(const Pose& pose, const Visual& visual, const FigureLook* look) {
  // The tweak goes on the left, as it acts on points already placed in the world.
  const glm::mat4 world = tweaked_.any ? tweaked_.points * pose.world : pose.world;
  const glm::quat rotation = tweaked_.turn * pose.rotation;
  const glm::vec3 scale = pose.scale * tweaked_.scale;
  const std::size_t first = frame_.shapes.size();
  std::size_t widest = first;
  // Below any real area, so the first shape is taken even if its footprint is zero.
  float widest_area = -1.0f;
  std::size_t index = 0;
  auto add = [&](const VisualShape& s) {
    Colour colour = ColourOf(s.color);
    // Matched by place in the list: the entry at index 2 colours the third shape. An alpha of 0,
    // or a list too short, leaves the shape its own colour.
    if (look && index < look->colours.size() && look->colours[index].w > 0.0f) colour = look->colours[index];
    const Material material = look && index < look->materials.size() ? look->materials[index]
                                                                     : Material::Plain;
    ++index;
    // Only the position goes through the matrix; rotation and size come from the values kept apart
    // in the pose. The abs() keeps a mirroring scale from giving a negative size.
    WorldShape shape{.kind = KindOf(s.shape),
                     .position = glm::vec3(world * glm::vec4(s.offset, 1.0f)),
                     .rotation = rotation * s.rotation,
                     .size = glm::abs(s.size * scale),
                     .colour = colour,
                     .symbol = SymbolOf(s.symbol),
                     .material = material};
    // The footprint in the shape's own axes decides who casts the shadow: a body of 0.5 by 0.4
    // (0.2) beats a head of 0.3 by 0.3 (0.09). On a tie the earlier shape keeps it.
    const float area = shape.size.x * shape.size.z;
    if (area > widest_area) {
      widest_area = area;
      widest = frame_.shapes.size();
    }
    frame_.shapes.push_back(shape);
  };
  for (const VisualShape& s : visual.shapes) add(s);
  // With no shapes added, widest still equals the list's size, so the second test keeps the index
  // in range.
  if (visual.shadow > 0.0f && widest < frame_.shapes.size()) {
    // One blob for the whole Visual: its other shapes cast no contact shadow.
    for (std::size_t i = first; i < frame_.shapes.size(); ++i) frame_.shapes[i].shadow = -1.0f;
    frame_.shapes[widest].shadow = std::min(visual.shadow, 1.0f);
  }
}

// Works in passes over the shapes: the height, then the joints, which need the height to tell
// limbs apart, then the posing, which needs both.
void SceneView::AddFigure(const Pose& at, const Visual& scene_visual, const FigurePose& pose,
                          const FigureLook* look) {
  // Added parts are posed with the figure: a hat bobs with the head.
  const Visual& visual = look && !look->parts.empty() ? WithParts(scene_visual, *look) : scene_visual;
  float height = 0.0f;
  for (const VisualShape& s : visual.shapes) height = std::max(height, s.offset.y + s.size.y * 0.5f);
  // A figure with nothing above its origin would make all of PartOf()'s limits zero, so it is
  // taken as 1 high.
  if (height <= 0.0f) height = 1.0f;

  // Hips and shoulders: the tops of the legs and arms, per side.
  float hip[2] = {0.0f, 0.0f}, shoulder[2] = {0.0f, 0.0f};
  // A limb may be made of several shapes, and all of them must turn about one joint. A leg with
  // its top at 0.5 and a shoe with its top at 0.1 both swing about 0.5, so the shoe stays on the
  // leg.
  for (const VisualShape& s : visual.shapes) {
    const float top = s.offset.y + s.size.y * 0.5f;
    switch (PartOf(s, height)) {
      case Part::LeftLeg: hip[0] = std::max(hip[0], top); break;
      case Part::RightLeg: hip[1] = std::max(hip[1], top); break;
      case Part::LeftArm: shoulder[0] = std::max(shoulder[0], top); break;
      case Part::RightArm: shoulder[1] = std::max(shoulder[1], top); break;
      case Part::Body: break;
    }
  }

  // Runs from -1 to 1 and shrinks with the speed, so at run 0 the limbs hang still though the
  // phase goes on.
  const float swing = std::sin(pose.phase) * pose.run;
  // The absolute value lifts the body twice per stride, once for each step. A figure 1.8 high
  // rises by at most 0.081 at full run.
  const float bob = std::abs(std::sin(pose.phase)) * pose.run * kBobShare * height;
  // Must not be with_parts_: visual may refer to that one, and clearing it here would empty the
  // list about to be read.
  Visual& posed = posed_;
  posed.shadow = visual.shadow;
  posed.shapes.clear();
  for (const VisualShape& s : visual.shapes) {
    VisualShape p = s;
    float degrees = 0.0f;
    float pivot = 0.0f;
    switch (PartOf(s, height)) {
      case Part::LeftLeg:
        // The legs take opposite signs, and each arm the opposite of the leg on its side, as in a
        // natural walk.
        degrees = kLegSwingDegrees * swing;
        pivot = hip[0];
        break;
      case Part::RightLeg:
        degrees = -kLegSwingDegrees * swing;
        pivot = hip[1];
        break;
      case Part::LeftArm:
        // Carrying replaces the swing. A negative turn about X brings a hanging arm forward to +Z:
        // at -80 degrees the hand is 0.98 of the arm's length ahead of the shoulder and 0.17 below
        // it.
        degrees = pose.carry ? -kCarryDegrees : -kArmSwingDegrees * swing;
        pivot = shoulder[0];
        break;
      case Part::RightArm:
        degrees = pose.carry ? -kCarryDegrees : kArmSwingDegrees * swing;
        pivot = shoulder[1];
        break;
      case Part::Body: break;
    }
    if (degrees != 0.0f) {
      const glm::quat turn = AboutX(degrees);
      // A turn about X leaves x alone, so the shape's own x will do. A centre 0.3 below the hip,
      // turned by 32 degrees, ends 0.25 below it and 0.16 towards -Z.
      const glm::vec3 joint{s.offset.x, pivot, 0.0f};
      p.offset = joint + turn * (s.offset - joint);
      p.rotation = turn * s.rotation;
    }
    // Added to body and limbs alike after the turn, so the joints stay closed while the figure
    // bobs.
    p.offset.y += bob;
    posed.shapes.push_back(p);
  }
  AddVisual(at, posed, look);
}

void SceneView::AddScreenItems(const Object& object, const Parts& parts, const CanvasInfo& canvas,
                               bool decor_labels) {
  const auto* image = parts.image;
  const auto* label = parts.label;
  // Placed for this screen's shape (a wide screen may move the item's group).
  ScreenPlacement image_at, label_at;
  if (image && image->enabled) {
    image_at = PlaceItem(object, ItemKind::Image, frame_.canvas, safe_rect_, player_column_);
    frame_.screen_images.push_back(ImageItem(*image, image_at, canvas.layer_base));
  }
  const bool shows_label = label && label->enabled && !label->text.empty();
  // Placed even when the decoration draws the text itself, because a button without an image takes
  // its rectangle from this placement.
  if (shows_label) label_at = PlaceItem(object, ItemKind::Label, frame_.canvas, safe_rect_, player_column_);
  if (shows_label && !decor_labels)
    frame_.screen_labels.push_back(LabelItem(*label, label_at, canvas.layer_base));
  auto* button = parts.button;
  if (!button) return;
  // The image decides what can be pressed if it is enabled, else the label does. A button with
  // neither gets no rectangle and cannot be hit.
  if (image && image->enabled) {
    buttons_.push_back({button,
                        PlaceRect(frame_.canvas, safe_rect_, image_at.anchor, image_at.offset,
                                  image->size * image_at.ratio * image_at.scale),
                        canvas.layer_base + image->layer});
  } else if (shows_label) {
    TextLayout layout;
    // The layout is in units of the text size: a text 4 wide at label size 30 comes to 120 before
    // the placement's factors.
    LayoutText(DefaultFont(), label->text, 0.5f, layout);
    buttons_.push_back({button,
                        PlaceRect(frame_.canvas, safe_rect_, label_at.anchor, label_at.offset,
                                  layout.size * label->size * label_at.ratio * label_at.scale),
                        canvas.layer_base + label->layer});
  }
}

void SceneView::AddWorldItems(const Object& object, const Pose& pose, const Parts& parts, bool decor_labels) {
  if (const auto* label = parts.label; label && label->enabled && !label->text.empty() && !decor_labels) {
    frame_.world_labels.push_back({.text = label->text,
                                   .position = Drawn(object.Position()),
                                   .size = label->size,
                                   .colour = ColourOf(label->colour),
                                   .outline = ColourOf(label->outline),
                                   .face_camera = label->faceCamera,
                                   .rotation = pose.rotation});
  }
  if (const auto* image = parts.image; image && image->enabled) {
    const glm::vec3 scale = pose.scale;
    // The place comes from the object, not from the pose's matrix, which Visit() does not work out
    // for a leaf without a Visual. Drawn() then adds the tweaks.
    frame_.world_images.push_back(
        {.position = Drawn(object.Position()),
         .rotation = tweaked_.turn * pose.rotation,
         .size = image->size * glm::vec2(scale.x, scale.y) * glm::vec2(tweaked_.scale.x, tweaked_.scale.y),
         .colour = ColourOf(image->colour),
         .fill_method = FillOf(image->fillMethod),
         .fill = image->FillAmount(),
         .corner_radius = image->cornerRadius * scale.x});
  }
  if (const auto* line = parts.line; line && line->enabled) {
    // Neighbouring points become separate lines: 4 points give 3, while one point or none gives
    // nothing.
    for (int i = 0; i + 1 < line->PositionCount(); ++i)
      frame_.lines.push_back(LineItem(*line, line->GetPosition(i), line->GetPosition(i + 1), world_.Time()));
  }
}

ScreenImage SceneView::ImageItem(const Image& image, const ScreenPlacement& at, int canvas_layers) {
  // One factor for size and corner radius alike, so a rescaled image keeps its proportions and its
  // rounding.
  const float grow = at.ratio * at.scale;
  return {.anchor = at.anchor,
          .offset = at.offset,
          .size = image.size * grow,
          .colour = ColourOf(image.colour),
          .fill_method = FillOf(image.fillMethod),
          .fill = image.FillAmount(),
          .corner_radius = image.cornerRadius * grow,
          .layer = canvas_layers + image.layer};
}

ScreenLabel SceneView::LabelItem(const TextLabel& label, const ScreenPlacement& at, int canvas_layers) {
  return {.text = label.text,
          .anchor = at.anchor,
          .offset = at.offset,
          .size = label.size * at.ratio * at.scale,
          .colour = ColourOf(label.colour),
          .outline = ColourOf(label.outline),
          .layer = canvas_layers + label.layer};
}

render::Line SceneView::LineItem(const LineRenderer& line, glm::vec3 from, glm::vec3 to, double time) {
  // Keeps the period above zero, since fmod() by zero gives NaN.
  const float period = std::max(line.patternLength, 0.01f);
  // Reduced in double before narrowing, so the pattern does not start to jerk at large times.
  // fmod() keeps the sign of its first argument, hence the correction below: time 1.2, speed -1
  // and period 0.5 give -0.2, which becomes 0.3.
  const float moved = static_cast<float>(std::fmod(time * line.scrollSpeed, period));
  return {.from = from,
          .to = to,
          .width = line.width,
          .colour = ColourOf(line.colour),
          .flat = line.alignment == LineAlignment::Floor,
          .pattern = PatternOf(line.pattern),
          .period = period,
          .offset = moved < 0.0f ? moved + period : moved};
}

int SceneView::CanvasLayers(const Object& item) {
  const sr::Canvas* canvas = sr::Canvas::Of(item);
  // The same base as CanvasInfoOf(), found from the item itself instead of the walk. An item on no
  // canvas gets 0, like one on a canvas with sortOrder 0.
  return canvas ? canvas->sortOrder * kLayersPerCanvas : 0;
}

Button* SceneView::ButtonAt(glm::vec2 point) const {
  Button* best = nullptr;
  int best_layer = 0;
  for (const ButtonRect& b : buttons_) {
    // The rectangles date from the last Build(), so the button may have gone since and is looked
    // up anew. CanClick() is also asked now: a button that cannot be clicked is passed over and
    // lets one beneath it take the press.
    Button* button = b.button.Get();
    if (!button || !button->CanClick() || !b.rect.Contains(point)) continue;
    // On equal layers the later one in the walk wins. The test on best lets the first hit in
    // whatever its layer, so buttons on a canvas with a negative sortOrder can be found too.
    if (!best || b.layer >= best_layer) {
      best = button;
      best_layer = b.layer;
    }
  }
  return best;
}

}  // namespace sr::render
