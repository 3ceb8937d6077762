#include "goods/item_warehousing.h"

#include <algorithm>

#include "goods/box.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "supply/spawn_car.h"

namespace sr {

SR_COMPONENT(ItemWarehousing) {
  type.Field("maxCount", &ItemWarehousing::maxCount)
      .Field("xLines", &ItemWarehousing::xLines)
      .Field("zLines", &ItemWarehousing::zLines)
      .Field("size", &ItemWarehousing::size)
      .Field("holdRotation", &ItemWarehousing::holdRotation)
      .Field("spawnCar", &ItemWarehousing::spawnCar)
      .Field("maxAmountBoxCar", &ItemWarehousing::maxAmountBoxCar)
      .State("Items", &ItemWarehousing::Items);
}

namespace {
constexpr float kPlaceSeconds = 0.5f;
constexpr float kTurnSeconds = 0.3f;
// Two grid positions are the same when closer than 1e-5.
constexpr float kSamePosition = 1e-5f * 1e-5f;

float DistanceSquared(const Vec3& a, const Vec3& b) {
  const Vec3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}
}  // namespace

void ItemWarehousing::OnStart() { BuildOffsets(); }

int ItemWarehousing::LayerSize() const {
  return std::clamp(xLines, 1, kMaxLines) * std::clamp(zLines, 1, kMaxLines);
}

void ItemWarehousing::BuildOffsets() {
  _offsets.clear();
  const int columns = std::clamp(xLines, 1, kMaxLines);
  const int rows = std::clamp(zLines, 1, kMaxLines);
  for (int i = 0; i < LayerSize(); ++i)
    _offsets.push_back(
        Vec3{size * static_cast<float>(i % columns), 0.0f, size * static_cast<float>((i / columns) % rows)});
}

Vec3 ItemWarehousing::Candidate(int k, int n) const {
  Vec3 c = _offsets[static_cast<size_t>(k)];
  if (n >= LayerSize()) c.y = size * static_cast<float>((n + 1) / LayerSize());
  return c;
}

bool ItemWarehousing::Occupied(const Vec3& position) const {
  for (const Vec3& p : _itemsPos)
    if (DistanceSquared(p, position) < kSamePosition) return true;
  return false;
}

Vec3 ItemWarehousing::FirstFreePosition() const {
  // Layer by layer from the bottom; there are never more layers than boxes.
  const int layers = static_cast<int>(_itemsPos.size()) / LayerSize() + 1;
  for (int layer = 0; layer <= layers; ++layer)
    for (const Vec3& offset : _offsets) {
      const Vec3 c{offset.x, size * static_cast<float>(layer), offset.z};
      if (!Occupied(c)) return c;
    }
  return Vec3{0.0f, size * static_cast<float>(layers + 1), 0.0f};  // not reached
}

bool ItemWarehousing::TakeItem(Object& item) {
  if (static_cast<int>(Items.size()) >= maxCount) return false;
  if (_offsets.empty()) BuildOffsets();  // a box that arrives before the first frame
  Random& random = GetWorld().GetRandom();
  const int n = static_cast<int>(Items.size());
  _offset = Candidate(random.Range(0, LayerSize()), n);
  if (Occupied(_offset)) {
    // Keep drawing in the layer the count selects while it has room; a full
    // layer (holes left below it) gives the lowest free position instead.
    bool layerHasRoom = false;
    for (int k = 0; k < LayerSize() && !layerHasRoom; ++k) layerHasRoom = !Occupied(Candidate(k, n));
    if (layerHasRoom) {
      while (Occupied(_offset)) _offset = Candidate(random.Range(0, LayerSize()), n);
    } else {
      _offset = FirstFreePosition();
    }
  }

  item.SetParent(&GetObject());
  Tweens& tweens = GetWorld().GetTweens();
  Ref<Box> box = item.Get<Box>();
  tweens.LocalMove(item, _offset, {.duration = kPlaceSeconds, .ease = Ease::OutCubic, .onComplete = [box] {
                                     if (box) box->IsTake = true;
                                   }});
  // The box turns from the hold pose to a random heading; the tween takes its
  // start when it is made, so the hold pose is set first.
  const int r = random.Range(0, 180);
  item.SetLocalEuler(holdRotation);
  tweens.Rotate(item, FromEuler(Vec3{0.0f, static_cast<float>(r), 0.0f}),
                {.duration = kTurnSeconds, .ease = Ease::OutCubic});

  Items.push_back(&item);
  _itemsPos.push_back(_offset);
  return true;
}

void ItemWarehousing::CheckItems(Object& item) {
  for (size_t i = 0; i < Items.size();) {
    if (Items[i].Get() != &item) {
      ++i;
      continue;
    }
    const Vec3 position = _itemsPos[i];
    auto found = std::find(_itemsPos.begin(), _itemsPos.end(), position);
    if (found != _itemsPos.end()) _itemsPos.erase(found);
    Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (static_cast<int>(Items.size()) < maxAmountBoxCar && spawnCar) spawnCar->StartSpawn();
}

}  // namespace sr
