/*
 * Owns the objects of a world in one flat vector, linked into trees under two hidden roots: the
 * scene and the inactive templates. Frame drives them in a fixed order: queued starts, fixed
 * steps, starts again, per-frame callbacks, routines, tweens and finally the sweep. Components
 * switched off or destroyed in between stay in the tick lists and are skipped by their flags;
 * Sweep prunes the lists before it frees anything, so pointers held during a pass stay valid.
 * Copies are built under the template root and then moved to their parent.
 */
#include "platform/world.h"

#include <algorithm>
#include <cmath>

#include "platform/component.h"
#include "platform/file_store.h"

namespace sr {
namespace {

// The finite test comes first because std::clamp hands a NaN back unchanged. An infinity also
// gives the default, not the nearer bound.
float Within(float v, float lo, float hi, float otherwise) {
  return std::isfinite(v) ? std::clamp(v, lo, hi) : otherwise;
}

WorldSettings Checked(WorldSettings s) {
  const WorldSettings d;
  s.fixedStep = Within(s.fixedStep, WorldSettings::kMinFixedStep, WorldSettings::kMaxFixedStep, d.fixedStep);
  s.maxFrameTime = Within(s.maxFrameTime, WorldSettings::kMinFrameTime, WorldSettings::kMaxFrameTime,
                          d.maxFrameTime);
  // At least one step must be allowed, or the loop in Frame would never run physics.
  s.maxFixedSteps = std::clamp(s.maxFixedSteps, 1, WorldSettings::kMaxFixedStepsLimit);
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(s.gravity[i])) s.gravity = d.gravity;
  return s;
}

std::string ChooseDataDir(const WorldSettings& s) {
  return s.dataDir.empty() ? DataFolder::MakeTemporary() : s.dataDir;
}

}  // namespace

CopyContext* CopyContext::current = nullptr;

bool CopyContext::Inside(const Tracked* original) const {
  return std::find(inside.begin(), inside.end(), original) != inside.end();
}

World::World(WorldSettings settings)
    : settings_(Checked(std::move(settings))),
      temporaryData_(settings_.dataDir.empty()),
      data_(ChooseDataDir(settings_)),
      stored_(data_, log_),
      locale_(settings_.locale),
      random_(settings_.seed),
      sdk_(std::make_unique<PublisherSdk>()) {
  sceneRoot_ = &NewObject("<scene>", nullptr);
  templateRoot_ = &NewObject("<templates>", nullptr);
  // Destroy refuses hidden objects. Sweep depends on that, because it unlinks each doomed object
  // from its parent and the roots have none.
  sceneRoot_->hidden_ = templateRoot_->hidden_ = true;
  templateRoot_->active_ = false;
}

World::~World() {
  // Both trees end in one sweep, so OnDisable and OnDestroy run while the services still exist;
  // the services go only after the objects.
  for (Object* root : std::vector<Object*>(sceneRoot_->children_)) Destroy(*root);
  for (Object* root : std::vector<Object*>(templateRoot_->children_)) Destroy(*root);
  Sweep();
  objects_.clear();
  services_.clear();
  // Temporary data folders are flat.
  if (temporaryData_) FileStore::RemoveFlatFolder(data_.Path());
}

Object& World::NewObject(std::string name, Object* parent) {
  auto owned = std::unique_ptr<Object>(new Object(*this, std::move(name)));
  Object& o = *owned;
  o.index_ = objects_.size();
  objects_.push_back(std::move(owned));
  ++treeStamp_;
  if (parent) {
    o.parent_ = parent;
    parent->children_.push_back(&o);
  }
  return o;
}

Object& World::CreateObject(std::string name, Object* parent) {
  return NewObject(std::move(name), parent ? parent : sceneRoot_);
}

Object& World::CreateTemplate(std::string name) { return NewObject(std::move(name), templateRoot_); }

// Looks at top-level templates only; of two with the same name the earlier child wins. One being
// destroyed stays in the list until the sweep, so it is passed over.
Object* World::FindTemplate(std::string_view name) const {
  for (Object* t : templateRoot_->children_)
    if (t->name_ == name && !t->destroying_) return t;
  return nullptr;
}

Object* World::Find(std::string_view path) const {
  if (path.empty()) return nullptr;
  return sceneRoot_->Find(path);
}

const std::vector<Object*>& World::Roots() const { return sceneRoot_->children_; }
const std::vector<Object*>& World::Templates() const { return templateRoot_->children_; }

void World::SetSceneActive(bool active) { sceneRoot_->SetActive(active); }

// ---------------------------------------------------------------- lifecycle

void World::Wake(Component& c) {
  Object& o = *c.object_;
  if (!c.created_) {
    c.created_ = true;
    c.OnCreate();
  }
  // A creation callback may have switched the object off again.
  if (c.enabled_ || !o.ActiveInHierarchy()) return;
  // Set before OnEnable, so that if that callback switches the object off, BecameInactive sees an
  // enabled component and calls the matching OnDisable.
  c.enabled_ = true;
  Listen(c);
  // OnStart runs once in a component's life. The queued flag keeps an object switched off and on
  // again before its start from entering the queue twice.
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    pendingStarts_.push_back(&c);
  }
  c.OnEnable();
}

void World::BecameActive(Object& o) {
  // Callbacks may add components or children, so both loops go by index and read the size afresh,
  // and activity is tested again before each step.
  for (size_t i = 0; i < o.components_.size(); ++i) {
    if (!o.ActiveInHierarchy()) return;
    Wake(*o.components_[i]);
  }
  for (size_t i = 0; i < o.children_.size(); ++i) {
    Object* child = o.children_[i];
    if (child->active_ && o.ActiveInHierarchy()) BecameActive(*child);
  }
}

void World::BecameInactive(Object& o) {
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (!c.enabled_) continue;
    // Cleared before the callback, so a nested switch-off does not call OnDisable a second time.
    // The component stays in its tick lists until CompactLists.
    c.enabled_ = false;
    listsDirty_ = true;
    routines_.StopAll(&c);
    c.OnDisable();
  }
  for (size_t i = 0; i < o.children_.size(); ++i) {
    Object* child = o.children_[i];
    if (child->active_) BecameInactive(*child);
  }
}

void World::Listen(Component& c) {
  // One flag covers both the pending and the running list. A component switched off and on before
  // the next prune is therefore still listed once and keeps its place.
  if ((c.ticks_ & Component::kTickFrame) && !c.inFrameList_) {
    c.inFrameList_ = true;
    pendingFrame_.push_back(&c);
  }
  if ((c.ticks_ & Component::kTickPhysics) && !c.inPhysicsList_) {
    c.inPhysicsList_ = true;
    pendingPhysics_.push_back(&c);
  }
}

void World::RunPendingStarts() {
  std::vector<Component*> waiting;  // queued, but their objects are off
  // An OnStart may wake further components, whose starts form the next batch of this same call.
  // Those whose objects are off keep their queued flag and go back into the queue at the end.
  while (!pendingStarts_.empty()) {
    std::vector<Component*> batch;
    batch.swap(pendingStarts_);
    for (Component* c : batch) {
      if (!c->startQueued_) continue;  // swept meanwhile
      if (!c->ActiveInHierarchy()) {
        waiting.push_back(c);
        continue;
      }
      c->startQueued_ = false;
      c->started_ = true;
      c->OnStart();
    }
  }
  pendingStarts_ = std::move(waiting);
}

// --------------------------------------------------------------- frame loop

void World::Frame(float dt) {
  dt_ = std::clamp(dt, 0.0f, settings_.maxFrameTime);
  time_ += dt_;
  ++frame_;
  // The routine clock is set before the starts, since a routine started in OnStart measures its
  // wait from it.
  routines_.BeginFrame(time_, frame_);
  RunPendingStarts();

  accumulator_ += dt_;
  int steps = 0;
  const double step = settings_.fixedStep;
  // With a step of 0.02 and 0.05 accumulated, two steps run and 0.01 carries over. The small
  // tolerance keeps rounding from delaying a step that is due.
  while (accumulator_ + 1e-9 >= step && steps < settings_.maxFixedSteps) {
    accumulator_ -= step;
    ++steps;
    FixedStep();
  }
  // At the cap the backlog is cut to one step, so slow frames do not pile up debt. With a cap of
  // 2, a step of 0.02 and 0.1 accumulated, 0.06 is left and becomes 0.02.
  if (steps == settings_.maxFixedSteps) accumulator_ = std::min(accumulator_, step);

  RunPendingStarts();
  FrameStep();
  routines_.ResumeDue();
  tweens_.Advance(dt_);
  Sweep();
}

void World::FixedStep() {
  inFixedStep_ = true;
  physicsList_.insert(physicsList_.end(), pendingPhysics_.begin(), pendingPhysics_.end());
  pendingPhysics_.clear();
  // Components that begin listening during the pass go to the pending list and join at the next
  // step, so this count stays right.
  const size_t count = physicsList_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = physicsList_[i];
    if (!c->enabled_ || !(c->ticks_ & Component::kTickPhysics)) continue;
    c->OnPhysicsStep();
    if (!(c->ticks_ & Component::kTickPhysics)) listsDirty_ = true;
  }
  for (size_t i = 0; i < fixedSystems_.size(); ++i) fixedSystems_[i]->FixedStep(settings_.fixedStep);
  inFixedStep_ = false;
}

void World::FrameStep() {
  frameList_.insert(frameList_.end(), pendingFrame_.begin(), pendingFrame_.end());
  pendingFrame_.clear();
  const size_t count = frameList_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = frameList_[i];
    if (!c->enabled_ || !(c->ticks_ & Component::kTickFrame)) continue;
    c->OnFrame();
    // A component that gives up its tick in its own callback is pruned at the next sweep.
    if (!(c->ticks_ & Component::kTickFrame)) listsDirty_ = true;
  }
}

void World::AddFixedStepSystem(FixedStepSystem* system) { fixedSystems_.push_back(system); }
void World::RemoveFixedStepSystem(FixedStepSystem* system) { std::erase(fixedSystems_, system); }

// -------------------------------------------------------------- destruction

void World::Destroy(Object& object) {
  if (object.destroying_ || object.hidden_) return;
  std::vector<Object*> stack{&object};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    // The whole subtree is marked at once, but only its top is queued; memory and callbacks wait
    // for Sweep.
    o->destroying_ = true;
    stack.insert(stack.end(), o->children_.begin(), o->children_.end());
  }
  pendingDestroy_.emplace_back(object);
}

void World::Sweep() {
  // OnDestroy may destroy more objects; they go in the same sweep.
  std::vector<Object*> doomed;
  for (size_t i = 0; i < pendingDestroy_.size(); ++i) {
    Object* o = pendingDestroy_[i].Get();
    if (!o || o->swept_) continue;
    // OnDisable reaches the whole active subtree before the first OnDestroy in it.
    if (o->ActiveInHierarchy()) BecameInactive(*o);
    std::vector<Object*> subtree{o};
    for (size_t k = 0; k < subtree.size(); ++k)
      subtree.insert(subtree.end(), subtree[k]->children_.begin(), subtree[k]->children_.end());
    for (Object* s : subtree) {
      if (s->swept_) continue;  // a descendant destroyed on its own earlier in this sweep
      s->swept_ = true;
      for (auto& c : s->components_) {
        // BecameInactive stops routines of enabled components only, so this covers the others.
        routines_.StopAll(c.get());
        c->startQueued_ = false;
        c->enabled_ = false;
        // A component that was never woken, as under a template, gets no OnDestroy.
        if (c->created_) c->OnDestroy();
      }
    }
    doomed.push_back(o);
  }
  pendingDestroy_.clear();
  if (doomed.empty() && !listsDirty_) return;
  CompactLists();
  for (Object* o : doomed) {
    // If a child and then its parent were destroyed, both are listed and the child is skipped
    // here. Its parent is still alive to be read, because a descendant can only stand before its
    // ancestor: once swept with it, it is not added.
    if (o->parent_ && o->parent_->swept_) continue;  // freed with its ancestor
    std::erase(o->parent_->children_, o);
    o->parent_ = nullptr;
    ++treeStamp_;
    Free(*o);
  }
}

void World::CompactLists() {
  // Disabled and destroyed components leave the lists here, before any is freed.
  auto prune = [](std::vector<Component*>& list, bool Component::*flag, uint8_t tick) {
    std::erase_if(list, [&](Component* c) {
      const bool gone = !c->enabled_ || !(c->ticks_ & tick);
      // Clearing the flag lets Listen enter the component again later.
      if (gone) c->*flag = false;
      return gone;
    });
  };
  prune(frameList_, &Component::inFrameList_, Component::kTickFrame);
  prune(physicsList_, &Component::inPhysicsList_, Component::kTickPhysics);
  prune(pendingFrame_, &Component::inFrameList_, Component::kTickFrame);
  prune(pendingPhysics_, &Component::inPhysicsList_, Component::kTickPhysics);
  std::erase_if(pendingStarts_, [](Component* c) { return !c->startQueued_; });
  listsDirty_ = false;
}

void World::Free(Object& object) {
  for (Object* child : object.children_) {
    child->parent_ = nullptr;
    Free(*child);
  }
  object.children_.clear();
  // Read only after the children are freed, since their removals may have moved this object to
  // another slot.
  const size_t index = object.index_;
  // The last object fills the gap: freeing slot 1 of 4 moves the object in slot 3 to slot 1, and
  // its index must follow.
  if (index != objects_.size() - 1) {
    std::swap(objects_[index], objects_.back());
    objects_[index]->index_ = index;
  }
  objects_.pop_back();  // destroys the object, its components and their alive flags
  ++treeStamp_;
}

// ------------------------------------------------------------------ copying

Object* World::CopyTree(const Object& original, Object& parent, CopyContext& ctx) {
  // The first of two passes makes the objects alone, recording each original with its copy, so the
  // full tree exists before any component is cloned.
  Object& copy = NewObject(original.name_, &parent);
  copy.active_ = original.active_;
  copy.localPosition_ = original.localPosition_;
  copy.localRotation_ = original.localRotation_;
  copy.localScale_ = original.localScale_;
  copy.TouchPose();
  ctx.map.emplace_back(&original, &copy);
  ctx.inside.push_back(&original);
  for (const auto& c : original.components_) ctx.inside.push_back(c.get());
  for (const Object* child : original.children_)
    if (!child->destroying_) CopyTree(*child, copy, ctx);
  return &copy;
}

void World::CopyComponents(const Object& original, Object& copy, CopyContext& ctx) {
  for (const auto& c : original.components_) {
    std::unique_ptr<Component> clone = c->Clone();
    clone->object_ = &copy;
    ctx.map.emplace_back(c.get(), clone.get());
    copy.components_.push_back(std::move(clone));
    ++treeStamp_;
  }
  // Counts only the children CopyTree copied, so both must skip alike. With A, a dying B, and C,
  // the copies sit at 0 and 1, and C pairs with 1.
  size_t k = 0;
  for (const Object* child : original.children_)
    if (!child->destroying_) CopyComponents(*child, *copy.children_[k++], ctx);
}

Object* World::Copy(const Object& original) {
  CopyContext ctx;
  // Built under the (inactive) template root, so that nothing runs before
  // every reference is re-aimed.
  Object* copy = CopyTree(original, *templateRoot_, ctx);
  // The outer context is put back even on an exception, so a copy made within another copy does
  // not disturb it.
  CopyContext* outer = CopyContext::current;
  CopyContext::current = &ctx;
  try {
    CopyComponents(original, *copy, ctx);
  } catch (...) {
    CopyContext::current = outer;
    throw;
  }
  CopyContext::current = outer;
  // References are re-aimed only now, because one may point to a component that was cloned after
  // its holder.
  for (const CopyContext::Fixup& f : ctx.fixups) f.apply(f.ref, ctx.Find(f.original));
  return copy;
}

Object& World::Instantiate(const Object& original, Object* parent) {
  Object* copy = Copy(original);
  copy->SetParent(parent, /*keepWorldPose=*/false);
  return *copy;
}

Object& World::Instantiate(const Object& original, const Vec3& position, const Quat& rotation,
                           Object* parent) {
  Object* copy = Copy(original);
  const Object* dest = parent ? parent : sceneRoot_;
  // The world pose becomes a local one before the move, so the copy is already in place when it
  // joins its parent. Under an unturned, unscaled parent at x = 10, position x = 12 gives local x
  // = 2. The scale stays the original's local scale.
  copy->localPosition_ = dest->InverseTransformPoint(position);
  copy->localRotation_ = glm::normalize(glm::inverse(dest->Rotation()) * rotation);
  copy->TouchPose();
  copy->SetParent(parent, /*keepWorldPose=*/false);
  return *copy;
}

}  // namespace sr
