/*
 * Adds door guidance to a frame whose scene items are already in it. The constructor looks up the
 * next goal and the finale once. Update then decides from the door's state and those two what
 * shows, and keeps the result in two flags and two end points. Decorate reads only the flags to
 * choose what to append, so it shows the state of the latest Update.
 */
#include "render/door_guide.h"

#include "economy/shop_finale.h"
#include "platform/image.h"
#include "platform/line_renderer.h"
#include "platform/object.h"
#include "platform/text_label.h"
#include "platform/world.h"
#include "player/player_move.h"
#include "render/palette.h"
#include "render/scene_view.h"
#include "render/screen_layout.h"
#include "render/screen_placement.h"
#include "tutorial/next_goal.h"
#include "tutorial/tutorial.h"

namespace sr::render {
namespace {

Colour ColourOf(const Color& c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

DoorGuide::DoorGuide(World& world) : world_(&world) {
  for (Object* root : world.Roots()) {
    // The first root that holds a match wins; later roots are no longer searched for it.
    if (!goal_.Get()) goal_ = root->GetInChildren<NextGoal>();
    if (!finale_.Get()) finale_ = root->GetInChildren<ShopFinale>();
  }
}

void DoorGuide::Update(const DoorPad& door) {
  const ShopFinale* finale = finale_.Get();
  const NextGoal* goal = goal_.Get();
  const bool card_up = finale && finale->Shown();
  card_line_ = door.shown && door.new_shop && card_up;
  const Tutorial* tutorial = goal ? goal->tutorial.Get() : nullptr;
  const PlayerMove* player = goal ? goal->player.Get() : nullptr;
  // The null tests come before the calls they protect. A card that is up rules the banner out, so
  // the two flags are never both true.
  guides_ = door.shown && door.new_shop && !door.been_there && !card_up && goal && !goal->Target() &&
            !(tutorial && tutorial->Tutor()) && player;
  // The end points keep their old values here, so they mean something only while guides_ is true.
  if (!guides_) return;
  from_ = player->GetObject().Position();
  to_ = door.position;
}

void DoorGuide::Decorate(DrawList& frame, glm::vec2 screen) const {
  if (card_line_) AddCardLine(frame, screen);
  if (guides_) AddBanner(frame, screen);
}

void DoorGuide::AddCardLine(DrawList& frame, glm::vec2 screen) const {
  const ShopFinale* finale = finale_.Get();
  const TextLabel* money = finale ? finale->moneyText.Get() : nullptr;
  if (!money) return;
  // One step of the stats' lines below the money earned (without the line
  // above it, a line and a half of its own height).
  const TextLabel* boxes = finale->boxesText.Get();
  // Negative steps go down: offsets of -40 for the money and 10 for the boxes give -50. Without
  // the boxes, a money size of 30 gives -48.
  const float step = boxes ? money->offset.y - boxes->offset.y : -money->size * 1.6f;
  const ScreenPlacement at = PlaceItem(money->GetObject(), ItemKind::Label, frame.canvas,
                                       SafeRect(screen, frame.safe));
  ScreenLabel line = SceneView::LabelItem(*money, at, SceneView::CanvasLayers(money->GetObject()));
  line.text = kCardLine;
  line.colour = palette::kDoorPad;
  line.size *= 0.75f;  // a longer line than the stats', with room to spare on the card
  // The step is in the label's own units, so it takes the placement's ratio and scale before it
  // joins the placed offset.
  line.offset.y += step * at.ratio * at.scale;
  frame.screen_labels.push_back(std::move(line));
}

void DoorGuide::AddBanner(DrawList& frame, glm::vec2 screen) const {
  // No null test is needed for the goal Update found, as guides_ is true only with one.
  const NextGoal* goal = goal_.Get();
  const Image* image = goal->bannerImage.Get();
  const TextLabel* text = goal->bannerText.Get();
  const PixelRect safe = SafeRect(screen, frame.safe);
  const ScreenColumn player{frame.player_column.x, frame.player_column.y};
  if (image && image->enabled) {
    const ScreenPlacement at = PlaceItem(image->GetObject(), ItemKind::Image, frame.canvas, safe, player);
    ScreenImage item = SceneView::ImageItem(*image, at, SceneView::CanvasLayers(image->GetObject()));
    item.colour = ColourOf(goal->affordableColour);
    frame.screen_images.push_back(item);
  }
  if (text) {
    const ScreenPlacement at = PlaceItem(text->GetObject(), ItemKind::Label, frame.canvas, safe, player);
    ScreenLabel item = SceneView::LabelItem(*text, at, SceneView::CanvasLayers(text->GetObject()));
    item.text = kBanner;
    frame.screen_labels.push_back(std::move(item));
  }
  // The line does not depend on the image or the text, and is drawn even if both are absent.
  if (const LineRenderer* line = goal->line.Get(); line && line->enabled)
    frame.lines.push_back(SceneView::LineItem(*line, from_, to_, world_->Time()));
}

}  // namespace sr::render
