#pragma once
// StotageDollars: the cash pile beside a queue's desk.
//
// Customers pay by handing it banknotes (TakeItem): each becomes a child of
// the pile and glides (ease-out cubic, timeMoveDollar s) onto a grid that
// grows in layers — banknote i sits at (size.x * column, size.y * layer,
// size.z * row), size being that banknote's own box collider, column =
// i mod xLines, row = (i div xLines) mod zLines, layer = i div (xLines *
// zLines) — turned to holdRotation. Line counts are held to 1..kMaxLines.
//
// When a collider carrying a Wallet enters the pile's trigger volume and the
// pile holds banknotes, the wallet is credited at once with count *
// amountMoney (held to the int range), the game is saved, and every banknote flies to the player:
// 0.4 s scattering out to a random point near the player while turning to a
// random rotation, then 0.24 s homing in on the moving player, then it is
// destroyed. Staying in the volume collects nothing more.
//
// While `saveLoad` is unset the pile only skips the save.
#include <vector>

#include "persistence/player_data_save_load.h"
#include "platform/collider.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace sr {

class StotageDollars : public ComponentOf<StotageDollars> {
 public:
  // --- fields the scene sets ---
  int xLines = 3;                    // banknotes per row (local x)
  int zLines = 3;                    // rows per layer (local z)
  Vec3 holdRotation{0.0f};           // local Euler angles (degrees) of every banknote on the pile
  int amountMoney = 0;               // money per banknote
  Ref<PlayerDataSaveLoad> saveLoad;  // the save coordinator
  float timeMoveDollar = 0.0f;       // seconds of a banknote's glide onto the pile

  static constexpr int kMaxLines = 1000;

  // --- public state ---
  // The banknotes on the pile, in order of arrival.
  const std::vector<Ref<Object>>& Items() const { return _items; }

  // --- operations ---
  // Puts a banknote on the pile; always true.
  bool TakeItem(Object& item);
  // The grid place of the banknote with the given index.
  Vec3 CurrentOffset(int index, const Object& dollar) const;
  // Sends every banknote on the pile flying to `point` and empties the pile.
  void MoveTo(Object& point);

 protected:
  void OnTriggerEnter(Collider& other) override;

 private:
  Routine MoveToPlayer(Ref<Object> point, Ref<Object> obj);

  std::vector<Ref<Object>> _items;
};

}  // namespace sr
