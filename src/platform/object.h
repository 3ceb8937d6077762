#pragma once
// A scene object: a name, an own active flag, a place in the hierarchy, a
// local pose, and the components that give it behaviour.
//
// Rules:
// - Objects are made and owned by the World (World::CreateObject,
//   World::Instantiate) and destroyed through World::Destroy, which takes
//   effect at the end of the frame.
// - An object is active in the hierarchy when it and all its ancestors are
//   active. Activation runs the components' creation / enabling moments.
// - Re-parenting keeps the world pose unless told otherwise; a new child
//   goes last, and child order is meaningful (a stack anchor's children are
//   its boxes, bottom to top).
// - Parent() of a top-level object is nullptr.
//
//   Object& crate = world.CreateObject("Crate", &shelf);
//   crate.SetPosition({1, 0, 2});           // world space
//   crate.SetParent(&truck);                 // keeps the world pose
//   auto* box = crate.Get<Box>();
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"

namespace sr {

class Component;
class World;

class Object final : public Tracked {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  World& GetWorld() const { return *world_; }

  // --- activity ---
  bool ActiveSelf() const { return active_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);
  // Marked for destruction at the end of this frame (or already gone).
  bool IsDestroying() const { return destroying_; }

  // --- hierarchy ---
  Object* Parent() const;
  const std::vector<Object*>& Children() const { return children_; }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Object* Child(int index) const { return children_.at(static_cast<size_t>(index)); }
  int SiblingIndex() const;
  // Moves this object under `parent` (nullptr: top level), last among its
  // children. keepWorldPose = false keeps the local pose instead.
  void SetParent(Object* parent, bool keepWorldPose = true);
  bool IsChildOf(const Object& ancestor) const;
  // Child by slash-separated relative path ("Shelves/Shelf1"); nullptr if none.
  Object* Find(std::string_view path) const;
  // Path from the scene root ("Shop/Racks/RackBlue").
  std::string Path() const;

  // --- local pose ---
  const Vec3& LocalPosition() const { return localPosition_; }
  const Quat& LocalRotation() const { return localRotation_; }
  const Vec3& LocalScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    TouchPose();
  }
  void SetLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    TouchPose();
  }
  void SetLocalScale(const Vec3& s) {
    localScale_ = s;
    TouchPose();
  }
  Vec3 LocalEuler() const;
  void SetLocalEuler(const Vec3& degrees);

  // --- world pose ---
  Vec3 Position() const;
  Quat Rotation() const;
  Vec3 LossyScale() const;  // product of the scales up the chain
  void SetPosition(const Vec3& world);
  void SetRotation(const Quat& world);
  void SetPositionAndRotation(const Vec3& world, const Quat& rotation);
  Vec3 Euler() const;
  Vec3 Forward() const { return sr::Forward(Rotation()); }
  Vec3 Up() const { return sr::Up(Rotation()); }
  Vec3 Right() const { return sr::Right(Rotation()); }
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const;
  Vec3 InverseTransformDirection(const Vec3& world) const;
  Mat4 LocalToWorld() const;
  // Changes whenever this object's local pose or parent changes, to a value
  // above every stamp given out before; the largest stamp up the chain
  // therefore changes whenever the world pose may have (caches compare it).
  uint64_t PoseStamp() const { return poseStamp_; }
  uint64_t ChainPoseStamp() const;

  // --- components ---
  template <class T, class... Args>
  T& Add(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    AddComponent(std::move(owned));
    return ref;
  }
  void AddComponent(std::unique_ptr<Component> component);
  // First component of type T (or derived from it), or nullptr.
  template <class T>
  T* Get() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetInChildren() const;  // this object first, then descendants depth-first
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

 private:
  friend class World;
  Object(World& world, std::string name);
  void TouchPose();

  World* world_;
  std::string name_;
  size_t index_ = 0;     // place in the world's object store
  bool hidden_ = false;  // the world's scene and template roots
  bool active_ = true;
  bool destroying_ = false;
  bool swept_ = false;        // its components have had OnDestroy
  Object* parent_ = nullptr;  // the world's hidden root for top-level objects
  std::vector<Object*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPosition_{0.0f};
  Quat localRotation_ = Identity();
  Vec3 localScale_{1.0f};
  uint64_t poseStamp_ = 0;
};

template <class T>
T* Object::GetInChildren() const {
  if (T* t = Get<T>()) return t;
  for (Object* child : children_)
    if (T* t = child->GetInChildren<T>()) return t;
  return nullptr;
}

}  // namespace sr
