#pragma once
// ScreenPlacement: where a screen item of the scene (an Image or a
// TextLabel under a Canvas) is drawn on a screen of a given shape. Mostly
// where the item says; on a screen wider than tall, where the WideLayout of
// its group puts it (platform/wide_layout.h). The scene view draws and hits
// buttons by it, and anything else drawing in an item's place (the money
// counter) asks it too, so all of them agree.
//
//   const PixelRect safe = SafeRect(screen, frame.safe);
//   ScreenPlacement at = PlaceItem(label.GetObject(), ItemKind::Label, frame.canvas, safe);
//   frame.screen_labels.push_back({.text = "10", .anchor = at.anchor, .offset = at.offset,
//                                  .size = label.size * at.ratio * at.scale});
#include <glm/vec2.hpp>

#include "render/draw_list.h"
#include "render/screen_layout.h"

namespace sr {
class Object;
}  // namespace sr

namespace sr::render {

// Screens wider than tall (by their safe area) get the interface's wide layout.
bool IsWide(const PixelRect& safe);

enum class ItemKind { Image, Label };

struct ScreenPlacement {
  ScreenAnchor anchor = ScreenAnchor::Centre;
  glm::vec2 offset{0.0f};  // reference pixels of the draw list's canvas, y up
  float ratio = 1.0f;      // the item canvas's reference pixels over the list canvas's
  float scale = 1.0f;      // the item's sizes grow by ratio * scale
};

// A column of the screen (framebuffer x, left to right) that groups with a
// second wide place keep clear of: the player's. Empty (min > max): none.
struct ScreenColumn {
  float min = 1.0f, max = 0.0f;
  bool Empty() const { return !(min <= max); }
};

// The Image or TextLabel of `object` (it must have one) as drawn on the safe
// area `safe` of a draw list whose canvas is `canvas`, keeping clear of
// `player` where its group can.
ScreenPlacement PlaceItem(const Object& object, ItemKind kind, const CanvasScaling& canvas,
                          const PixelRect& safe, ScreenColumn player = {});

}  // namespace sr::render
