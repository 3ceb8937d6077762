#include "render/batch.h"

#include <algorithm>
#include <array>
#include <numeric>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/sort_key.h"
#include "render/camera.h"
#include "render/palette.h"
#include "render/screen_layout.h"

namespace sr::render {
namespace {

// Blob shadows fade out as their caster rises, gone at this height.
constexpr float kShadowFadeHeight = 2.5f;
constexpr float kShadowAlpha = 0.45f;
constexpr float kShadowLift = 0.004f;  // above the ground, against z-fighting

glm::vec4 Params(QuadMode mode, float extra = 0.0f, Fill fill = Fill::None, float amount = 1.0f) {
  return {static_cast<float>(mode), std::clamp(amount, 0.0f, 1.0f), static_cast<float>(fill), extra};
}

// A glyph's outline reaches this far outside it, in line heights, when the
// label's outline has any alpha.
constexpr float kOutlineLines = 0.048f;

// The outline width in the atlas's distance units (0.5 from the outline to 0,
// over font.spread texels), so it keeps its width whatever field is baked.
float OutlineWidth(const FontAtlas& font, const Colour& outline) {
  return outline.w > 0.0f ? kOutlineLines * font.pixel_height / (2.0f * font.spread) : 0.0f;
}

// Contact shadows: under shapes standing on the ground (their foot this
// near it) whose footprint is no longer than kContactMost and no smaller
// than kContactLeast, at this strength; the core darkens while a shadow's
// caster is lower than kCoreHeight.
constexpr float kContactNear = 0.03f;
constexpr float kContactLeast = 0.1f;
constexpr float kContactMost = 1.6f;
constexpr float kContactStrength = 0.55f;
constexpr float kCoreHeight = 0.3f;

void AddShadows(const DrawList& frame, std::vector<QuadInstance>& quads) {
  for (const WorldShape& s : frame.shapes) {
    const float bottom = s.position.y - s.size.y * 0.5f;
    const float height = std::max(bottom - frame.ground_height, 0.0f);
    const float core = 1.0f - std::min(height / kCoreHeight, 1.0f);
    QuadInstance q{};
    q.uv = {0, 0, 1, 1};
    q.params = Params(QuadMode::Shadow, core);
    if (s.shadow > 0.0f) {
      const float strength = s.shadow * (1.0f - std::min(height / kShadowFadeHeight, 1.0f));
      if (strength <= 0.0f) continue;
      // Round blob a little larger than the footprint, growing as it rises.
      const float radius = 0.5f * std::max(s.size.x, s.size.z) * (1.25f + 0.3f * height);
      q.centre = {s.position.x, frame.ground_height + kShadowLift, s.position.z};
      q.u = {radius, 0.0f, 0.0f};
      q.v = {0.0f, 0.0f, radius};
      q.colour = glm::vec4(glm::vec3(palette::kShadow), kShadowAlpha * strength);
      quads.push_back(q);
      continue;
    }
    // A contact shadow: the footprint as the shape turns it, a little larger.
    const float longest = std::max(s.size.x, s.size.z);
    if (s.shadow < 0.0f || s.kind == ShapeKind::Plane ||
        std::abs(bottom - frame.ground_height) > kContactNear || longest > kContactMost ||
        std::min(s.size.x, s.size.z) < kContactLeast)
      continue;
    const glm::quat r = glm::normalize(s.rotation);
    glm::vec3 across = r * glm::vec3(1.0f, 0.0f, 0.0f);
    across.y = 0.0f;
    if (glm::length(across) < 1e-3f) across = {1.0f, 0.0f, 0.0f};
    across = glm::normalize(across);
    const glm::vec3 along{-across.z, 0.0f, across.x};
    q.centre = {s.position.x, frame.ground_height + kShadowLift, s.position.z};
    q.u = across * (0.5f * s.size.x * 1.3f + 0.04f);
    q.v = along * (0.5f * s.size.z * 1.3f + 0.04f);
    q.colour = glm::vec4(glm::vec3(palette::kShadow), kShadowAlpha * kContactStrength);
    quads.push_back(q);
  }
}

void AddWorldImages(const DrawList& frame, std::vector<QuadInstance>& quads) {
  for (const WorldImage& image : frame.world_images) {
    const glm::quat r = glm::normalize(image.rotation);
    QuadInstance q{};
    q.centre = image.position;
    q.u = r * glm::vec3(image.size.x * 0.5f, 0, 0);
    q.v = r * glm::vec3(0, image.size.y * 0.5f, 0);
    q.uv = {0, 0, 1, 1};
    q.colour = image.colour;
    q.params = Params(QuadMode::Rect, image.corner_radius, image.fill_method, image.fill);
    quads.push_back(q);
  }
}

// A floor line lies this far above its points, against z-fighting with the
// floor and above the pads (which lie lower).
constexpr float kFloorLineLift = 0.025f;

QuadInstance Band(glm::vec3 centre, glm::vec3 half_along, glm::vec3 half_across, const Colour& colour) {
  QuadInstance q{};
  q.centre = centre;
  q.u = half_along;
  q.v = half_across;
  q.uv = {0, 0, 1, 1};
  q.colour = colour;
  q.params = Params(QuadMode::Rect);
  return q;
}

// Dashes or chevrons along a flat or camera-facing line: one piece per
// period, pieces cut off at the ends are left out.
void AddPattern(const Line& line, glm::vec3 from, glm::vec3 along, glm::vec3 side,
                std::vector<QuadInstance>& quads) {
  const float length = glm::length(along);
  const float period = std::max(line.period, 0.01f);
  if (length < 1e-4f) return;
  const glm::vec3 dir = along / length;
  const glm::vec3 across = glm::normalize(side);
  const float half_width = line.width * 0.5f;
  if (length / period > 2000.0f) return;  // absurd lengths draw nothing rather than stall
  for (float t = line.offset - period; t < length; t += period) {
    if (line.pattern == LinePattern::Dashes) {
      const float start = t, end = t + period * 0.55f;
      if (start < 0.0f || end > length) continue;
      quads.push_back(Band(from + dir * ((start + end) * 0.5f), dir * ((end - start) * 0.5f),
                           across * half_width, line.colour));
      continue;
    }
    // A chevron: two arms meeting at the tip, opening back towards `from`.
    const float arm = std::min(period * 0.45f, line.width * 1.6f);
    const float tip = t + arm;
    const float back = tip - arm * 0.7071f;
    const float stroke = std::max(line.width * 0.3f, 0.02f);
    if (back - stroke < 0.0f || tip + stroke > length) continue;
    for (float s : {-1.0f, 1.0f}) {
      const glm::vec3 end = from + dir * back + across * (s * arm * 0.7071f);
      const glm::vec3 tip_point = from + dir * tip;
      const glm::vec3 arm_dir = glm::normalize(tip_point - end);
      // Perpendicular to the arm within the band's plane.
      const glm::vec3 normal = glm::cross(dir, across);
      const glm::vec3 perpendicular = glm::normalize(glm::cross(normal, arm_dir));
      quads.push_back(Band((end + tip_point) * 0.5f, (tip_point - end) * 0.5f + arm_dir * (stroke * 0.5f),
                           perpendicular * (stroke * 0.5f), line.colour));
    }
  }
}

void AddLines(const DrawList& frame, std::vector<QuadInstance>& quads) {
  for (const Line& raw : frame.lines) {
    Line line = raw;
    if (line.flat) {
      line.from.y += kFloorLineLift;
      line.to.y += kFloorLineLift;
    }
    const glm::vec3 along = line.to - line.from;
    const glm::vec3 middle = (line.from + line.to) * 0.5f;
    const glm::vec3 to_camera = frame.camera.position - middle;
    glm::vec3 side = line.flat ? glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), along)
                               : glm::cross(along, to_camera);
    if (glm::length(side) < 1e-6f) continue;  // seen end-on, or a flat line straight up
    side = glm::normalize(side) * (line.width * 0.5f);
    if (line.pattern != LinePattern::Solid) {
      AddPattern(line, line.from, along, side, quads);
      continue;
    }
    QuadInstance q{};
    q.centre = middle;
    q.u = along * 0.5f;
    q.v = side;
    q.uv = {0, 0, 1, 1};
    q.colour = line.colour;
    q.params = Params(QuadMode::Rect);
    quads.push_back(q);
  }
}

void AddGlyphs(const FontAtlas& font, const TextLayout& layout, glm::vec3 origin, glm::vec3 right,
               glm::vec3 down, const Colour& colour, const Colour& outline,
               std::vector<QuadInstance>& quads) {
  for (const GlyphQuad& g : layout.quads) {
    const glm::vec2 centre = (g.min + g.max) * 0.5f;
    const glm::vec2 half = (g.max - g.min) * 0.5f;
    QuadInstance q{};
    q.centre = origin + right * centre.x + down * centre.y;
    q.u = right * half.x;
    q.v = down * half.y;
    q.uv = {g.uv_min.x, g.uv_min.y, g.uv_max.x, g.uv_max.y};
    q.colour = colour;
    q.outline = outline;
    q.params = Params(QuadMode::Glyph, OutlineWidth(font, outline));
    quads.push_back(q);
  }
}

void AddWorldLabels(const DrawList& frame, const FontAtlas& font, TextLayouts& layouts,
                    std::vector<QuadInstance>& quads) {
  const glm::quat camera = glm::normalize(frame.camera.rotation);
  for (const WorldLabel& label : frame.world_labels) {
    const glm::quat r = label.face_camera ? camera : glm::normalize(label.rotation);
    const glm::vec3 right = r * glm::vec3(label.size, 0, 0);
    const glm::vec3 down = r * glm::vec3(0, -label.size, 0);
    const TextLayout& layout = layouts.Of(font, label.text, 0.5f);
    // Centred on the label's position.
    const glm::vec3 origin = label.position - right * (layout.size.x * 0.5f) - down * (layout.size.y * 0.5f);
    AddGlyphs(font, layout, origin, right, down, label.colour, label.outline, quads);
  }
}

void AddScreenItems(const DrawList& frame, glm::vec2 screen, const FontAtlas& font, TextLayouts& layouts,
                    std::vector<QuadInstance>& quads) {
  const PixelRect safe = SafeRect(screen, frame.safe);
  const float scale = CanvasScale(frame.canvas, safe.Size());
  // Stable order by layer, images before labels within a layer: sort keys
  // (platform/sort_key.h) of the layer, whether it is a label, and its index.
  constexpr std::uint64_t kLabel = std::uint64_t{1} << 31;
  std::vector<std::uint64_t> keys;
  keys.reserve(frame.screen_images.size() + frame.screen_labels.size());
  for (std::size_t i = 0; i < frame.screen_images.size(); ++i)
    keys.push_back(std::uint64_t{OrderedBits(frame.screen_images[i].layer)} << 32 | i);
  for (std::size_t i = 0; i < frame.screen_labels.size(); ++i)
    keys.push_back(std::uint64_t{OrderedBits(frame.screen_labels[i].layer)} << 32 | kLabel | i);
  std::sort(keys.begin(), keys.end());

  for (const std::uint64_t key : keys) {
    const std::size_t index = static_cast<std::size_t>(key & (kLabel - 1));
    if (!(key & kLabel)) {
      const ScreenImage& image = frame.screen_images[index];
      const PixelRect rect = PlaceRect(frame.canvas, safe, image.anchor, image.offset, image.size);
      QuadInstance q{};
      q.centre = glm::vec3(rect.Centre(), 0.0f);
      q.u = {rect.Size().x * 0.5f, 0, 0};
      q.v = {0, -rect.Size().y * 0.5f, 0};  // v up, so vertical fill grows upwards
      q.uv = {0, 0, 1, 1};
      q.colour = image.colour;
      q.params = Params(QuadMode::Rect, image.corner_radius * scale, image.fill_method, image.fill);
      quads.push_back(q);
      continue;
    }
    const ScreenLabel& label = frame.screen_labels[index];
    const glm::vec2 fraction = AnchorFraction(label.anchor);
    const TextLayout& layout = layouts.Of(font, label.text, fraction.x);
    const PixelRect rect = PlaceRect(frame.canvas, safe, label.anchor, label.offset,
                                     layout.size * label.size);
    AddGlyphs(font, layout, glm::vec3(rect.min, 0.0f), {label.size * scale, 0, 0}, {0, label.size * scale, 0},
              label.colour, label.outline, quads);
  }

  const JoystickOverlay& stick = frame.joystick;
  if (stick.visible) {
    const float r = stick.radius;
    QuadInstance ring{};
    ring.centre = glm::vec3(stick.centre, 0.0f);
    ring.u = {r, 0, 0};
    ring.v = {0, r, 0};
    ring.uv = {0, 0, 1, 1};
    ring.colour = {1.0f, 1.0f, 1.0f, 0.55f};
    ring.params = Params(QuadMode::Ring, 0.86f);
    quads.push_back(ring);
    QuadInstance base = ring;
    base.colour = {0.1f, 0.15f, 0.25f, 0.18f};
    base.params = Params(QuadMode::Rect, r);
    quads.push_back(base);
    QuadInstance knob = ring;
    knob.centre = glm::vec3(stick.knob, 0.0f);
    knob.u = {r * 0.42f, 0, 0};
    knob.v = {0, r * 0.42f, 0};
    knob.colour = {1.0f, 1.0f, 1.0f, 0.85f};
    knob.params = Params(QuadMode::Rect, r * 0.42f);
    quads.push_back(knob);
  }
}

// Splits `quads` into runs of one program each, keeping their order.
void MakeRuns(const std::vector<QuadInstance>& quads, std::vector<QuadRun>& runs) {
  runs.clear();
  for (std::size_t i = 0; i < quads.size(); ++i) {
    const glm::vec4& p = quads[i].params;
    const int mode = std::clamp(static_cast<int>(p.x + 0.5f), 0, kQuadProgramCount / 2 - 1);
    // A fill of the whole quad cuts nothing.
    const bool cut = static_cast<int>(p.z + 0.5f) != static_cast<int>(Fill::None) && p.y < 1.0f;
    const int program = 2 * mode + (cut ? 1 : 0);
    if (runs.empty() || runs.back().program != program) runs.push_back({program, static_cast<int>(i), 0});
    ++runs.back().count;
  }
}

// What the camera sees: the six sides of its view as planes facing in,
// from the rows of the view-projection (a point is in view while
// -w <= x, y, z <= w). A software renderer runs every vertex of what it is
// given, seen or not, so what lies wholly outside is not given.
class ViewVolume {
 public:
  explicit ViewVolume(const glm::mat4& m) {
    const auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const glm::vec4 w = row(3);
    planes_ = {w + row(0), w - row(0), w + row(1), w - row(1), w + row(2), w - row(2)};
    for (glm::vec4& p : planes_) p /= std::max(glm::length(glm::vec3(p)), 1e-12f);
  }
  // Whether a ball at `centre` of `radius` may show: false only when it
  // lies wholly outside one of the sides.
  bool Sees(const glm::vec3& centre, float radius) const {
    return std::all_of(planes_.begin(), planes_.end(),
                       [&](const glm::vec4& p) { return glm::dot(glm::vec3(p), centre) + p.w >= -radius; });
  }

 private:
  std::array<glm::vec4, 6> planes_;
};

}  // namespace

int FrameBatches::DrawCalls() const {
  auto used = [](const auto& lists) {
    return static_cast<int>(
        std::count_if(lists.begin(), lists.end(), [](const auto& s) { return !s.empty(); }));
  };
  const int calls = used(shapes) + used(surfaces);
  return calls + (symbol_boxes.empty() ? 0 : 1) + static_cast<int>(world_runs.size() + screen_runs.size());
}

void BuildBatches(const DrawList& frame, glm::vec2 screen, const FontAtlas& font, FrameBatches& out) {
  out.screen = screen;
  out.view = ViewMatrix(frame.camera);
  out.projection = ProjectionMatrix(frame.camera, screen.x / std::max(screen.y, 1.0f));
  for (auto& list : out.shapes) list.clear();
  for (auto& list : out.surfaces) list.clear();
  out.symbol_boxes.clear();
  out.world_quads.clear();
  out.screen_quads.clear();

  // Opaque shapes go near to far by the depth of their farthest point, so
  // that the depth test drops the hidden pixels of what comes later before
  // they are shaded: the floor and the walls, which everything stands in
  // front of, come last.
  const ViewVolume seen(out.projection * out.view);
  auto& order = out.shape_order;
  order.clear();
  for (std::size_t i = 0; i < frame.shapes.size(); ++i) {
    const WorldShape& s = frame.shapes[i];
    if (!seen.Sees(s.position, 0.5f * glm::length(s.size))) continue;  // the unit meshes span -0.5..0.5
    const float depth = -(out.view * glm::vec4(s.position, 1.0f)).z;
    order.push_back(std::uint64_t{OrderedBits(depth + 0.5f * glm::length(s.size))} << 32 | i);
  }
  std::sort(order.begin(), order.end());  // equal depths in the order they came
  for (const std::uint64_t key : order) {
    const WorldShape& s = frame.shapes[static_cast<std::size_t>(key & 0xffffffffu)];
    const glm::quat r = glm::normalize(s.rotation);
    const bool box = s.kind == ShapeKind::Box;
    const bool marked = box && s.symbol != Symbol::None;
    const auto material = static_cast<std::size_t>(s.material);
    auto& list = marked ? out.symbol_boxes
                 : box && s.material != Material::Plain && material < kMaterialCount
                     ? out.surfaces[material]
                     : out.shapes[static_cast<std::size_t>(s.kind)];
    list.push_back({s.position, {r.x, r.y, r.z, r.w}, s.size, s.colour, static_cast<float>(s.symbol)});
  }
  AddShadows(frame, out.world_quads);
  AddWorldImages(frame, out.world_quads);
  AddLines(frame, out.world_quads);
  AddWorldLabels(frame, font, out.layouts, out.world_quads);
  std::erase_if(out.world_quads, [&](const QuadInstance& q) {
    return !seen.Sees(q.centre, glm::length(q.u) + glm::length(q.v));
  });
  AddScreenItems(frame, screen, font, out.layouts, out.screen_quads);
  out.layouts.EndFrame();
  MakeRuns(out.world_quads, out.world_runs);
  MakeRuns(out.screen_quads, out.screen_runs);
}

}  // namespace sr::render
