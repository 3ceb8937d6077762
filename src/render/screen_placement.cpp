/*
 * Decides where an Image or TextLabel goes on the list's canvas. PlaceItem starts from the item's
 * own anchor and offset and returns them unless the safe area is wide and a WideLayout applies
 * whose object shows an item of its own. That item's authored rectangle then stands for the whole
 * group: it gets the wide place directly, and the others are carried along by the same move and
 * scale.
 */
#include "render/screen_placement.h"

#include <cmath>
#include <optional>

#include "platform/canvas.h"
#include "platform/image.h"
#include "platform/object.h"
#include "platform/text_label.h"
#include "platform/wide_layout.h"
#include "render/font.h"

namespace sr::render {
namespace {

// Casts by number, so both enums must list the anchors in the same order.
ScreenAnchor AnchorOf(Anchor a) { return static_cast<ScreenAnchor>(static_cast<int>(a)); }

// The canvas of `object` in the list's reference pixels.
float RatioOf(const Object& object, const CanvasScaling& list, const PixelRect& safe) {
  const Canvas* canvas = Canvas::Of(object);
  if (!canvas) return 1.0f;
  const float own = CanvasScale({.reference = canvas->referenceResolution, .match = canvas->match},
                                safe.Size());
  const float theirs = CanvasScale(list, safe.Size());
  // An item canvas scaled by 1.5 on a list scaled by 0.75 gives 2, so an offset of 10 becomes 20
  // list pixels and lands on the same framebuffer point.
  return theirs > 0.0f ? own / theirs : 1.0f;
}

// The item that stands for a group: its Image if shown, else its TextLabel.
std::optional<ItemKind> OwnItem(const Object& group) {
  // The image comes first when both are shown; a disabled item or an empty label can't stand for
  // the group.
  if (const auto* image = group.Get<Image>(); image && image->enabled) return ItemKind::Image;
  if (const auto* label = group.Get<TextLabel>(); label && label->enabled && !label->text.empty())
    return ItemKind::Label;
  return std::nullopt;
}

// Where an item's own fields put it, in the list's reference pixels.
struct Authored {
  ScreenAnchor anchor = ScreenAnchor::Centre;
  glm::vec2 offset{0.0f};
};

Authored AuthoredOf(const Object& object, ItemKind kind, float ratio) {
  if (kind == ItemKind::Image) {
    if (const auto* image = object.Get<Image>()) return {AnchorOf(image->anchor), image->offset * ratio};
  } else if (const auto* label = object.Get<TextLabel>()) {
    return {AnchorOf(label->anchor), label->offset * ratio};
  }
  return {};
}

// The item's rectangle as its own fields place it (a label's as wide as its text).
PixelRect AuthoredRect(const Object& object, ItemKind kind, float ratio, const CanvasScaling& canvas,
                       const PixelRect& safe) {
  // The object must have the component that `kind` names, as it is dereferenced below unchecked;
  // PlaceItem passes the kind OwnItem has just found.
  const Authored at = AuthoredOf(object, kind, ratio);
  glm::vec2 size{0.0f};
  if (kind == ItemKind::Image) {
    size = object.Get<Image>()->size * ratio;
  } else {
    const auto* label = object.Get<TextLabel>();
    // Kept per thread so that its storage can be reused from call to call.
    thread_local TextLayout layout;
    LayoutText(DefaultFont(), label->text, 0.5f, layout);
    size = layout.size * label->size * ratio;
  }
  return PlaceRect(canvas, safe, at.anchor, at.offset, size);
}

}  // namespace

bool IsWide(const PixelRect& safe) {
  const glm::vec2 size = safe.Size();
  // A square area counts as not wide.
  return size.x > size.y;
}

ScreenPlacement PlaceItem(const Object& object, ItemKind kind, const CanvasScaling& canvas,
                          const PixelRect& safe, ScreenColumn player) {
  const float ratio = RatioOf(object, canvas, safe);
  const Authored own = AuthoredOf(object, kind, ratio);
  const ScreenPlacement as_authored{.anchor = own.anchor, .offset = own.offset, .ratio = ratio};
  if (!IsWide(safe)) return as_authored;
  const WideLayout* wide = WideLayout::Of(object);
  if (!wide) return as_authored;
  const Object& group = wide->GetObject();
  const std::optional<ItemKind> stands_for = OwnItem(group);
  if (!stands_for) return as_authored;
  // A zero, negative or non-finite scale falls back to 1, which keeps sizes from collapsing or
  // flipping.
  const float scale = std::isfinite(wide->scale) && wide->scale > 0.0f ? wide->scale : 1.0f;
  // The group's object may sit under another canvas than the item, so its offsets and sizes need
  // their own ratio.
  const float group_ratio = &group == &object ? ratio : RatioOf(group, canvas, safe);
  ScreenAnchor anchor = AnchorOf(wide->anchor);
  glm::vec2 offset = wide->offset * group_ratio;
  const PixelRect authored = AuthoredRect(group, *stands_for, group_ratio, canvas, safe);
  if (wide->dodge && !player.Empty()) {
    // The second place, where the first covers the player's column and it does not.
    const float s = CanvasScale(canvas, safe.Size());
    const glm::vec2 size = authored.Size() / s * scale;
    const auto covers = [&](ScreenAnchor a, glm::vec2 o) {
      const PixelRect r = PlaceRect(canvas, safe, a, o, size);
      // Only x is compared, both sides in framebuffer pixels; edges that merely touch don't count
      // as covering.
      return r.min.x < player.max && player.min < r.max.x;
    };
    const ScreenAnchor second = AnchorOf(wide->dodgeAnchor);
    const glm::vec2 second_offset = wide->dodgeOffset * group_ratio;
    // If both places cover the column, the first one stays.
    if (covers(anchor, offset) && !covers(second, second_offset)) {
      anchor = second;
      offset = second_offset;
    }
  }
  // Both object and kind must match: a label on the same object as the image that stands for the
  // group takes the move below instead.
  if (&group == &object && *stands_for == kind)
    return {.anchor = anchor, .offset = offset, .ratio = ratio, .scale = scale};
  // Everything else of the group moves with its own item.
  const ScreenMove move = MoveTo(canvas, safe, authored, anchor, offset, scale);
  return {.anchor = own.anchor,
          .offset = MovedOffset(canvas, safe, own.anchor, own.offset, move),
          .ratio = ratio,
          .scale = scale};
}

}  // namespace sr::render
