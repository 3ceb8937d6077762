#include "render/view_framing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sr::render {

namespace {

constexpr float kUpAxisLimit = 89.0f;          // degrees: never straight down (the heading would be lost)
constexpr float kHorizonClear = 5.0f;          // degrees the screen's top edge stays below the horizon
constexpr float kReferenceShortSide = 390.0f;  // CSS px: a phone held upright
// A bigger screen shows more: units across grow as (short side / 390) to this
// power (a tablet of 820 CSS px about 1.5 times a phone's), as far as the
// walls let a player in the middle of the shop stay at the aim.
constexpr float kLargerScreenGrowth = 0.55f;
constexpr float kBodyPad = 1.0f;  // units: a character and the lean of its head at a side

// The heading of a view snapped to the nearest world axis, in degrees about +Y.
float SnappedHeading(const glm::quat& rotation) {
  const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
  if (std::abs(forward.x) < 1e-6f && std::abs(forward.z) < 1e-6f) return 90.0f;
  const float heading = glm::degrees(std::atan2(forward.x, forward.z));
  return std::round(heading / 90.0f) * 90.0f;
}

// Sutherland-Hodgman: the part of `polygon` where inside(p) holds; `cut`
// gives the crossing point of an edge that leaves or enters.
template <class Inside, class Cut>
std::vector<glm::vec3> Clip(const std::vector<glm::vec3>& polygon, Inside inside, Cut cut) {
  std::vector<glm::vec3> out;
  const std::size_t n = polygon.size();
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec3& a = polygon[i];
    const glm::vec3& b = polygon[(i + 1) % n];
    const bool in_a = inside(a), in_b = inside(b);
    if (in_a) out.push_back(a);
    if (in_a != in_b) out.push_back(cut(a, b));
  }
  return out;
}

}  // namespace

CameraView FrameView(const CameraView& scene, glm::vec3 followed, const FramingSettings& framing,
                     glm::vec2 screen, const PixelRect& safe, float pixels_per_css) {
  if (framing.Empty() || screen.x < 1.0f || screen.y < 1.0f) return scene;
  // Only around the start: a player placed elsewhere is framed as usual.
  const bool near_start = glm::distance(glm::vec2(followed.x, followed.z), framing.overview_at) <=
                          framing.overview_units * 0.5f;
  const float overview = framing.overview_units > 0.0f && near_start && std::isfinite(framing.overview)
                             ? std::clamp(framing.overview, 0.0f, 1.0f)
                             : 0.0f;
  followed.x += (framing.overview_at.x - followed.x) * overview;
  followed.z += (framing.overview_at.y - followed.z) * overview;
  const float aspect = screen.x / screen.y;
  float ty = std::tan(glm::radians(std::clamp(scene.vertical_fov_degrees, 1.0f, 170.0f)) * 0.5f);
  ty = std::min(ty,
                std::tan(glm::radians(std::clamp(framing.max_horizontal_fov, 1.0f, 170.0f)) * 0.5f) / aspect);
  const float tx = ty * aspect;
  const float half_fov = glm::degrees(std::atan(ty));
  const bool wide = safe.Size().x > safe.Size().y;
  // On its side, and in the first seconds' overview, at least the steeper pitch.
  const float steep = std::max(framing.pitch_degrees, framing.wide_pitch_degrees);
  const float usual = wide ? steep : framing.pitch_degrees;
  const float pitch = std::clamp(usual + (steep - usual) * overview, half_fov + kHorizonClear, kUpAxisLimit);

  CameraView view = scene;
  view.vertical_fov_degrees = 2.0f * half_fov;
  const float heading = SnappedHeading(scene.rotation);
  view.rotation = glm::angleAxis(glm::radians(heading), glm::vec3(0, 1, 0)) *
                  glm::angleAxis(glm::radians(pitch), glm::vec3(1, 0, 0));
  const glm::vec3 forward = view.rotation * glm::vec3(0, 0, 1);
  const glm::vec3 ahead = glm::normalize(
      glm::vec3(forward.x, 0.0f, forward.z));                  // on the ground, up the screen
  const glm::vec3 right = view.rotation * glm::vec3(1, 0, 0);  // level, screen right

  // The ray through a framebuffer pixel.
  const auto ray = [&](glm::vec2 px) {
    const float nx = 2.0f * px.x / screen.x - 1.0f;
    const float ny = 1.0f - 2.0f * px.y / screen.y;
    return view.rotation * glm::vec3(nx * tx, ny * ty, 1.0f);
  };
  // (The first seconds' overview frames the start around the usual aim.)
  const float wide_aim_y = std::max(framing.aim.y, framing.wide_aim_y);
  const glm::vec2 aim_share = wide ? glm::vec2(framing.aim.x,
                                               wide_aim_y + (framing.aim.y - wide_aim_y) * overview)
                                   : framing.aim;
  const glm::vec2 aim = glm::clamp(safe.min + aim_share * safe.Size(), glm::vec2(0.0f), screen);
  const glm::vec3 to_aim = glm::normalize(ray(aim));

  // Where the screen's corners meet the ground, per unit of distance from
  // the camera to the followed point, measured from that point.
  float along_min = 0.0f, along_max = 0.0f, across_min = 0.0f, across_max = 0.0f;
  const std::array<glm::vec2, 4> corners{glm::vec2(0, 0), glm::vec2(screen.x, 0), glm::vec2(0, screen.y),
                                         screen};
  for (const glm::vec2& corner : corners) {
    const glm::vec3 r = ray(corner);
    const glm::vec3 offset = -to_aim +
                             (to_aim.y / r.y) * r;  // r.y < 0: the pitch keeps the top below the horizon
    const float along = glm::dot(offset, ahead), across = glm::dot(offset, right);
    along_min = std::min(along_min, along);
    along_max = std::max(along_max, along);
    across_min = std::min(across_min, across);
    across_max = std::max(across_max, across);
  }

  // The same for the screen's row through the aim: how far the view reaches
  // sideways at the followed point's own depth.
  const auto row_offset = [&](float px) {
    const glm::vec3 r = ray({px, aim.y});
    return glm::dot(-to_aim + (to_aim.y / r.y) * r, right);
  };
  const float row_min = std::min(row_offset(0.0f), 0.0f), row_max = std::max(row_offset(screen.x), 0.0f);

  const float safe_min = std::min(row_offset(safe.min.x), 0.0f),
              safe_max = std::max(row_offset(safe.max.x), 0.0f);

  // The area in the same terms (the heading is square to it).
  float area_along_min = 1e30f, area_along_max = -1e30f, area_across_min = 1e30f, area_across_max = -1e30f;
  for (const glm::vec2& c :
       {framing.area_min, framing.area_max, glm::vec2(framing.area_min.x, framing.area_max.y),
        glm::vec2(framing.area_max.x, framing.area_min.y)}) {
    const glm::vec3 p(c.x, 0.0f, c.y);
    area_along_min = std::min(area_along_min, glm::dot(p, ahead));
    area_along_max = std::max(area_along_max, glm::dot(p, ahead));
    area_across_min = std::min(area_across_min, glm::dot(p, right));
    area_across_max = std::max(area_across_max, glm::dot(p, right));
  }
  const float margin = std::max(framing.margin, 0.0f);

  // The distance: the scale the screen's size asks for, closer if the
  // ground seen would not fit in the area.
  const glm::vec2 css = screen / std::max(pixels_per_css, 1e-3f);
  const float short_side = std::max(std::min(css.x, css.y), 1.0f);
  const float reach = wide && std::isfinite(framing.wide_reach) ? std::clamp(framing.wide_reach, 0.5f, 4.0f)
                                                                : 1.0f;
  const float across_units = framing.units_across +
                             (framing.overview_units - framing.units_across) * overview;
  const float units = std::max(across_units, 0.1f) * reach *
                      std::pow(short_side / kReferenceShortSide, kLargerScreenGrowth);
  const float css_per_unit = short_side / units;
  const float focal_css = css.y * 0.5f / ty;
  float distance = focal_css / (css_per_unit * std::max(glm::dot(to_aim, forward), 1e-3f));
  const float along_span = along_max - along_min, across_span = across_max - across_min;
  const float far_margin = std::max(framing.far_margin, 0.0f);
  if (along_span > 0.0f)
    distance = std::min(distance, (area_along_max - area_along_min + margin + far_margin) / along_span);
  // Sideways the safe part of the screen is what must fit, so that a view
  // as wide as the area can still slide a player by a wall out of the
  // insets.
  const float unsafe = screen.x / std::max(safe.Size().x, 1.0f);
  if (across_span > 0.0f)
    distance = std::min(distance, (area_across_max - area_across_min + 2 * margin) / (across_span * unsafe));

  // How far ahead the view reaches at the interface's lower edge (the
  // screen's top without one), `far_height` over the ground: where the far
  // wall stops it, so that what stands by the wall stays below the edge.
  const float clear_y = std::clamp(safe.min.y + std::clamp(framing.top_clear, 0.0f, 0.9f) * safe.Size().y,
                                   0.0f, aim.y);
  const bool under_interface = framing.top_clear > 0.0f && clear_y > 0.0f;
  float clear_along = along_max;
  if (under_interface) {
    const float height = std::max(framing.far_height, 0.0f) / std::max(distance, 1e-3f);
    clear_along = 0.0f;
    for (const float px : {0.0f, screen.x}) {
      const glm::vec3 r = ray({px, clear_y});
      clear_along = std::max(clear_along, glm::dot(-to_aim + ((to_aim.y + height) / r.y) * r, ahead));
    }
  }

  // Slide the followed point so the ground seen stays inside.
  const auto keep_in = [&](float at, float lo_area, float hi_area, float lo_off, float hi_off,
                           float hi_margin) {
    const float lo = lo_area - margin - distance * lo_off;
    const float hi = hi_area + hi_margin - distance * hi_off;
    return lo <= hi ? std::clamp(at, lo, hi) : (lo + hi) * 0.5f;
  };
  // Under the interface the ground beyond the far wall is covered anyway:
  // there the far wall stops the view at the plain margin.
  const float along = keep_in(glm::dot(followed, ahead), area_along_min, area_along_max, along_min,
                              clear_along, under_interface ? margin : far_margin);
  // Sideways the row through the followed point keeps to the area: at a
  // side wall the far corners of the view (wider than the row) may show a
  // little beyond it, and the player near the wall stays in view.
  const float followed_across = glm::dot(followed, right);
  float across = keep_in(followed_across, area_across_min, area_across_max, row_min, row_max, margin);
  // And a player right by a side wall, under a side inset, is brought out
  // of it (the screen's edge strip then shows a little beyond the wall).
  const float pad = std::min(kBodyPad, (safe_max - safe_min) * distance * 0.25f);
  const float pad_left = safe.min.x > 0.0f ? pad : 0.0f, pad_right = safe.max.x < screen.x ? pad : 0.0f;
  across = std::clamp(across, followed_across - safe_max * distance + pad_right,
                      std::max(followed_across - safe_min * distance - pad_left,
                               followed_across - safe_max * distance + pad_right));
  const glm::vec3 ground = ahead * along + glm::normalize(glm::vec3(right.x, 0, right.z)) * across +
                           glm::vec3(0.0f, followed.y, 0.0f);
  view.position = ground - to_aim * distance;
  return view;
}

float ShareOutside(const CameraView& view, glm::vec2 screen, glm::vec2 area_min, glm::vec2 area_max,
                   float ground) {
  if (screen.x < 1.0f || screen.y < 1.0f) return 1.0f;
  const glm::quat to_view = glm::inverse(glm::normalize(view.rotation));
  std::vector<glm::vec3> polygon;
  for (const glm::vec2& c :
       {area_min, glm::vec2(area_max.x, area_min.y), area_max, glm::vec2(area_min.x, area_max.y)})
    polygon.push_back(to_view * (glm::vec3(c.x, ground, c.y) - view.position));
  // In front of the near plane only (view space: +Z ahead).
  const float near = std::max(view.near_plane, 1e-3f);
  polygon = Clip(
      polygon, [near](const glm::vec3& p) { return p.z >= near; },
      [near](const glm::vec3& a, const glm::vec3& b) { return a + (b - a) * ((near - a.z) / (b.z - a.z)); });
  const float ty = std::tan(glm::radians(view.vertical_fov_degrees) * 0.5f);
  const float tx = ty * screen.x / screen.y;
  for (glm::vec3& p : polygon)
    p = {(p.x / (p.z * tx) * 0.5f + 0.5f) * screen.x, (0.5f - p.y / (p.z * ty) * 0.5f) * screen.y, 0.0f};
  // Within the screen.
  for (int axis = 0; axis < 2; ++axis) {
    for (float edge : {0.0f, screen[axis]}) {
      const bool low = edge == 0.0f;
      polygon = Clip(
          polygon, [&](const glm::vec3& p) { return low ? p[axis] >= edge : p[axis] <= edge; },
          [&](const glm::vec3& a, const glm::vec3& b) {
            return a + (b - a) * ((edge - a[axis]) / (b[axis] - a[axis]));
          });
    }
  }
  float twice_area = 0.0f;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const glm::vec3& a = polygon[i];
    const glm::vec3& b = polygon[(i + 1) % polygon.size()];
    twice_area += a.x * b.y - b.x * a.y;
  }
  return std::clamp(1.0f - std::abs(twice_area) * 0.5f / (screen.x * screen.y), 0.0f, 1.0f);
}

}  // namespace sr::render
