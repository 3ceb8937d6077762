/*
 * Each object stores only its pose relative to its parent, and world poses are worked out by
 * walking up the chain on every request, so moving an ancestor needs no update below it. Pose
 * writes stamp the object through TouchPose, which is how caches notice them. Activity works the
 * same way: SetActive and SetParent compare the state over the whole chain before and after, and
 * tell the World only of a difference. Top-level objects hang from a hidden root that Parent and
 * Path leave out.
 */
#include "platform/object.h"

#include <algorithm>

#include "platform/component.h"
#include "platform/world.h"

namespace sr {
namespace {
// An axis scaled to zero cannot be undone, so it gives 0 instead of infinity or NaN: (4, 3, 2) by
// (2, 0, 1) is (2, 0, 2).
Vec3 SafeDivide(const Vec3& a, const Vec3& b) {
  auto div = [](float x, float y) { return std::abs(y) < 1e-12f ? 0.0f : x / y; };
  return {div(a.x, b.x), div(a.y, b.y), div(a.z, b.z)};
}
}  // namespace

namespace {

// Pose stamps only ever grow, so a change anywhere up a chain raises the
// chain's largest stamp. One clock per thread: a world lives on one.
uint64_t NextPoseStamp() {
  thread_local uint64_t clock = 0;
  return ++clock;
}

}  // namespace

Object::Object(World& world, std::string name)
    : world_(&world), name_(std::move(name)), poseStamp_(NextPoseStamp()) {}

void Object::TouchPose() { poseStamp_ = NextPoseStamp(); }

uint64_t Object::ChainPoseStamp() const {
  uint64_t stamp = poseStamp_;
  // A moved ancestor stamps only itself. With stamps 9 here and 5 above, moving the parent may
  // give it 12, and the result goes from 9 to 12.
  for (const Object* o = parent_; o; o = o->parent_) stamp = std::max(stamp, o->poseStamp_);
  return stamp;
}

Object::~Object() = default;

bool Object::ActiveInHierarchy() const {
  for (const Object* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

void Object::SetActive(bool active) {
  if (active_ == active) return;
  // Read before the flag changes. Under an inactive ancestor both readings are false and the World
  // hears nothing.
  const bool was = ActiveInHierarchy();
  active_ = active;
  const bool now = ActiveInHierarchy();
  if (!was && now) world_->BecameActive(*this);
  if (was && !now) world_->BecameInactive(*this);
}

Object* Object::Parent() const { return parent_ && !parent_->hidden_ ? parent_ : nullptr; }

int Object::SiblingIndex() const {
  if (!parent_) return 0;
  const auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

bool Object::IsChildOf(const Object& ancestor) const {
  for (const Object* o = parent_; o; o = o->parent_)
    if (o == &ancestor) return true;
  return false;
}

void Object::SetParent(Object* parent, bool keepWorldPose) {
  if (hidden_) return;
  Object* target = parent ? parent : world_->sceneRoot_;
  // A cycle would make every walk up the parents endless.
  if (target == this || target->IsChildOf(*this)) {
    world_->GetLog().Error("cannot move " + Path() + " under its own descendant " + target->Path());
    return;
  }
  // Leaving here also keeps the object's place among its siblings.
  if (target == parent_) return;
  const bool was = ActiveInHierarchy();
  // The world pose must be read while the old parent is still linked.
  const Vec3 position = Position();
  const Quat rotation = Rotation();
  const Vec3 scale = LossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = target;
  TouchPose();
  target->children_.push_back(this);
  ++world_->treeStamp_;
  if (keepWorldPose) {
    SetPositionAndRotation(position, rotation);
    // World scale 2 under a target of scale 4 becomes 0.5. This writes the field directly, hence
    // the stamp after it.
    localScale_ = SafeDivide(scale, target->LossyScale());
    TouchPose();
  }
  const bool now = ActiveInHierarchy();
  if (!was && now) world_->BecameActive(*this);
  if (was && !now) world_->BecameInactive(*this);
}

// An empty path gives this object, and empty parts are skipped, so "A//B" equals "A/B". There is
// no backtracking: if the first child "A" has no "B", a second "A" is not tried.
Object* Object::Find(std::string_view path) const {
  const Object* at = this;
  while (!path.empty() && at) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Object* next = nullptr;
    for (const Object* child : at->children_) {
      if (child->name_ == part && !child->destroying_) {
        next = child;
        break;
      }
    }
    at = next;
  }
  return const_cast<Object*>(at);
}

std::string Object::Path() const {
  if (hidden_) return "";
  std::string path = name_;
  for (const Object* o = parent_; o && !o->hidden_; o = o->parent_) path = o->name_ + "/" + path;
  return path;
}

Vec3 Object::LocalEuler() const { return ToEuler(localRotation_); }
void Object::SetLocalEuler(const Vec3& degrees) {
  localRotation_ = FromEuler(degrees);
  TouchPose();
}
Vec3 Object::Euler() const { return ToEuler(Rotation()); }

Vec3 Object::Position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

Quat Object::Rotation() const {
  return parent_ ? glm::normalize(parent_->Rotation() * localRotation_) : localRotation_;
}

// Multiplied axis by axis, without the rotations between, so the skew of a turned child under an
// uneven scale is not expressed.
Vec3 Object::LossyScale() const { return parent_ ? parent_->LossyScale() * localScale_ : localScale_; }

void Object::SetPosition(const Vec3& world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
  TouchPose();
}

void Object::SetRotation(const Quat& world) {
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * world : world);
  TouchPose();
}

void Object::SetPositionAndRotation(const Vec3& world, const Quat& rotation) {
  SetPosition(world);
  SetRotation(rotation);
}

// Scale, then rotation, then translation: unrotated at x = 5 with scale 2, local x = 1 lands at 7.
Vec3 Object::TransformPoint(const Vec3& local) const {
  const Vec3 inParent = localPosition_ + localRotation_ * (localScale_ * local);
  return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint in reverse, outermost parent first: 7 - 5 = 2, and 2 / 2 = 1.
Vec3 Object::InverseTransformPoint(const Vec3& world) const {
  const Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
  return SafeDivide(glm::inverse(localRotation_) * (inParent - localPosition_), localScale_);
}

Vec3 Object::TransformDirection(const Vec3& local) const { return Rotation() * local; }

Vec3 Object::InverseTransformDirection(const Vec3& world) const { return glm::inverse(Rotation()) * world; }

Mat4 Object::LocalToWorld() const {
  Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
               glm::scale(Mat4(1.0f), localScale_);
  return parent_ ? parent_->LocalToWorld() * local : local;
}

void Object::AddComponent(std::unique_ptr<Component> component) {
  Component& c = *component;
  // The owner is set before Wake, so a waking component can reach its object.
  c.object_ = this;
  components_.push_back(std::move(component));
  ++world_->treeStamp_;
  if (ActiveInHierarchy()) world_->Wake(c);
}

}  // namespace sr
