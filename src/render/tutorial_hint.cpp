/*
 * Chooses a line of text from the tutorial step and the stack's counts, then places it next to the
 * banner. The constructor finds both objects once and keeps references; Update rebuilds the text
 * from them, and Decorate turns the latest text into a screen label. Decorate adds nothing when
 * the text is empty or the banner is missing, disabled or inactive.
 */
#include "render/tutorial_hint.h"

#include <algorithm>
#include <vector>

#include "goods/player_stack_box.h"
#include "platform/image.h"
#include "platform/object.h"
#include "platform/world.h"
#include "render/screen_layout.h"
#include "render/screen_placement.h"
#include "tutorial/on_resource_take_action.h"
#include "tutorial/on_resource_take_rack_action.h"
#include "tutorial/tutorial.h"
#include "tutorial/tutorial_arrow.h"

namespace sr::render {
namespace {

constexpr float kLineSize = 46.0f;   // reference pixels, before the banner's own scale
constexpr float kLeastLine = 42.0f;  // reference pixels, at the least (the banner's small wide place)
constexpr float kGap = 14.0f;        // reference pixels between the banner and the line
const Colour kLineColour = Rgb(0xffe28a);
const Colour kLineOutline = Rgb(0x1d2433);

}  // namespace

TutorialHint::TutorialHint(World& world) {
  std::vector<Object*> todo(world.Roots().begin(), world.Roots().end());
  // Walks the whole tree with an explicit stack; the first match of each kind is kept, and the
  // walk goes on to the end either way.
  while (!todo.empty()) {
    Object* o = todo.back();
    todo.pop_back();
    if (!tutorial_.Get())
      if (auto* t = o->Get<Tutorial>()) tutorial_ = t;
    if (!stack_.Get())
      if (auto* s = o->Get<PlayerStackBox>()) stack_ = s;
    todo.insert(todo.end(), o->Children().begin(), o->Children().end());
  }
}

void TutorialHint::Update() {
  // Cleared first, so each early return below leaves no line showing.
  text_.clear();
  const Tutorial* tutorial = tutorial_.Get();
  const PlayerStackBox* stack = stack_.Get();
  if (!tutorial || !stack || !tutorial->Tutor()) return;
  TutorialAction* step = tutorial->ActiveAction();
  const bool from_warehouse = dynamic_cast<OnResourceTakeAction*>(step) != nullptr;
  const bool from_rack = dynamic_cast<OnResourceTakeRackAction*>(step) != nullptr;
  if (!from_warehouse && !from_rack) return;
  // The full stack is tested before the racks, so its text wins when both hold.
  if (stack->Count() >= stack->maxQuantity) {
    text_ = kStackFull;
    return;
  }
  if (!from_warehouse) return;
  // Stays false with no racks at all, which then counts as full.
  bool room = false;
  for (const PlayerStackBox::rack& r : stack->Racks()) room = room || r.quantityEmpty > 0;
  if (!room) text_ = kRacksFull;
}

void TutorialHint::Decorate(DrawList& frame, glm::vec2 screen) const {
  if (text_.empty()) return;
  const Tutorial* tutorial = tutorial_.Get();
  const TutorialArrow* arrow = tutorial ? tutorial->arrow.Get() : nullptr;
  const Object* banner = arrow ? arrow->banner.Get() : nullptr;
  const Image* image = banner ? banner->Get<Image>() : nullptr;
  if (!image || !image->enabled || !banner->ActiveInHierarchy()) return;
  // The banner where the scene view drew it.
  const PixelRect safe = SafeRect(screen, frame.safe);
  const ScreenPlacement at = PlaceItem(*banner, ItemKind::Image, frame.canvas, safe,
                                       {frame.player_column.x, frame.player_column.y});
  const float grow = at.ratio * at.scale;
  const glm::vec2 size = image->size * grow;
  // At a grow of 0.5 the line would be 23, so the floor of 42 applies.
  const float line = std::max(kLineSize * grow, kLeastLine);
  const float gap = kGap * grow;
  ScreenLabel label{
      .text = text_, .size = line, .colour = kLineColour, .outline = kLineOutline, .layer = 900};
  if (!IsWide(safe)) {
    // Under it, keeping its anchor (the banners hang from the top).
    label.anchor = at.anchor;
    // Offsets grow upwards, so subtracting moves the line below the banner.
    label.offset = at.offset - glm::vec2(0.0f, size.y + gap);
  } else {
    // Beside it, in the one line along the top: on the side away from the
    // screen's nearer edge.
    const PixelRect rect = PlaceRect(frame.canvas, safe, at.anchor, at.offset, size);
    const float s = CanvasScale(frame.canvas, safe.Size());
    // Dividing by s turns framebuffer pixels into reference pixels; a banner 100 high with a line
    // of 42 puts the top 29 lower, centring the line on it.
    const float top = (rect.min.y - safe.min.y) / s + (size.y - line) * 0.5f;
    if (rect.Centre().x < safe.Centre().x) {
      label.anchor = ScreenAnchor::TopLeft;
      label.offset = {(rect.max.x - safe.min.x) / s + gap, -top};
    } else {
      // Here x is measured back from the safe area's right edge to the banner's left side, less
      // the gap.
      label.anchor = ScreenAnchor::TopRight;
      label.offset = {(rect.min.x - safe.max.x) / s - gap, -top};
    }
  }
  frame.screen_labels.push_back(std::move(label));
}

}  // namespace sr::render
