#pragma once
// TutorialArrow: the guide line from the player to the running tutorial
// step, and the banner with the step's instruction. The sequencer switches
// the arrow's object on while a step runs and off between steps; the banner
// (an object on the screen canvas) is shown and hidden with it.
//
// While active, point 0 of `line` follows `player` every frame; point 1 is
// where SetPoint put it.
//
//   arrow.GetObject().SetActive(true);
//   arrow.SetPoint(step.GetObject());
//   arrow.SetText(step.text);
#include <string>

#include "platform/component.h"
#include "platform/ref.h"

namespace sr {

class LineRenderer;
class PlayerMove;
class TextLabel;

class TutorialArrow : public ComponentOf<TutorialArrow> {
 public:
  // --- fields the scene sets ---
  Ref<LineRenderer> line;     // two points: the player, the step
  Ref<PlayerMove> player;     // whom point 0 follows
  Ref<Object> banner;         // shown while the arrow is; starts switched off
  Ref<TextLabel> bannerText;  // the step's instruction

  // --- operations ---
  // Line point 1 = the world position of `point` now.
  void SetPoint(const Object& point);
  // The banner's text.
  void SetText(const std::string& text);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

 private:
  void FollowPlayer();
};

}  // namespace sr
