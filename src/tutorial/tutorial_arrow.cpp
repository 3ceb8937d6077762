/*
 * Stretches a line from the player to a given place and shows a banner while enabled. Enabling and
 * each frame move the line's start; callers set its end and the text.
 */
#include "tutorial/tutorial_arrow.h"

#include "platform/line_renderer.h"
#include "platform/registry.h"
#include "platform/text_label.h"
#include "player/player_move.h"

namespace sr {

SR_COMPONENT(TutorialArrow) {
  type.Field("line", &TutorialArrow::line)
      .Field("player", &TutorialArrow::player)
      .Field("banner", &TutorialArrow::banner)
      .Field("bannerText", &TutorialArrow::bannerText);
}

void TutorialArrow::SetPoint(const Object& point) {
  // Index 1 exists only from two points up, so a shorter line or an unset reference leaves the
  // call without effect.
  if (LineRenderer* l = line.Get(); l && l->PositionCount() > 1) l->SetPosition(1, point.Position());
}

void TutorialArrow::SetText(const std::string& text) {
  if (TextLabel* label = bannerText.Get()) label->text = text;
}

void TutorialArrow::OnEnable() {
  // At once, not only from the next frame: the line never shows a stale start.
  FollowPlayer();
  if (Object* b = banner.Get()) b->SetActive(true);
}

void TutorialArrow::OnDisable() {
  if (Object* b = banner.Get()) b->SetActive(false);
}

void TutorialArrow::OnFrame() { FollowPlayer(); }

void TutorialArrow::FollowPlayer() {
  LineRenderer* l = line.Get();
  PlayerMove* p = player.Get();
  if (l && p && l->PositionCount() > 0) l->SetPosition(0, p->GetObject().Position());
}

}  // namespace sr
