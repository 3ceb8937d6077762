/*
 * Runs timed changes of an object's pose. The public makers read the start value and pass it to
 * Add(), and Advance() moves each live tween on by the frame time. Ended tweens are only marked
 * dead and counted in dead_, so indices hold while callbacks run; Advance() erases them in bulk at
 * its end.
 */
#include "platform/tweens.h"

#include <algorithm>

namespace sr {

// OutCubic starts fast and settles: t = 0.5 gives u = 0.5 and 1 - 0.125 = 0.875.
float Tweens::Apply(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  if (ease == Ease::OutCubic) {
    const float u = 1.0f - t;
    return 1.0f - u * u * u;
  }
  return t;
}

TweenId Tweens::Add(Kind kind, Object& target, TweenSpec&& how, Vec3 fromV, Vec3 toV, Quat fromQ, Quat toQ) {
  const TweenId id = nextId_++;
  // A negative duration becomes 0. The owner's alive token is kept rather than the owner, so it
  // can be checked after the owner is gone.
  tweens_.push_back(Tween{id, kind, how.ease, false, Ref<Object>(target), fromV, toV, fromQ, toQ,
                          std::max(how.duration, 0.0f), 0.0f, how.owner ? how.owner->AliveToken() : nullptr,
                          std::move(how.onComplete)});
  return id;
}

TweenId Tweens::Move(Object& target, const Vec3& p, TweenSpec how) {
  return Add(Kind::Move, target, std::move(how), target.Position(), p, {}, {});
}
TweenId Tweens::LocalMove(Object& target, const Vec3& p, TweenSpec how) {
  return Add(Kind::LocalMove, target, std::move(how), target.LocalPosition(), p, {}, {});
}
TweenId Tweens::Rotate(Object& target, const Quat& q, TweenSpec how) {
  return Add(Kind::Rotate, target, std::move(how), {}, {}, target.Rotation(), q);
}
TweenId Tweens::LocalRotate(Object& target, const Quat& q, TweenSpec how) {
  return Add(Kind::LocalRotate, target, std::move(how), {}, {}, target.LocalRotation(), q);
}
TweenId Tweens::Scale(Object& target, const Vec3& s, TweenSpec how) {
  return Add(Kind::Scale, target, std::move(how), target.LocalScale(), s, {}, {});
}

void Tweens::Kill(TweenId id) {
  for (Tween& t : tweens_) {
    // The dead check keeps dead_ from counting a tween twice, which would throw Count() off.
    if (t.id == id && !t.dead) {
      t.dead = true;
      ++dead_;
      return;
    }
  }
}

void Tweens::KillAll(const Object& target) {
  for (Tween& t : tweens_) {
    if (!t.dead && t.target.Get() == &target) {
      t.dead = true;
      ++dead_;
    }
  }
}

bool Tweens::IsRunning(TweenId id) const {
  // A tween whose object is gone counts as stopped even before Advance() marks it.
  for (const Tween& t : tweens_)
    if (t.id == id) return !t.dead && t.target;
  return false;
}

size_t Tweens::Count() const { return tweens_.size() - dead_; }

void Tweens::Advance(float dt) {
  // Callbacks may add tweens (they start with the next pass) or kill any.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    Tween& t = tweens_[i];
    if (t.dead) continue;
    Object* obj = t.target.Get();
    if (!obj) {
      t.dead = true;
      ++dead_;
      continue;
    }
    t.elapsed += dt;
    // A zero duration finishes here on its first pass, so the division below never sees it.
    const bool finished = t.elapsed >= t.duration;
    const float k = finished ? 1.0f : Apply(t.ease, t.elapsed / t.duration);
    switch (t.kind) {
      case Kind::Move: obj->SetPosition(finished ? t.toV : Lerp(t.fromV, t.toV, k)); break;
      case Kind::LocalMove: obj->SetLocalPosition(finished ? t.toV : Lerp(t.fromV, t.toV, k)); break;
      case Kind::Scale: obj->SetLocalScale(finished ? t.toV : t.fromV + (t.toV - t.fromV) * k); break;
      case Kind::Rotate: obj->SetRotation(finished ? t.toQ : glm::slerp(t.fromQ, t.toQ, k)); break;
      case Kind::LocalRotate: obj->SetLocalRotation(finished ? t.toQ : glm::slerp(t.fromQ, t.toQ, k)); break;
    }
    if (finished) {
      // Marked before the callback, which may then call Kill() or KillAll() without counting this
      // tween again.
      t.dead = true;
      ++dead_;
      if (t.onComplete && (!t.owner || t.owner->alive)) {
        auto done = std::move(t.onComplete);  // `t` may move when a callback adds tweens
        done();
      }
    }
  }
  // Erases once at least half are dead, say 5 of 10, so the cost of shifting is spread over many
  // endings.
  if (dead_ > 0 && dead_ * 2 >= tweens_.size()) {
    std::erase_if(tweens_, [](const Tween& t) { return t.dead; });
    dead_ = 0;
  }
}

}  // namespace sr
