#pragma once
// ShopDoor: the way between the shops of one data folder — a pad on the
// shop's floor, drawn like the purchase stations' pads (render/shop_decor.h
// draws it from Look()), that takes the player to another shop. It is no
// part of the scene: the shop's objects, state dump, save and stored
// settings know nothing of it. Whoever plays the shops keeps one beside
// each shop's world, updates it after each frame and moves the player when
// it is used (app/game_session.h: TakeShopRequest).
//
// - The first shop's door, "New shop", leads to the second shop. It stands
//   once the second shop is open: the first shop's stored setting
//   "ShopComplete" is 1 (as ShopOpen reads it from the file). It is free:
//   nothing is paid, so the first shop's money and all it saves stay what
//   the first shop alone makes of them.
// - The second shop's door, "First shop", leads back; it always stands.
// - Both stand at the same place, right below the warehouse's pick-up
//   area, off the box's road.
// - A player whose trigger volume overlaps the pad for 0.5 s starts the
//   fill, which takes 1 s (a station's pay-in, without the money); then the
//   door is used, once: using it again needs stepping off the pad and on
//   (a player who comes back to a shop stands on its door and does not go
//   straight back). Stepping off before the fill is full starts it anew.
//
//   ShopDoor door = ShopDoor::Of(1);  // the first shop's
//   world.Frame(dt);
//   if (std::optional<int> to = door.Update(world)) move the player to shop *to;
#include <optional>
#include <string>

#include "platform/math.h"
#include "platform/ref.h"

namespace sr {

class Object;
class World;

class ShopDoor {
 public:
  static constexpr float kDelay = 0.5f;     // standing on it before the fill starts
  static constexpr float kFillTime = 1.0f;  // the fill, from empty to full
  static constexpr float kPadSize = 0.8f;   // the pad's side, as a station's

  // The door of shop `shop` (1 or 2); none for a shop that has none.
  static std::optional<ShopDoor> Of(int shop);

  // After each frame of the shop's world: whether it stands, the player
  // on it, the fill. The shop it leads to on the frame it is used.
  std::optional<int> Update(World& world);

  // What is drawn, as of the last Update.
  struct Look {
    bool shown = false;
    Vec3 position{0.0f};  // the pad's centre on the floor
    std::string label;    // "New shop"
    float fill = 0.0f;    // 0 .. 1
  };
  const Look& GetLook() const { return look_; }
  int LeadsTo() const { return to_; }
  bool PlayerOn() const { return on_; }

 private:
  ShopDoor(int to, Vec3 position, std::string label, bool alwaysOpen);
  bool Open(World& world) const;
  bool Overlaps(World& world);

  int to_ = 1;
  bool alwaysOpen_ = false;
  Look look_;
  Ref<Object> player_;  // the object with the player's trigger volume
  bool on_ = false;     // the player overlaps the pad
  bool used_ = false;   // used since the player stepped on
  double since_ = 0.0;  // when the player stepped on
};

}  // namespace sr
