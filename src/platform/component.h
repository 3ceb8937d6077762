#pragma once
// Components: the behaviour attached to scene objects, called by the frame
// loop at fixed moments.
//
// Moments (override only what you use; a component that does not override
// OnFrame / OnPhysicsStep costs nothing per frame):
//   OnCreate       once, when the object is first active in the hierarchy
//                  (at load, or at the first activation of an object that
//                  starts inactive)
//   OnEnable       each time the object becomes active in the hierarchy
//   OnStart        once, before the component's first frame, while active
//   OnPhysicsStep  every fixed step (0.02 s), before physics integration
//   OnFrame        every frame
//   OnTriggerEnter / OnTriggerStay / OnTriggerLeave
//                  a trigger pair involving this object's collider
//   OnDisable      each time the object stops being active in the hierarchy
//   OnDestroy      when the object is swept at the end of the frame
// Switching an object off stops the timed routines its components started.
//
// Every concrete component derives from ComponentOf<Self> so that templates
// can be copied:
//
//   class Spinner : public ComponentOf<Spinner> {
//     void OnFrame() override { GetObject().SetLocalEuler({0, angle += 90 * Dt(), 0}); }
//     float angle = 0;
//   };
#include <cstdint>
#include <memory>

#include "platform/object.h"
#include "platform/routine.h"

namespace sr {

class Collider;

class Component : public Tracked {
 public:
  Component() = default;
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  ~Component() override;

  Object& GetObject() const { return *object_; }
  World& GetWorld() const;
  bool ActiveInHierarchy() const { return object_ && object_->ActiveInHierarchy(); }
  template <class T>
  T* Get() const {
    return object_->Get<T>();
  }
  // Frame time of the current frame, and the fixed step, in seconds.
  float Dt() const;
  float FixedDt() const;

  // Starts a timed routine owned by this component: it runs at once up to its
  // first wait and stops when the object is switched off or destroyed.
  // Returns 0 (and drops the routine) when the object is inactive.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  virtual std::unique_ptr<Component> Clone() const = 0;

 protected:
  friend class World;
  friend class Object;
  friend class Physics;
  friend class RoutineScheduler;
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnPhysicsStep() { ticks_ &= ~kTickPhysics; }
  virtual void OnFrame() { ticks_ &= ~kTickFrame; }
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerLeave(Collider& /*other*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  static constexpr uint8_t kTickFrame = 1;
  static constexpr uint8_t kTickPhysics = 2;

  Object* object_ = nullptr;
  uint8_t ticks_ = kTickFrame | kTickPhysics;  // cleared when the base hook runs
  bool created_ = false;
  bool enabled_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool inFrameList_ = false;
  bool inPhysicsList_ = false;
  int routineCount_ = 0;
};

template <class Self, class Base = Component>
class ComponentOf : public Base {
 public:
  // The copy made right here (not through make_unique, a function of its
  // own for every component type that Clone would only call).
  std::unique_ptr<Component> Clone() const override {
    return std::unique_ptr<Component>(new Self(static_cast<const Self&>(*this)));
  }
};

}  // namespace sr
