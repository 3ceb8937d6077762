/*
 * Keeps banknotes in one list whose size gives both the next grid slot and the payout. TakeItem
 * appends to it; OnTriggerEnter credits the wallet, saves, then calls MoveTo, which starts one
 * MoveToPlayer routine per live banknote and empties the list. Each routine then carries its
 * banknote through the flight and destroys it.
 */
#include "customers/stotage_dollars.h"

#include <algorithm>
#include <climits>

#include "economy/wallet.h"
#include "platform/box_collider.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace sr {

SR_COMPONENT(StotageDollars) {
  type.Field("xLines", &StotageDollars::xLines)
      .Field("zLines", &StotageDollars::zLines)
      .Field("holdRotation", &StotageDollars::holdRotation)
      .Field("amountMoney", &StotageDollars::amountMoney)
      .Field("saveLoad", &StotageDollars::saveLoad)
      .Field("timeMoveDollar", &StotageDollars::timeMoveDollar)
      .State("Items", [](const StotageDollars& s) { return s.Items(); });
}

namespace {
constexpr float kScatterTime = 0.4f;
constexpr float kApproachTime = 0.24f;
}  // namespace

bool StotageDollars::TakeItem(Object& item) {
  // Taken before the append, so the first banknote gets index 0.
  const Vec3 offset = CurrentOffset(static_cast<int>(_items.size()), item);
  item.SetParent(&GetObject(), /*keepWorldPose=*/true);
  _items.emplace_back(&item);
  GetWorld().GetTweens().LocalMove(item, offset, {.duration = timeMoveDollar, .ease = Ease::OutCubic});
  // The turn is immediate; only the position is tweened.
  item.SetLocalRotation(FromEuler(holdRotation));
  return true;
}

Vec3 StotageDollars::CurrentOffset(int index, const Object& dollar) const {
  const BoxCollider* collider = dollar.Get<BoxCollider>();
  const Vec3 size = collider ? collider->size : Vec3(0.0f);
  // A pile set up with no rows or columns stacks every banknote in one column.
  const int perRow = std::clamp(xLines, 1, kMaxLines);
  const int rows = std::clamp(zLines, 1, kMaxLines);
  const int perLayer = perRow * rows;
  // With 3 by 3 lines, index 14 gives column 2, row 4 mod 3 = 1 and layer 14 / 9 = 1.
  const int column = index % perRow;
  const int row = (index / perRow) % rows;
  const int layer = index / perLayer;
  return {size.x * static_cast<float>(column), size.y * static_cast<float>(layer),
          size.z * static_cast<float>(row)};
}

void StotageDollars::MoveTo(Object& point) {
  for (const Ref<Object>& item : _items)
    if (item) StartRoutine(MoveToPlayer(Ref<Object>(&point), item));
  _items.clear();
}

void StotageDollars::OnTriggerEnter(Collider& other) {
  Wallet* wallet = other.GetObject().Get<Wallet>();
  if (!wallet || _items.empty()) return;
  // Widened before multiplying, so a large pile cannot overflow int ahead of the clamp.
  const long long credit = static_cast<long long>(_items.size()) * amountMoney;
  wallet->AddMoney(static_cast<int>(std::clamp<long long>(credit, INT_MIN, INT_MAX)));
  if (PlayerDataSaveLoad* save = saveLoad.Get()) save->SaveGame();
  // Comes last because it empties the list the credit is counted from; a later entry then finds
  // nothing to pay.
  MoveTo(other.GetObject());
}

Routine StotageDollars::MoveToPlayer(Ref<Object> point, Ref<Object> obj) {
  Random& random = GetWorld().GetRandom();
  Vec3 target = point ? point->Position() : (obj ? obj->Position() : Vec3(0.0f));
  Vec3 direction{static_cast<float>(random.Range(-1, 1)), random.Range(-0.3f, 1.0f),
                 static_cast<float>(random.Range(-1, 1))};
  const float length = glm::length(direction);
  // A near-zero vector cannot be normalised; zero puts the scatter point on the target itself.
  direction = length > 0.00001f ? direction / length : Vec3(0.0f);
  const Vec3 scatter = target + direction * random.Range(0.2f, 1.0f);
  const Vec3 look{static_cast<float>(random.Range(-1, 1)), static_cast<float>(random.Range(-1, 1)),
                  static_cast<float>(random.Range(-1, 1))};
  const Quat rotation = LookRotation(look, kUp);  // zero: no rotation

  // Scatter: each step eases on from where the banknote is now.
  for (float t = 0.0f;;) {
    // Checked again after each wait, since the banknote may be destroyed between frames.
    if (!obj) co_return;
    // With 0.1 s frames t runs 0, 0.25, 0.5, 0.75, leaving 0.75 * 0.5 * 0.25, about 9%, of the
    // distance.
    obj->SetPosition(Lerp(obj->Position(), scatter, t));
    obj->SetRotation(Nlerp(obj->Rotation(), rotation, t));
    co_await NextFrame{};
    t += Dt() / kScatterTime;
    if (t >= 1.0f) break;
  }
  // Approach: from the scatter point straight at the player, who may move.
  for (float t = 0.0f;;) {
    if (!obj) co_return;
    // If the point disappears, the flight continues to its last known position.
    if (point) target = point->Position();
    // Starts from the fixed scatter point, so progress is linear in t even while the target moves.
    obj->SetPosition(Lerp(scatter, target, t));
    co_await NextFrame{};
    t += Dt() / kApproachTime;
    if (t >= 1.0f) break;
  }
  if (obj) GetWorld().Destroy(*obj);
}

}  // namespace sr
