#pragma once
// ItemWarehousing: the warehouse. Boxes caught by its unloading trigger
// (BoxTrigger) are laid out on a grid of layers local to this object and
// become its children; the player's stack and robots take them out again
// (CheckItems), and when fewer than `maxAmountBoxCar` remain after a box
// leaves, the truck dispatcher is asked for a delivery.
//
// Grid: a layer holds xLines x zLines positions (size x column, height,
// size x row), the column running fastest. The layer is chosen from the
// count n of boxes held: the bottom one while n < layer size, then layer
// (n + 1) / layer size. Within the layer the position is drawn at random
// until a free one comes up; if that layer has no free position left (after
// removals below it), the box takes the first free position of the lowest
// layer that has one.
//
// Line counts below 1 count as 1 and above kMaxLines as kMaxLines, so a
// layer never holds more than a million positions.
//
// A box is in `Items` from TakeItem on, but takeable (IsTake) only when its
// 0.5 s placement tween has ended.
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace sr {

class SpawnCar;

class ItemWarehousing : public ComponentOf<ItemWarehousing> {
 public:
  // --- fields the scene sets ---
  int maxCount = 0;  // no box is laid out while this many are held
  int xLines = 3;
  int zLines = 3;
  float size = 0.25f;       // spacing of positions and height of a layer
  Vec3 holdRotation{0.0f};  // local Euler degrees given to a box as it is laid out
  Ref<SpawnCar> spawnCar;
  int maxAmountBoxCar = 0;  // refill threshold

  static constexpr int kMaxLines = 1000;

  // --- public state ---
  std::vector<Ref<Object>> Items;  // the boxes held, in arrival order

  // --- operations ---
  // Lays the box out on a free grid position; false (and nothing done) when full.
  bool TakeItem(Object& item);
  // Takes a box off the lists (the player or a robot has taken it); asks for
  // a delivery whenever fewer than maxAmountBoxCar remain.
  void CheckItems(Object& item);

  const std::vector<Vec3>& ItemPositions() const { return _itemsPos; }
  const std::vector<Vec3>& LayerPositions() const { return _offsets; }

 protected:
  void OnStart() override;

 private:
  int LayerSize() const;
  Vec3 Candidate(int k, int n) const;
  bool Occupied(const Vec3& position) const;
  Vec3 FirstFreePosition() const;
  void BuildOffsets();

  std::vector<Vec3> _itemsPos;  // parallel to Items: each box's grid position
  std::vector<Vec3> _offsets;   // the positions of one layer
  Vec3 _offset{0.0f};           // the candidate during a placement
};

}  // namespace sr
