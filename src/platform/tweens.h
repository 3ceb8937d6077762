#pragma once
// Tweens: an object's world position, local position, rotation or scale
// driven towards a target over a duration by the frame loop.
//
// Rules:
// - The start value is taken when the tween is made; every frame's tween
//   pass advances it by the frame time (the first pass may be in the same
//   frame). The end value is set exactly, then onComplete runs.
// - A tween whose object is destroyed ends silently (no callback).
// - A callback belongs to its owner (usually the component that made the
//   tween, `.owner = this`): once the owner is destroyed the tween still
//   runs to its end, but the callback is dropped. A callback without an
//   owner must capture nothing that can die first (take Refs, not `this`).
// - Switching an object off does not stop its tweens.
// - Kill(id) or KillAll(object) end tweens without their callbacks.
//
//   GetWorld().GetTweens().Move(box, slot.Position(),
//                               {.duration = 0.3f, .ease = Ease::OutCubic,
//                                .owner = this, .onComplete = [this] { Settle(); }});
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace sr {

enum class Ease { Linear, OutCubic };

struct TweenSpec {
  float duration = 0.0f;
  Ease ease = Ease::Linear;
  const Tracked* owner = nullptr;  // onComplete is dropped once this is destroyed
  std::function<void()> onComplete;
};

using TweenId = uint64_t;

class Tweens {
 public:
  TweenId Move(Object& target, const Vec3& worldPosition, TweenSpec how);
  TweenId LocalMove(Object& target, const Vec3& localPosition, TweenSpec how);
  TweenId Rotate(Object& target, const Quat& worldRotation, TweenSpec how);
  TweenId LocalRotate(Object& target, const Quat& localRotation, TweenSpec how);
  TweenId Scale(Object& target, const Vec3& localScale, TweenSpec how);

  void Kill(TweenId id);
  void KillAll(const Object& target);
  bool IsRunning(TweenId id) const;
  size_t Count() const;

  // The frame loop's tween pass.
  void Advance(float dt);

  static float Apply(Ease ease, float t);

 private:
  enum class Kind : uint8_t { Move, LocalMove, Rotate, LocalRotate, Scale };
  struct Tween {
    TweenId id;
    Kind kind;
    Ease ease;
    bool dead;
    Ref<Object> target;
    Vec3 fromV, toV;
    Quat fromQ, toQ;
    float duration, elapsed;
    std::shared_ptr<Alive> owner;  // null: no owner
    std::function<void()> onComplete;
  };
  TweenId Add(Kind kind, Object& target, TweenSpec&& how, Vec3 fromV, Vec3 toV, Quat fromQ, Quat toQ);

  std::vector<Tween> tweens_;
  TweenId nextId_ = 1;
  size_t dead_ = 0;
};

}  // namespace sr
