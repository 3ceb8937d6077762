#include "run/shop_door.h"

#include <algorithm>

#include "economy/shop_finale.h"
#include "platform/collider.h"
#include "platform/object.h"
#include "platform/stored_settings.h"
#include "platform/world.h"
#include "player/player_move.h"

namespace sr {

namespace {

// In the bottom strip with the robot station and the upgrade zone, right
// below the warehouse's pick-up area (in the middle of a phone's screen
// while the player is there): off the box's road, and 0.9 (the player's
// trigger box) from the pick-up area, so a player never stands on the door
// and the pick-up area at once.
constexpr Vec3 kDoorAt{-0.8f, 0.0f, 1.5f};

// The object that walks the shop: the one moved by the stick.
Object* FindPlayer(Object& object) {
  if (object.Get<PlayerMove>()) return &object;
  for (Object* child : object.Children())
    if (Object* found = FindPlayer(*child)) return found;
  return nullptr;
}

}  // namespace

std::optional<ShopDoor> ShopDoor::Of(int shop) {
  if (shop == 1) return ShopDoor(2, kDoorAt, "New shop", false);
  if (shop == 2) return ShopDoor(1, kDoorAt, "First shop", true);
  return std::nullopt;
}

ShopDoor::ShopDoor(int to, Vec3 position, std::string label, bool alwaysOpen)
    : to_(to), alwaysOpen_(alwaysOpen) {
  look_.position = position;
  look_.label = std::move(label);
}

bool ShopDoor::Open(World& world) const {
  return alwaysOpen_ || world.GetStoredSettings().Get(ShopFinale::kStoredKey, 0) == 1;
}

bool ShopDoor::Overlaps(World& world) {
  Object* player = player_.Get();
  if (!player) {
    for (Object* root : world.Roots())
      if ((player = FindPlayer(*root))) break;
    player_ = player;
  }
  if (!player || !player->ActiveInHierarchy()) return false;
  const float half = kPadSize * 0.5f;
  for (const auto& c : player->Components()) {
    const auto* collider = dynamic_cast<const Collider*>(c.get());
    if (!collider || !collider->isTrigger || !collider->Enabled()) continue;
    const Bounds b = collider->WorldBounds();
    return b.min.x < look_.position.x + half && look_.position.x - half < b.max.x &&
           b.min.z < look_.position.z + half && look_.position.z - half < b.max.z;
  }
  return false;
}

std::optional<int> ShopDoor::Update(World& world) {
  look_.shown = Open(world);
  const bool on = look_.shown && Overlaps(world);
  const double now = world.Time();
  if (on && !on_) {
    since_ = now;
    used_ = false;
  }
  on_ = on;
  look_.fill = 0.0f;
  if (!on_ || used_) return std::nullopt;
  const float standing = static_cast<float>(now - since_);
  look_.fill = std::clamp((standing - kDelay) / kFillTime, 0.0f, 1.0f);
  if (standing < kDelay + kFillTime) return std::nullopt;
  used_ = true;
  look_.fill = 0.0f;
  return to_;
}

}  // namespace sr
