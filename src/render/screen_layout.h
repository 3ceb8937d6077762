#pragma once
// Screen layout: where reference-canvas items land on the real screen.
//
// The UI is authored on a reference canvas (1080x1920 portrait by default);
// the canvas is scaled uniformly to the screen's safe rectangle (the screen
// less its insets; see Canvas::match) and items are placed relative to one
// of that rectangle's nine anchors. Everything returned here
// is in framebuffer pixels, origin top-left, y down, the coordinates input
// events use, so button hit tests and drawing agree by construction.
//
//   PixelRect safe = SafeRect({780, 1688}, frame.safe);
//   PixelRect r = PlaceRect(frame.canvas, safe, ScreenAnchor::Top, {0, -60}, {400, 120});
//   if (r.Contains(touch)) ...

#include <glm/vec2.hpp>

#include "render/draw_list.h"

namespace sr::render {

struct PixelRect {
  glm::vec2 min{0.0f};  // top-left
  glm::vec2 max{0.0f};  // bottom-right
  glm::vec2 Size() const { return max - min; }
  glm::vec2 Centre() const { return (min + max) * 0.5f; }
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
};

// Reference pixels to framebuffer pixels.
float CanvasScale(const CanvasScaling& canvas, glm::vec2 screen);

// The anchor as fractions of the screen (and of the item): x 0 left .. 1
// right, y 0 top .. 1 bottom.
glm::vec2 AnchorFraction(ScreenAnchor anchor);

// The screen less its insets (each clamped so that at least a pixel is left).
PixelRect SafeRect(glm::vec2 screen, const SafeInsets& insets);

// An item of `size` reference pixels placed at `offset` (reference pixels,
// y up) from `anchor` of `area`, the canvas scaled to the area's size.
PixelRect PlaceRect(const CanvasScaling& canvas, const PixelRect& area, ScreenAnchor anchor, glm::vec2 offset,
                    glm::vec2 size);
// The same on the whole screen.
PixelRect PlaceRect(const CanvasScaling& canvas, glm::vec2 screen, ScreenAnchor anchor, glm::vec2 offset,
                    glm::vec2 size);

// A group of items moved as one: a framebuffer point p goes to
// to + (p - from) * scale, and sizes grow by scale.
struct ScreenMove {
  glm::vec2 from{0.0f};
  glm::vec2 to{0.0f};
  float scale = 1.0f;
  glm::vec2 Apply(glm::vec2 p) const { return to + (p - from) * scale; }
};

// The move that takes `box` (framebuffer pixels) to where an item of its
// size times `scale` lands at `anchor` and `offset` (reference pixels) of `area`.
ScreenMove MoveTo(const CanvasScaling& canvas, const PixelRect& area, const PixelRect& box,
                  ScreenAnchor anchor, glm::vec2 offset, float scale);

// The offset that puts an item placed at `anchor` and `offset` of `area`
// where `move` takes it, keeping its anchor (its size then grows by the
// move's scale).
glm::vec2 MovedOffset(const CanvasScaling& canvas, const PixelRect& area, ScreenAnchor anchor,
                      glm::vec2 offset, const ScreenMove& move);

// A window on a monitor: the largest rectangle of `aspect` (width over
// height) at most `height_share` of the work area's height (the monitor
// less its panels and docks) that fits inside it, centred in it, in whole
// screen units. The work area's own units; at least 1 x 1.
PixelRect FitWindow(const PixelRect& work_area, float aspect, float height_share);

}  // namespace sr::render
