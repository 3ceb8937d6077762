#pragma once
// Multicast events owned by a component.
//
// Rules:
// - Only the owner raises (Raise is private, the owner is a friend);
//   everybody may add and remove handlers.
// - A handler is identified by (instance, member function): adding the same
//   pair twice subscribes it twice, like any multicast delegate; Contains and
//   Remove go by identity (Remove takes off the last one added).
// - Raise calls the handlers subscribed at that moment, in subscription
//   order. Handlers may add or remove handlers (and raise again) during a
//   raise; such changes count from the next raise.
// - A handler whose instance is a destroyed component or object is skipped
//   and dropped: a subscription never outlives its listener.
// - Copying an event (a component copied from a template) gives an empty one.
//
//   class Rack : public ComponentOf<Rack> {
//    public:
//     Event<Rack> CheckEmpty;                    // no argument
//     Event<Rack, Rack&> Changed;                // the sender
//     void Recount() { ...; CheckEmpty.Raise(); Changed.Raise(*this); }
//   };
//   rack.CheckEmpty.Add<&Hub::OnRackChanged>(this);
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/ref.h"

namespace sr {

template <class Owner, class... Args>
class Event {
 public:
  Event() = default;
  Event(const Event&) {}
  Event& operator=(const Event&) { return *this; }

  template <auto Method, class C>
  void Add(C* instance) {
    slots_.push_back({instance, &Thunk<Method, C>, TokenOf(instance)});
  }
  template <auto Method, class C>
  void Remove(C* instance) {
    for (size_t i = slots_.size(); i-- > 0;) {
      if (slots_[i].instance == instance && slots_[i].call == &Thunk<Method, C>) {
        slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }
  template <auto Method, class C>
  bool Contains(C* instance) const {
    for (const Slot& s : slots_)
      if (s.instance == instance && s.call == &Thunk<Method, C> && Live(s)) return true;
    return false;
  }
  size_t Count() const {
    size_t n = 0;
    for (const Slot& s : slots_) n += Live(s) ? 1 : 0;
    return n;
  }
  void Clear() { slots_.clear(); }

 private:
  friend Owner;
  using Call = void (*)(void*, Args...);
  struct Slot {
    void* instance;
    Call call;
    std::shared_ptr<Alive> alive;  // null when the listener is not tracked
  };

  template <auto Method, class C>
  static void Thunk(void* instance, Args... args) {
    (static_cast<C*>(instance)->*Method)(args...);
  }
  template <class C>
  static std::shared_ptr<Alive> TokenOf(C* instance) {
    if constexpr (std::is_base_of_v<Tracked, C>) return instance->AliveToken();
    else return nullptr;
  }
  static bool Live(const Slot& s) { return !s.alive || s.alive->alive; }

  void Raise(Args... args) {
    std::erase_if(slots_, [](const Slot& s) { return !Live(s); });
    if (slots_.empty()) return;
    const std::vector<Slot> snapshot = slots_;
    for (const Slot& s : snapshot)
      if (Live(s)) s.call(s.instance, args...);
  }

  std::vector<Slot> slots_;
};

}  // namespace sr
