#pragma once
// ViewFraming: the view the shop is drawn from on a screen of a given shape.
//
// The scene's camera follows the player; on a real screen the drawn view
// keeps its way of following (the point it follows, eased as the scene eases
// it) and frames it for the screen:
// - square to the walls: the scene camera's heading snapped to the nearest
//   world axis, looking down at the framing's pitch;
// - the followed point at `aim` of the safe rectangle (the part of the
//   screen clear of the notch and the home indicator), in its lower middle;
// - the world drawn at `scale` CSS pixels per unit at that point, grown with
//   the screen's shorter side (a tablet shows more than a phone, and its
//   text stays as big), so world labels of 0.3 units keep well over 14 CSS
//   pixels;
// - little of the screen outside the `area` (the floor inside the outer
//   faces of the walls): the view zooms in until the whole screen's ground
//   fits inside the area plus `margin` (plus `far_margin` beyond its far
//   side, up the screen, where the ground shows small), and slides (keeping
//   its distance) where the followed point comes near a wall: along, until
//   the screen's top (with `top_clear`, the interface's lower edge) or
//   bottom edge meets those margins; sideways, until the
//   screen's row through the followed point does (the wider far corners may
//   then show a sliver beyond a side wall, so that a player by the wall
//   stays in view). There the followed point leaves the aim: the walls win.
//   The interface along the top of the screen (the money, the banners)
//   covers what lies under it, so the far wall stops the view where it
//   meets the interface's lower edge (`far_height` over the ground): a customer at a desk by the far wall
//   stays below it.
// - on a screen wider than tall, the followed point lower (`wide_aim_y`),
//   the view reaching further (`wide_reach` times the units) and looking
//   down at least `wide_pitch_degrees`;
// - in the first seconds (`overview`), drawn back to frame the start
//   around `overview_at`, looking down as steeply as on a screen wider than
//   tall (where the walls cap the view, a steeper one takes in more);
// - the vertical field of view is the scene camera's, narrowed on a wide
//   screen so that the horizontal one stays at most 60 degrees.
//
//   FramingSettings framing{.area_min = {-1.7f, -6.1f}, .area_max = {12.7f, 5.7f}};
//   CameraView view = FrameView(scene_view, followed, framing, {780, 1688}, safe, 2.0f);
//   float outside = ShareOutside(view, {780, 1688}, framing.area_min, framing.area_max, 0.0f);

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "render/draw_list.h"
#include "render/screen_layout.h"

namespace sr::render {

struct FramingSettings {
  glm::vec2 area_min{0.0f};  // world (x, z) of the area's corners; an empty area frames nothing
  glm::vec2 area_max{0.0f};
  float pitch_degrees = 55.0f;  // below the horizon
  float margin = 0.1f;          // units of ground allowed outside the area on each side
  float far_margin = 0.8f;      // the same beyond the far side (up the screen), where ground shows small
  glm::vec2 aim{0.5f, 0.6f};    // the followed point, as fractions of the safe rectangle (x right, y down)
  float units_across = 5.2f;    // world units across the shorter side of a 390 CSS px screen at the aim
  // On a safe rectangle wider than tall (a phone on its side) the screen is
  // short up and down: the followed point sits lower and the view reaches
  // further, so what is ahead (a desk's customer and its order) stays in view,
  // and it looks down steeper (as wide as the walls let it be, a lower view
  // would show less across and lift the orders over the desks off the top).
  float wide_pitch_degrees = 62.0f;
  float wide_aim_y = 0.76f;
  float wide_reach = 1.5f;
  float max_horizontal_fov = 60.0f;
  float top_clear = 0.0f;  // share of the safe rectangle's height, from its top, under the interface
  // The height over the far side's ground that the interface's lower edge
  // stops at: a customer at a desk by the far wall, and the order badge
  // over its head, stay below the interface.
  float far_height = 1.0f;
  // The first seconds: by `overview` (0..1) the view follows `overview_at`
  // (world x, z) instead of the followed point and shows `overview_units`
  // across instead of `units_across` (0: no overview), while the followed
  // point is within half that of it (a player placed elsewhere is framed
  // as usual).
  glm::vec2 overview_at{0.0f};
  float overview_units = 0.0f;
  float overview = 0.0f;

  bool Empty() const { return !(area_max.x > area_min.x && area_max.y > area_min.y); }
};

// The view of `followed` (a world point on the ground it stands on) for a
// framebuffer of `screen` pixels, `safe` its part clear of insets, and
// `pixels_per_css` framebuffer pixels per CSS pixel. `scene` gives the
// heading, the field of view and the clip planes. With an empty area the
// scene's view comes back unchanged.
CameraView FrameView(const CameraView& scene, glm::vec3 followed, const FramingSettings& framing,
                     glm::vec2 screen, const PixelRect& safe, float pixels_per_css);

// The share (0..1) of a framebuffer of `screen` pixels that shows no part
// of the rectangle area_min..area_max (world x, z) lying at height `ground`.
float ShareOutside(const CameraView& view, glm::vec2 screen, glm::vec2 area_min, glm::vec2 area_max,
                   float ground);

}  // namespace sr::render
