#include "render/move_hint.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/joystick.h"
#include "platform/world.h"
#include "render/screen_layout.h"

namespace sr::render {
namespace {

// Reference pixels of the list's canvas, from the bottom of the safe area:
// low on the screen, under the player and the station ahead of it.
constexpr float kLineAt = 150.0f;
constexpr float kTrackAt = 270.0f;
constexpr float kTrackWidth = 380.0f;
constexpr float kThumb = 96.0f;
constexpr float kSlideHz = 0.6f;  // to and fro per second
constexpr int kLayer = 900;       // over the scene's own items on the first canvas
constexpr float kLineSize = 60.0f;
// On a screen wider than tall: from the lower left corner.
constexpr float kWideLeft = 80.0f;
constexpr float kWideTrackAt = 190.0f;
constexpr float kWideLineAt = 80.0f;

}  // namespace

MoveHint::MoveHint(World& world, MoveHintSettings settings)
    : world_(&world), settings_(std::move(settings)) {}

void MoveHint::Update() {
  now_ = world_->Time();
  if (Moved()) return;
  const Joystick* stick = Joystick::Main(*world_);
  stick_ = stick != nullptr;
  if (stick && (stick->Horizontal() != 0.0f || stick->Vertical() != 0.0f)) moved_at_ = now_;
}

float MoveHint::Shown() const {
  if (!stick_) return 0.0f;
  if (!Moved()) return 1.0f;
  if (!(settings_.fade > 0.0f)) return 0.0f;
  return std::clamp(1.0f - static_cast<float>(now_ - moved_at_) / settings_.fade, 0.0f, 1.0f);
}

void MoveHint::Decorate(DrawList& frame, glm::vec2 screen) const {
  const float shown = Shown();
  if (shown <= 0.0f) return;
  // Under the player in the middle; on a screen wider than tall, which is
  // short, in its lower left corner, beside the player (who stands low).
  const glm::vec2 safe = SafeRect(screen, frame.safe).Size();
  const bool wide = safe.x > safe.y;
  const ScreenAnchor anchor = wide ? ScreenAnchor::BottomLeft : ScreenAnchor::Bottom;
  const float left = wide ? kWideLeft : -(kTrackWidth + kThumb) * 0.5f;  // of the track, from the anchor
  const float track_at = wide ? kWideTrackAt : kTrackAt, line_at = wide ? kWideLineAt : kLineAt;
  // An item centred at x (from the track's middle), placed from the anchor.
  const auto at = [&](float x, float width) {
    return wide ? left + (kTrackWidth + kThumb) * 0.5f + x - width * 0.5f : x;
  };
  const float slide = std::sin(static_cast<float>(now_) * kSlideHz * 2.0f * 3.14159265f);
  frame.screen_images.push_back(
      {.anchor = anchor,
       .offset = {at(0.0f, kTrackWidth + kThumb), track_at + (kThumb - 28.0f) * 0.5f},
       .size = {kTrackWidth + kThumb, 28.0f},
       .colour = {1.0f, 1.0f, 1.0f, 0.45f * shown},
       .corner_radius = 14.0f,
       .layer = kLayer});
  frame.screen_images.push_back({.anchor = anchor,
                                 .offset = {at(slide * kTrackWidth * 0.5f, kThumb), track_at},
                                 .size = {kThumb, kThumb},
                                 .colour = {1.0f, 1.0f, 1.0f, 0.9f * shown},
                                 .corner_radius = kThumb * 0.5f,
                                 .layer = kLayer + 1});
  frame.screen_labels.push_back({.text = settings_.text,
                                 .anchor = anchor,
                                 .offset = {wide ? left : 0.0f, line_at},
                                 .size = kLineSize,
                                 .colour = {1.0f, 1.0f, 1.0f, shown},
                                 .outline = {0.11f, 0.14f, 0.2f, shown},
                                 .layer = kLayer + 2});
}

}  // namespace sr::render
