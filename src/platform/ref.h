#pragma once
// Handles to scene objects and components that read as none once their
// target is destroyed.
//
// Every Object and Component is Tracked: it owns a small shared "alive" flag
// that the world clears when the target is swept at the end of a frame. A
// Ref<T> keeps the flag and a pointer; Get() returns nullptr afterwards, so
// "refers to a destroyed object" is a normal, testable state.
//
//   Ref<Box> box = &someBox;
//   world.Destroy(someBox.GetObject());   // ...end of frame...
//   if (!box) { /* gone */ }
//
// Copying a template copies its components with their Ref fields; a Ref
// copied while a template copy is under way and aimed inside the template is
// re-aimed at the copy's own part (see World::Instantiate). Refs out of the
// template keep their target.
#include <memory>
#include <vector>

namespace sr {

struct Alive {
  bool alive = true;
};

class Tracked {
 public:
  Tracked() = default;
  // A copy is a new thing with a life of its own.
  Tracked(const Tracked&) : alive_(std::make_shared<Alive>()) {}
  Tracked& operator=(const Tracked&) { return *this; }
  virtual ~Tracked() { alive_->alive = false; }

  const std::shared_ptr<Alive>& AliveToken() const { return alive_; }
  bool IsAlive() const { return alive_->alive; }

 private:
  std::shared_ptr<Alive> alive_ = std::make_shared<Alive>();
};

// The bookkeeping of one template copy, active while the copy is made.
class CopyContext {
 public:
  struct Fixup {
    void* ref;
    const Tracked* original;
    void (*apply)(void* ref, Tracked* target);
  };
  static CopyContext* current;

  std::vector<std::pair<const Tracked*, Tracked*>> map;  // original -> copy
  std::vector<Fixup> fixups;                             // refs to patch at the end

  Tracked* Find(const Tracked* original) const {
    for (const auto& [from, to] : map)
      if (from == original) return to;
    return nullptr;
  }
  bool Inside(const Tracked* original) const;  // true while part of the copied tree
  std::vector<const Tracked*> inside;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Aim(target); }
  Ref(T& target) { Aim(&target); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    Aim(other.Get());
  }

  Ref(const Ref& other) : ptr_(other.ptr_), alive_(other.alive_) { Redirect(); }
  Ref& operator=(const Ref& other) {
    ptr_ = other.ptr_;
    alive_ = other.alive_;
    return *this;
  }
  Ref(Ref&&) noexcept = default;
  Ref& operator=(Ref&&) noexcept = default;

  T* Get() const { return alive_ && alive_->alive ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  // Set to something that has since been destroyed (as opposed to never set).
  bool IsDestroyed() const { return alive_ && !alive_->alive; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  void Aim(T* target) {
    ptr_ = target;
    alive_ = target ? target->AliveToken() : nullptr;
  }
  void Redirect() {
    CopyContext* ctx = CopyContext::current;
    if (!ctx || !ptr_) return;
    const Tracked* original = ptr_;
    if (!ctx->Inside(original)) return;
    if (Tracked* copy = ctx->Find(original)) {
      Aim(static_cast<T*>(copy));
    } else {
      ctx->fixups.push_back({this, original, [](void* ref, Tracked* target) {
                               static_cast<Ref*>(ref)->Aim(static_cast<T*>(target));
                             }});
    }
  }

  T* ptr_ = nullptr;
  std::shared_ptr<Alive> alive_;
};

}  // namespace sr
