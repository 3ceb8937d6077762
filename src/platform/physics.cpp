#include "platform/physics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/registry.h"
#include "platform/rigid_body.h"

namespace sr {
namespace {

constexpr int kVelocityIterations = 8;
constexpr float kConverged = 1e-5f;  // impulse change (per unit inverse mass) that ends the passes early
constexpr int kPositionIterations = 3;
// Contacts closer than this at the start or the end of a sub-step are solved.
constexpr float kContactOffset = 0.01f;
// Overlap left alone, so that resting contacts stay touching.
constexpr float kSlop = 0.002f;
// Share of the remaining overlap removed per sub-step.
constexpr float kPushOut = 0.8f;
constexpr float kMargin = 0.005f;  // added to the swept bounds of moving bodies
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr uint8_t kItemDynamic = 1, kItemTrigger = 2, kItemBody = 4;
constexpr float kCellSize = 1.0f;  // broad-phase grid; about four boxes across
// Up to this many colliders, the broad phase tries every pair instead of
// filling the grid (the same pairs in the same order).
constexpr size_t kFewColliders = 48;

Bounds Expand(const Bounds& b, const Vec3& motion, float margin) {
  Bounds out = b;
  out.min = glm::min(b.min, b.min + motion) - Vec3(margin);
  out.max = glm::max(b.max, b.max + motion) + Vec3(margin);
  return out;
}

float AxisMass(float w, const Vec3& lock, const Vec3& n) {
  return w * (lock.x * n.x * n.x + lock.y * n.y * n.y + lock.z * n.z * n.z);
}

bool WorldAligned(const Shape& s) {
  return s.kind == Shape::Kind::Box && s.axis[0].x == 1.0f && s.axis[1].y == 1.0f && s.axis[2].z == 1.0f;
}

// Strict overlap; boxes that stand square to the world axes (most of the
// shop) need only their bounds.
bool Overlapping(const Shape& a, const Bounds& ba, const Shape& b, const Bounds& bb) {
  if (!(ba.min.x < bb.max.x && bb.min.x < ba.max.x && ba.min.y < bb.max.y && bb.min.y < ba.max.y &&
        ba.min.z < bb.max.z && bb.min.z < ba.max.z))
    return false;
  if (WorldAligned(a) && WorldAligned(b)) return true;
  return Separate(a, b).distance < 0.0f;
}

uint64_t PairKey(uint32_t first, uint32_t second) { return (static_cast<uint64_t>(first) << 32) | second; }

size_t HashObject(const Object* o, size_t mask) {
  auto v = reinterpret_cast<uintptr_t>(o);
  return static_cast<size_t>((static_cast<uint64_t>(v) >> 4) * 0x9E3779B97F4A7C15ull >> 20) & mask;
}

}  // namespace

struct Physics::Entry {
  Collider* collider;
  Object* object;
  RigidBody* body;  // attached body, or nullptr
  int dyn;          // index in dyn_ when the body is dynamic, else -1
  uint32_t serial;
  int layer;
  bool trigger;
  float friction;
  Shape shape;
  Bounds bounds;  // of the shape now
  Bounds swept;   // bounds over this sub-step's motion
};

struct Physics::SweepItem {
  Vec3 min, max;
  int entry;
  uint8_t flags;       // kItem...
  int x0, x1, z0, z1;  // the grid cells it covers
};

struct Physics::Body {
  RigidBody* rb;
  Object* object;
  Vec3 start;  // world position at the start of the step
  Vec3 v;
  Vec3 moved{0.0f};  // displacement so far in this step
  Vec3 step{0.0f};   // displacement in this sub-step
  Vec3 lock;         // 0 on frozen axes
  float w;           // inverse mass
};

struct Physics::Contact {
  int a, b;   // dyn_ indices; b is -1 for a static or kinematic side
  Vec3 n;     // from b towards a
  float sep;  // separation along n at the start of the sub-step
  float friction;
  float normalMass;
  uint64_t key;     // serials of a's and b's colliders
  float jn = 0.0f;  // accumulated impulses (per unit mass of a unit inverse mass)
  Vec3 jt{0.0f};
};

struct Physics::CachedImpulse {
  uint64_t key;
  float jn;  // per second, so that sub-steps of any length can start from it
  Vec3 jt;
};

struct Physics::Pair {
  uint64_t key;
  Collider* trigger;
  Collider* other;
  uint32_t genTrigger, genOther;
};

struct Physics::Event {
  enum class Kind : uint8_t { Enter, Stay, Leave } kind;
  Collider* trigger;
  Collider* other;
  uint32_t serialTrigger, serialOther, genTrigger, genOther;
};

Physics::Physics(World& world) : world_(world) {
  ResetLayers();
  world_.AddFixedStepSystem(this);
}

Physics::~Physics() {
  for (Collider* c : colliders_) c->slot_ = {};
  for (RigidBody* b : bodies_) b->slot_ = {};
  world_.RemoveFixedStepSystem(this);
}

// -------------------------------------------------------------------- layers

void Physics::SetLayerCollision(int a, int b, bool collide) {
  if (a < 0 || b < 0 || a >= kLayers || b >= kLayers) {
    world_.GetLog().Error("physics: layer out of range 0..31: " + std::to_string(a) + ", " +
                          std::to_string(b));
    return;
  }
  const uint32_t ba = 1u << b, bb = 1u << a;
  layerMask_[a] = collide ? (layerMask_[a] | ba) : (layerMask_[a] & ~ba);
  layerMask_[b] = collide ? (layerMask_[b] | bb) : (layerMask_[b] & ~bb);
}

bool Physics::LayersCollide(int a, int b) const {
  if (a < 0 || b < 0 || a >= kLayers || b >= kLayers) return false;
  return (layerMask_[a] >> b) & 1u;
}

void Physics::ResetLayers() { std::fill(std::begin(layerMask_), std::end(layerMask_), kAllLayers); }

// --------------------------------------------------------------- registration

void Physics::Register(Collider& c) {
  c.slot_.physics = this;
  c.slot_.serial = nextSerial_++;
  c.slot_.entry = -1;
  colliders_.push_back(&c);
  ++colliderVersion_;
}

void Physics::Unregister(Collider& c) {
  DropPairs(c);
  std::erase(colliders_, &c);
  c.slot_ = {};
  ++colliderVersion_;
}

void Physics::Switched(Collider& c) {
  if (!c.enabled) {
    DropPairs(c);
    ++c.slot_.generation;
  }
  ++colliderVersion_;
}

void Physics::DropPairs(const Collider& c) {
  std::erase_if(pairs_, [&](const Pair& p) { return p.trigger == &c || p.other == &c; });
}

void Physics::Register(RigidBody& b) {
  b.slot_.physics = this;
  bodies_.push_back(&b);
  bodyTableDirty_ = true;
  ++bodyVersion_;
}

void Physics::Unregister(RigidBody& b) {
  std::erase(bodies_, &b);
  b.slot_ = {};
  bodyTableDirty_ = true;
  ++bodyVersion_;
}

bool Physics::Usable(const Collider& c) const {
  return c.enabled && c.slot_.physics == this && !c.GetObject().IsDestroying();
}

void Physics::RebuildBodyTable() const {
  size_t capacity = 16;
  while (capacity < bodies_.size() * 2) capacity *= 2;
  bodyTable_.assign(capacity, {nullptr, nullptr});
  for (RigidBody* b : bodies_) {
    const Object* o = &b->GetObject();
    for (size_t i = HashObject(o, capacity - 1);; i = (i + 1) & (capacity - 1)) {
      if (bodyTable_[i].first == o) break;  // the first body of an object counts
      if (!bodyTable_[i].first) {
        bodyTable_[i] = {o, b};
        break;
      }
    }
  }
  bodyTableDirty_ = false;
}

RigidBody* Physics::BodyOf(const Object& o) const {
  if (bodyTableDirty_) RebuildBodyTable();
  const size_t mask = bodyTable_.size() - 1;
  for (size_t i = HashObject(&o, mask);; i = (i + 1) & mask) {
    if (bodyTable_[i].first == &o) return bodyTable_[i].second;
    if (!bodyTable_[i].first) return nullptr;
  }
}

RigidBody* Physics::FindAttachedBody(const Object& o) const {
  for (const Object* p = &o; p; p = p->Parent())
    if (RigidBody* b = BodyOf(*p)) return b;
  return nullptr;
}

// ------------------------------------------------------------------ queries

void Physics::OverlapBox(const Vec3& centre, const Vec3& halfExtents, const Quat& rotation,
                         std::vector<Collider*>& out, uint32_t layerMask, bool includeTriggers) const {
  Shape q;
  q.kind = Shape::Kind::Box;
  q.centre = centre;
  q.axis[0] = rotation * kRight;
  q.axis[1] = rotation * kUp;
  q.axis[2] = rotation * kForward;
  q.half = glm::abs(halfExtents);
  for (Collider* c : colliders_) {
    if (!Usable(*c) || (c->isTrigger && !includeTriggers)) continue;
    if (c->layer < 0 || c->layer >= kLayers || !((layerMask >> c->layer) & 1u)) continue;
    if (Separate(c->Current(c->GetObject().ChainPoseStamp()).shape, q).distance < 0.0f) out.push_back(c);
  }
}

void Physics::OverlapSphere(const Vec3& centre, float radius, std::vector<Collider*>& out, uint32_t layerMask,
                            bool includeTriggers) const {
  Shape q;
  q.kind = Shape::Kind::Sphere;
  q.centre = centre;
  q.radius = std::abs(radius);
  for (Collider* c : colliders_) {
    if (!Usable(*c) || (c->isTrigger && !includeTriggers)) continue;
    if (c->layer < 0 || c->layer >= kLayers || !((layerMask >> c->layer) & 1u)) continue;
    if (Separate(c->Current(c->GetObject().ChainPoseStamp()).shape, q).distance < 0.0f) out.push_back(c);
  }
}

// --------------------------------------------------------------------- step

void Physics::FixedStep(float dt) {
  ++stats_.steps;
  stats_.broadPhases = 0;
  Gather();

  // Forces and drag, once per step; gravity, per sub-step.
  const Vec3 gravity = world_.Settings().gravity;
  for (Body& b : dyn_) {
    RigidBody& rb = *b.rb;
    Vec3 v = rb.velocity;
    v += rb.force_ * (b.w * dt);
    rb.force_ = Vec3(0.0f);
    if (rb.drag > 0.0f) v *= 1.0f / (1.0f + rb.drag * dt);
    b.v = v * b.lock;
  }
  for (RigidBody* rb : bodies_)
    if (rb->isKinematic) rb->force_ = Vec3(0.0f);

  // Sub-steps only for fast bodies with something in reach this step (a box
  // falling off the world must not slow every step down).
  int subSteps = 1;
  if (!dyn_.empty()) {
    const Vec3 fall = gravity * dt;
    for (Entry& e : entries_) {
      if (e.dyn < 0) continue;
      const RigidBody& rb = *dyn_[e.dyn].rb;
      e.swept = Expand(e.bounds, (dyn_[e.dyn].v + (rb.useGravity ? fall : Vec3(0.0f))) * dt, kMargin);
    }
    BroadPhase(true, true, true);
    float fastest = 0.0f;
    for (auto [ia, ib] : contactCandidates_)
      for (int e : {ia, ib})
        if (entries_[e].dyn >= 0)
          fastest = std::max(fastest, glm::length(dyn_[entries_[e].dyn].v) + glm::length(fall));
    subSteps = ClampToInt(std::ceil(fastest * dt / kMaxTravel), 1, kMaxSubSteps);
    const float h = dt / static_cast<float>(subSteps);
    // With one sub-step, the candidates over the whole step are the ones.
    for (int s = 0; s < subSteps; ++s) SubStep(h, subSteps > 1);
  } else {
    BroadPhase(false, false, true);
  }
  stats_.subSteps = subSteps;

  // The trigger candidates found before the motion still hold if every
  // body ended within the bounds it was swept over.
  bool triggersKnown = subSteps == 1;
  for (const Entry& e : entries_)
    if (e.dyn >= 0 && triggersKnown)
      triggersKnown = e.swept.min.x <= e.bounds.min.x && e.swept.min.y <= e.bounds.min.y &&
                      e.swept.min.z <= e.bounds.min.z && e.bounds.max.x <= e.swept.max.x &&
                      e.bounds.max.y <= e.swept.max.y && e.bounds.max.z <= e.swept.max.z;
  WriteBack(dt);
  Triggers(triggersKnown);
}

void Physics::Gather() {
  dyn_.clear();
  entries_.clear();
  for (RigidBody* rb : bodies_) {
    rb->slot_.entry = -1;
    if (rb->isKinematic || rb->GetObject().IsDestroying()) continue;
    rb->slot_.entry = static_cast<int>(dyn_.size());
    const Vec3 lock(rb->freezePositionX ? 0.0f : 1.0f, rb->freezePositionY ? 0.0f : 1.0f,
                    rb->freezePositionZ ? 0.0f : 1.0f);
    dyn_.push_back(Body{rb, &rb->GetObject(), rb->GetObject().Position(), Vec3(0.0f), Vec3(0.0f), Vec3(0.0f),
                        lock, 1.0f / std::max(rb->mass, 1e-4f)});
  }
  for (Collider* c : colliders_) {
    c->slot_.entry = -1;
    if (!Usable(*c)) continue;
    Object& o = c->GetObject();
    // Walls, shelves and zones that did not move keep last step's shape.
    const uint64_t stamp = o.ChainPoseStamp();
    const Collider::Cache& made = c->Current(stamp);
    if (c->cache_.bodyStamp != stamp || c->cache_.bodyVersion != bodyVersion_) {
      c->cache_.body = FindAttachedBody(o);
      c->cache_.bodyStamp = stamp;
      c->cache_.bodyVersion = bodyVersion_;
    }
    RigidBody* body = c->cache_.body;
    Entry e{c,
            &o,
            body,
            body ? body->slot_.entry : -1,
            c->slot_.serial,
            c->layer,
            c->isTrigger,
            c->friction,
            made.shape,
            made.bounds,
            made.bounds};
    c->slot_.entry = static_cast<int>(entries_.size());
    entries_.push_back(e);
  }
}

void Physics::BroadPhase(bool swept, bool contacts, bool triggers) {
  ++stats_.broadPhases;
  // A uniform grid over x and z (the shop is flat): each collider goes into
  // the cells its bounds cover.
  const size_t n = entries_.size();
  if (contacts) contactCandidates_.clear();
  if (triggers) triggerCandidates_.clear();
  if (n < 2) return;
  sweepItems_.clear();
  Vec3 lo(kInf), hi(-kInf);
  for (size_t e = 0; e < n; ++e) {
    const Entry& en = entries_[e];
    const Bounds& b = swept ? en.swept : en.bounds;
    const uint8_t flags = static_cast<uint8_t>((en.dyn >= 0 ? kItemDynamic : 0) |
                                               (en.trigger ? kItemTrigger : 0) | (en.body ? kItemBody : 0));
    sweepItems_.push_back(SweepItem{b.min, b.max, static_cast<int>(e), flags, 0, 0, 0, 0});
    lo = glm::min(lo, b.min);
    hi = glm::max(hi, b.max);
  }
  constexpr int kMaxCells = 64;  // per axis
  const float cell = std::max({kCellSize, (hi.x - lo.x) / kMaxCells, (hi.z - lo.z) / kMaxCells});
  const float inv = 1.0f / cell;
  // Bodies flung to infinity (or NaN) land in the edge cells instead of
  // breaking the grid.
  const int cols = ClampToInt(static_cast<double>((hi.x - lo.x) * inv) + 1, 1, kMaxCells + 1);
  const int rows = ClampToInt(static_cast<double>((hi.z - lo.z) * inv) + 1, 1, kMaxCells + 1);
  auto cx = [&](float x) { return ClampToInt((x - lo.x) * inv, 0, cols - 1); };
  auto cz = [&](float z) { return ClampToInt((z - lo.z) * inv, 0, rows - 1); };

  for (SweepItem& it : sweepItems_) {
    it.x0 = cx(it.min.x);
    it.x1 = cx(it.max.x);
    it.z0 = cz(it.min.z);
    it.z1 = cz(it.max.z);
  }
  // Whether items a and b (a before b) make a candidate: 0 no, 1 contact, 2 trigger.
  auto kind = [&](const SweepItem& a, const SweepItem& b) {
    const uint8_t both = a.flags | b.flags;
    const bool trigger = both & kItemTrigger;
    if (trigger ? !(triggers && (both & kItemBody)) : !(contacts && (both & kItemDynamic))) return 0;
    if (b.min.x > a.max.x || a.min.x > b.max.x || b.min.y > a.max.y || a.min.y > b.max.y ||
        b.min.z > a.max.z || a.min.z > b.max.z)
      return 0;
    const Entry& ea = entries_[static_cast<size_t>(a.entry)];
    const Entry& eb = entries_[static_cast<size_t>(b.entry)];
    if (ea.object == eb.object || (ea.body && ea.body == eb.body)) return 0;
    if (!LayersCollide(ea.layer, eb.layer)) return 0;
    return trigger ? 2 : 1;
  };
  // Pairs go out in the turn of the cell where they are found (row by row),
  // within a cell by their earlier item, then their later one; each list
  // holds its pairs in registration order (items follow the entries).
  // A crowd's pairs beyond the caps are left out (see "Crowds" in the header).
  if (contacts) contactsOf_.assign(n, 0);
  if (triggers) triggersOf_.assign(n, 0);
  auto add = [&](int k, int ia, int ib) {
    const Entry& ea = entries_[static_cast<size_t>(ia)];
    const Entry& eb = entries_[static_cast<size_t>(ib)];
    if (k == 1) {
      // Contacts count for their dynamic sides.
      const bool da = ea.dyn >= 0, db = eb.dyn >= 0;
      int& ca = contactsOf_[static_cast<size_t>(ia)];
      int& cb = contactsOf_[static_cast<size_t>(ib)];
      if ((da && ca >= kMaxContactsPerBody) || (db && cb >= kMaxContactsPerBody)) return;
      ca += da;
      cb += db;
    } else {
      // Trigger pairs count for the side that is not the trigger (both, when both are).
      const bool ca = !ea.trigger || eb.trigger, cb = !eb.trigger || ea.trigger;
      int& ta = triggersOf_[static_cast<size_t>(ia)];
      int& tb = triggersOf_[static_cast<size_t>(ib)];
      if ((ca && ta >= kMaxTriggersPerCollider) || (cb && tb >= kMaxTriggersPerCollider)) return;
      ta += ca;
      tb += cb;
    }
    (k == 2 ? triggerCandidates_ : contactCandidates_)
        .push_back(std::pair(std::min(ia, ib), std::max(ia, ib)));
  };

  if (n <= kFewColliders) {
    // Few colliders (the shop most of the time): every pair is tried and
    // the ones found are sorted into that order, which the grid costs more
    // to reach.
    found_.clear();
    for (size_t i = 0; i < n; ++i) {
      const SweepItem& a = sweepItems_[i];
      for (size_t j = i + 1; j < n; ++j) {
        const SweepItem& b = sweepItems_[j];
        if (const int k = kind(a, b)) {
          const uint64_t cellIndex = static_cast<uint64_t>(std::max(a.z0, b.z0) * cols +
                                                           std::max(a.x0, b.x0));
          found_.push_back((cellIndex << 32) | (i << 16) | (j << 1) | (k == 2 ? 1u : 0u));
        }
      }
    }
    std::sort(found_.begin(), found_.end());
    for (uint64_t f : found_)
      add((f & 1u) ? 2 : 1, sweepItems_[(f >> 16) & 0xffffu].entry, sweepItems_[(f >> 1) & 0x7fffu].entry);
    return;
  }

  // Counting sort of (cell, item) into cellItems_; a pair is tested in the
  // one cell that holds the low corner of their common part, so it is
  // reported once.
  cellStart_.assign(static_cast<size_t>(cols * rows + 1), 0);
  for (const SweepItem& it : sweepItems_)
    for (int z = it.z0; z <= it.z1; ++z)
      for (int x = it.x0; x <= it.x1; ++x) ++cellStart_[static_cast<size_t>(z * cols + x + 1)];
  for (size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
  cellItems_.resize(static_cast<size_t>(cellStart_.back()));
  cellFill_.assign(cellStart_.begin(), cellStart_.end() - 1);
  for (size_t i = 0; i < sweepItems_.size(); ++i) {
    const SweepItem& it = sweepItems_[i];
    for (int z = it.z0; z <= it.z1; ++z)
      for (int x = it.x0; x <= it.x1; ++x)
        cellItems_[static_cast<size_t>(cellFill_[static_cast<size_t>(z * cols + x)]++)] = static_cast<int>(i);
  }

  for (int z = 0; z < rows; ++z) {
    for (int x = 0; x < cols; ++x) {
      const size_t c = static_cast<size_t>(z * cols + x);
      const int begin = cellStart_[c], end = cellStart_[c + 1];
      for (int p = begin; p < end; ++p) {
        const SweepItem& a = sweepItems_[static_cast<size_t>(cellItems_[static_cast<size_t>(p)])];
        for (int q = p + 1; q < end; ++q) {
          const SweepItem& b = sweepItems_[static_cast<size_t>(cellItems_[static_cast<size_t>(q)])];
          if (std::max(a.x0, b.x0) != x || std::max(a.z0, b.z0) != z) continue;  // another cell's
          if (const int k = kind(a, b)) add(k, a.entry, b.entry);
        }
      }
    }
  }
}

void Physics::SubStep(float h, bool broadPhase) {
  const Vec3 gravity = world_.Settings().gravity;
  for (Body& b : dyn_)
    if (b.rb->useGravity) b.v += gravity * h * b.lock;
  if (broadPhase) {
    for (Entry& e : entries_)
      if (e.dyn >= 0) e.swept = Expand(e.bounds, dyn_[e.dyn].v * h, kMargin);
    BroadPhase(true, true, false);
  }
  stats_.candidatePairs = static_cast<int>(contactCandidates_.size());

  contacts_.clear();
  for (auto [ia, ib] : contactCandidates_) {
    // a is dynamic; of two dynamic ones, the earlier registered, so that the
    // pair keeps its key from step to step.
    if (entries_[ia].dyn < 0 || (entries_[ib].dyn >= 0 && entries_[ib].serial < entries_[ia].serial))
      std::swap(ia, ib);
    const Entry& ea = entries_[ia];
    const Entry& eb = entries_[ib];
    const int a = ea.dyn, b = eb.dyn;
    const Vec3 vb = b >= 0 ? dyn_[b].v : Vec3(0.0f);
    // The normal is taken where the motion would end, so that a body sliding
    // over the seam between two flush boxes meets the top face, not the
    // side face of the next box; the separation is then read back along it
    // to the start of the sub-step.
    const Vec3 motion = (dyn_[a].v - vb) * h;
    Shape moved = ea.shape;
    moved.Translate(motion);
    const Separation end = Separate(moved, eb.shape);
    const float start = end.distance - glm::dot(motion, end.normal);
    if (std::min(start, end.distance) >= kContactOffset) continue;
    const float k = AxisMass(dyn_[a].w, dyn_[a].lock, end.normal) +
                    (b >= 0 ? AxisMass(dyn_[b].w, dyn_[b].lock, end.normal) : 0.0f);
    if (k <= 1e-9f) continue;
    contacts_.push_back(Contact{a, b, end.normal, start, std::min(ea.friction, eb.friction), 1.0f / k,
                                PairKey(ea.serial, eb.serial)});
  }
  stats_.contacts = static_cast<int>(contacts_.size());

  Solve(h);

  for (Entry& e : entries_) {
    if (e.dyn < 0) continue;
    const Vec3& d = dyn_[e.dyn].step;
    e.shape.Translate(d);
    e.bounds.min += d;
    e.bounds.max += d;
  }
  for (Body& b : dyn_) b.moved += b.step;
}

void Physics::Solve(float h) {
  const Vec3 zero(0.0f);
  // Warm start: each contact begins with the impulse it ended with last
  // time, which lets stacks settle within a few steps.
  for (Contact& c : contacts_) {
    auto it = std::lower_bound(cache_.begin(), cache_.end(), c.key,
                               [](const CachedImpulse& ci, uint64_t k) { return ci.key < k; });
    if (it == cache_.end() || it->key != c.key) continue;
    c.jn = it->jn * h;
    c.jt = (it->jt - c.n * glm::dot(it->jt, c.n)) * h;
    const Vec3 p = c.n * c.jn + c.jt;
    Body& A = dyn_[c.a];
    A.v += p * (A.w * A.lock);
    if (c.b >= 0) dyn_[c.b].v -= p * (dyn_[c.b].w * dyn_[c.b].lock);
  }
  for (int it = 0; it < kVelocityIterations; ++it) {
    float change = 0.0f;  // largest impulse change in this pass
    for (Contact& c : contacts_) {
      Body& A = dyn_[c.a];
      Body* B = c.b >= 0 ? &dyn_[c.b] : nullptr;
      const Vec3 vb = B ? B->v : zero;
      // Normal: approach at most as fast as closes the gap in this sub-step.
      const float vn = glm::dot(A.v - vb, c.n);
      const float target = -std::max(c.sep, 0.0f) / h;
      const float jn = std::max(c.jn + (target - vn) * c.normalMass, 0.0f);
      const Vec3 pn = c.n * (jn - c.jn);
      change = std::max(change, std::abs(jn - c.jn));
      c.jn = jn;
      A.v += pn * (A.w * A.lock);
      if (B) B->v -= pn * (B->w * B->lock);

      // Friction: oppose the sliding, at most friction × the normal impulse.
      const Vec3 rel = A.v - (B ? B->v : zero);
      const Vec3 vt = rel - c.n * glm::dot(rel, c.n);
      const float speed = glm::length(vt);
      if (speed < 1e-7f && glm::dot(c.jt, c.jt) == 0.0f) continue;
      const Vec3 t = speed > 1e-7f ? vt / speed : glm::normalize(c.jt);
      const float kt = AxisMass(A.w, A.lock, t) + (B ? AxisMass(B->w, B->lock, t) : 0.0f);
      if (kt <= 1e-9f) continue;
      Vec3 jt = c.jt - vt / kt;
      jt -= c.n * glm::dot(jt, c.n);
      const float limit = c.friction * c.jn;
      const float len = glm::length(jt);
      if (len > limit) jt *= len > 0.0f ? limit / len : 0.0f;
      const Vec3 pt = jt - c.jt;
      change = std::max(change, std::abs(pt.x) + std::abs(pt.y) + std::abs(pt.z));
      c.jt = jt;
      A.v += pt * (A.w * A.lock);
      if (B) B->v -= pt * (B->w * B->lock);
    }
    if (change < kConverged) break;
  }

  cache_.clear();
  for (const Contact& c : contacts_)
    if (c.jn > 0.0f) cache_.push_back(CachedImpulse{c.key, c.jn / h, c.jt / h});
  std::sort(cache_.begin(), cache_.end(),
            [](const CachedImpulse& a, const CachedImpulse& b) { return a.key < b.key; });

  for (Body& b : dyn_) b.step = b.v * h;

  // Overlap left after the motion is pushed out by moving positions only, so
  // that it never turns into speed.
  for (int it = 0; it < kPositionIterations; ++it) {
    for (const Contact& c : contacts_) {
      Body& A = dyn_[c.a];
      Body* B = c.b >= 0 ? &dyn_[c.b] : nullptr;
      const float s = c.sep + glm::dot(A.step - (B ? B->step : zero), c.n);
      if (s >= -kSlop) continue;
      const Vec3 push = c.n * (-(s + kSlop) * kPushOut * c.normalMass);
      A.step += push * (A.w * A.lock);
      if (B) B->step -= push * (B->w * B->lock);
    }
  }
}

void Physics::WriteBack(float dt) {
  for (Body& b : dyn_) {
    RigidBody& rb = *b.rb;
    rb.velocity = b.v;
    if (b.moved != Vec3(0.0f)) b.object->SetPosition(b.start + b.moved);
    if (rb.freezeRotation) {
      rb.angularVelocity = Vec3(0.0f);
      continue;
    }
    if (rb.angularDrag > 0.0f) rb.angularVelocity *= 1.0f / (1.0f + rb.angularDrag * dt);
    const float w = glm::length(rb.angularVelocity);
    if (w > 1e-6f) {
      const Quat turn = glm::angleAxis(w * dt, rb.angularVelocity / w);
      b.object->SetRotation(turn * b.object->Rotation());
    }
  }
}

// ------------------------------------------------------------------ triggers

void Physics::Triggers(bool candidatesKnown) {
  if (!candidatesKnown) BroadPhase(false, false, true);

  nextPairs_.clear();
  for (auto [ia, ib] : triggerCandidates_) {
    const Entry* t = &entries_[ia];
    const Entry* o = &entries_[ib];
    if (!t->trigger || (o->trigger && o->serial < t->serial)) std::swap(t, o);
    if (!Overlapping(t->shape, t->bounds, o->shape, o->bounds)) continue;
    nextPairs_.push_back(Pair{PairKey(t->serial, o->serial), t->collider, o->collider,
                              t->collider->slot_.generation, o->collider->slot_.generation});
  }
  std::sort(nextPairs_.begin(), nextPairs_.end(), [](const Pair& a, const Pair& b) { return a.key < b.key; });

  events_.clear();
  auto event = [](Event::Kind kind, const Pair& p) {
    return Event{kind,         p.trigger, p.other, p.trigger->slot_.serial, p.other->slot_.serial,
                 p.genTrigger, p.genOther};
  };
  // Leaves first: pairs that were there and are not any more.
  size_t j = 0;
  for (const Pair& p : pairs_) {
    while (j < nextPairs_.size() && nextPairs_[j].key < p.key) ++j;
    if (j < nextPairs_.size() && nextPairs_[j].key == p.key) continue;
    if (Usable(*p.trigger) && Usable(*p.other) && p.trigger->slot_.generation == p.genTrigger &&
        p.other->slot_.generation == p.genOther)
      events_.push_back(event(Event::Kind::Leave, p));
  }
  size_t i = 0;
  for (const Pair& p : nextPairs_) {
    while (i < pairs_.size() && pairs_[i].key < p.key) ++i;
    const bool known = i < pairs_.size() && pairs_[i].key == p.key;
    events_.push_back(event(known ? Event::Kind::Stay : Event::Kind::Enter, p));
  }
  pairs_.swap(nextPairs_);
  stats_.triggerPairs = static_cast<int>(pairs_.size());

  // Callbacks may register and unregister colliders (which edits pairs_),
  // but events_ is only read here.
  std::vector<Event> events;
  events.swap(events_);
  for (const Event& e : events) Dispatch(e);
  events_.swap(events);  // keeps the capacity
}

bool Physics::EventLive(const Event& e) const {
  return Usable(*e.trigger) && Usable(*e.other) && e.trigger->slot_.serial == e.serialTrigger &&
         e.other->slot_.serial == e.serialOther && e.trigger->slot_.generation == e.genTrigger &&
         e.other->slot_.generation == e.genOther;
}

void Physics::Dispatch(const Event& e) {
  // Components are never freed during a step (destruction waits for the end
  // of the frame), so the pointers stay valid; EventLive tells whether the
  // pair still stands.
  auto deliver = [&](Object& target, Collider& other) {
    for (size_t k = 0; k < target.Components().size(); ++k) {
      if (!EventLive(e)) return false;
      Component& c = *target.Components()[k];
      if (!c.enabled_) continue;
      switch (e.kind) {
        case Event::Kind::Enter: c.OnTriggerEnter(other); break;
        case Event::Kind::Stay: c.OnTriggerStay(other); break;
        case Event::Kind::Leave: c.OnTriggerLeave(other); break;
      }
    }
    return EventLive(e);
  };
  auto side = [&](Collider& self, Collider& other) {
    Object& own = self.GetObject();
    RigidBody* body = FindAttachedBody(own);
    if (!deliver(own, other)) return false;
    if (body && &body->GetObject() != &own) return deliver(body->GetObject(), other);
    return true;
  };
  if (!EventLive(e)) return;
  if (side(*e.trigger, *e.other)) side(*e.other, *e.trigger);
}

// ----------------------------------------------------------- CollisionLayers

void CollisionLayers::OnCreate() {
  Physics& physics = GetWorld().Service<Physics>();
  physics.ResetLayers();
  for (const LayerPair& p : ignore) physics.SetLayerCollision(p.a, p.b, false);
}

SR_RECORD(LayerPair) { type.Field("a", &LayerPair::a).Field("b", &LayerPair::b); }

SR_COMPONENT(CollisionLayers) { type.Field("ignore", &CollisionLayers::ignore); }

}  // namespace sr
