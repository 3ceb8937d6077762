#pragma once
// WideLayout: where a group of screen items goes on a screen wider than
// tall (a phone held sideways, a tablet or window in landscape). The
// interface is authored for a portrait screen; on a wide one the same items
// would stack down from the top edge and cover a third of the view, so a
// group can take a compact place of its own instead.
//
// The group is the object this sits on and everything under it. Its own
// item (its Image, else its TextLabel) is placed at `anchor` and `offset`
// instead of its own anchor and offset, `scale` times its size; every other
// item of the group keeps its place relative to that item, moved with it
// and scaled alike (each keeps its own anchor). A group inside a group is
// placed by its own layout. Without an item of its own, a group stays where
// it is. On a screen as tall as wide or taller, nothing changes.
//
// A group may name a second place (`dodge`, at `dodgeAnchor` and
// `dodgeOffset`) for when its place would cover the player: where its wide
// place spans the player's column on the screen and the second place does
// not, it takes the second one (a banner at the top moves over to the other
// side rather than sit over the customer in front of the player).
//
// Rules:
// - Only the picture and the taps move: the items' own fields stay as the
//   scene set them (the game never sees the screen's shape).
// - "Wider than tall" is the safe area's shape (the screen less its notch
//   and home-indicator insets).
//
//   auto& wide = banner.Add<WideLayout>();
//   wide.anchor = Anchor::Top;
//   wide.offset = {0, -24};  // just under the top edge
//   wide.scale = 0.8f;
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ui_layout.h"

namespace sr {

class WideLayout : public ComponentOf<WideLayout> {
 public:
  // --- fields the scene sets ---
  Anchor anchor = Anchor::Top;
  Vec2 offset{0.0f};   // reference pixels of the group's canvas from the anchor, y up
  float scale = 1.0f;  // of the group's sizes, above 0
  bool dodge = false;  // it has a second place, for when the first covers the player
  Anchor dodgeAnchor = Anchor::TopRight;
  Vec2 dodgeOffset{0.0f};

  // The nearest WideLayout of `object`: on it or on an ancestor, else null.
  static const WideLayout* Of(const Object& object);
};

}  // namespace sr
