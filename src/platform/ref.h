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
#include <cstddef>
#include <memory>
#include <type_traits>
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

  // `target` as its Tracked base (needs the complete type).
  template <class T>
  static Tracked* Of(T* target) {
    return const_cast<Tracked*>(static_cast<const Tracked*>(target));
  }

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

// What a Ref holds, whatever it aims at: the target as its Tracked base and
// the target's alive flag. Copying is out of line (ref.cpp), one function
// for every kind of Ref: a copy made while a template is copied and aimed
// inside it is re-aimed at the copy's own part, at once or, when that part
// is not made yet, once the copy is done.
class RefTarget {
 protected:
  RefTarget() = default;
  RefTarget(const RefTarget& other);
  RefTarget& operator=(const RefTarget& other) {
    target_ = other.target_;
    alive_ = other.alive_;
    return *this;
  }
  RefTarget(RefTarget&&) noexcept = default;
  RefTarget& operator=(RefTarget&&) noexcept = default;
  ~RefTarget() = default;

  bool Live() const { return target_ && alive_ && alive_->alive; }
  const Tracked* LiveTarget() const { return Live() ? target_ : nullptr; }
  void Aim(Tracked* target) {
    target_ = target;
    alive_ = target ? target->AliveToken() : nullptr;
  }

  Tracked* target_ = nullptr;  // the target as its Tracked base
  std::shared_ptr<Alive> alive_;
};

// T may be a forward declaration wherever a Ref is only held, copied, moved,
// compared with another Ref or tested (a header's fields, a component copied
// from a template): the Ref keeps the target as its Tracked base, and
// re-aiming a copy works on that. Making one from a T* and reading it back
// (Get, ->, *) need the complete T, as any use of the target does.
template <class T>
class Ref : private RefTarget {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Aim(Tracked::Of(target)); }
  Ref(T& target) { Aim(Tracked::Of(&target)); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  Ref(const Ref& other) = default;
  Ref& operator=(const Ref& other) = default;
  Ref(Ref&&) noexcept = default;
  Ref& operator=(Ref&&) noexcept = default;

  T* Get() const { return Live() ? static_cast<T*>(target_) : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Live(); }
  // Set to something that has since been destroyed (as opposed to never set).
  bool IsDestroyed() const { return alive_ && !alive_->alive; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.LiveTarget() == b.LiveTarget(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
};

}  // namespace sr
