#pragma once
// Tweens: an object's world position, local position, rotation or scale
// driven towards a target over a duration by the frame loop.
//
// Rules:
// - The start value is taken when the tween is made; every frame's tween
//   pass advances it by the frame time (the first pass may be in the same
//   frame). The end value is set exactly, then onComplete runs.
// - A tween whose object is destroyed ends silently (no callback).
// - Switching an object off does not stop its tweens.
// - Kill(id) or KillAll(object) end tweens without their callbacks.
//
//   world.Tweens().Move(box, slot.Position(),
//                       {.duration = 0.3f, .ease = Ease::OutCubic,
//                        .onComplete = [this] { Settle(); }});
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace sr {

enum class Ease { Linear, OutCubic };

struct TweenSpec {
  float duration = 0.0f;
  Ease ease = Ease::Linear;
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
    std::function<void()> onComplete;
  };
  TweenId Add(Kind kind, Object& target, TweenSpec&& how, Vec3 fromV, Vec3 toV, Quat fromQ,
              Quat toQ);

  std::vector<Tween> tweens_;
  TweenId nextId_ = 1;
  size_t dead_ = 0;
};

}  // namespace sr
