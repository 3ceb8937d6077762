#pragma once
// Physics: rigid bodies, colliders, contacts and trigger pairs, advanced
// once per fixed step (after the components' OnPhysicsStep).
//
// Each fixed step:
//   1. dynamic bodies take gravity, their forces and drag;
//   2. contacts: solid colliders stop dynamic bodies (inelastic, with
//      Coulomb friction, the smaller of the two colliders' values), so boxes
//      rest on the floor and on each other, slide and stop; the player's set
//      velocity loses only the part that walls forbid. Contacts are
//      speculative (bodies stop at a surface instead of entering it) and the
//      step is cut into sub-steps when something moves more than
//      kMaxTravel, so nothing tunnels at the game's speeds;
//   3. positions are written to the objects; angular velocity turns them;
//   4. trigger pairs are reported.
// Candidate pairs come from a uniform grid over x and z (cells of 1 unit,
// at most 64 a side); shapes are read from the objects' poses each step
// (a collider remakes its shape only when a pose stamp up its chain or its
// own fields changed), so nothing needs telling when a collider moves or
// resizes.
//
// Trigger pairs: a trigger collider and any other collider, at least one of
// them with an attached rigid body (kinematic counts), whose layers meet and
// which overlap (touching is not overlapping). Each step, in this order:
//   leave  for pairs that no longer overlap (or no longer qualify),
//   enter  for new pairs, stay for continuing ones, in one pass.
// Within each list, pairs go by registration order of the trigger side,
// then of the other side (both triggers: the earlier registered first).
// Every enabled component of the trigger's object (then of its body's
// object, if that is another one) gets the call with the other collider,
// then those of the other side likewise with the trigger.
// A pair whose collider is switched off (SetEnabled(false)), whose object
// is switched off or marked for destruction, is dropped without a leave;
// once that happens during the calls, the pair's remaining calls are not
// made. Callbacks may switch things off, destroy, re-parent and enable.
//
// Layers: 32 of them; by default every layer meets every other. The matrix
// applies to contacts and trigger pairs alike. A scene sets it with a
// CollisionLayers component.
//
// Crowds: a dynamic body takes part in at most kMaxContactsPerBody contacts
// a sub-step, and a collider in at most kMaxTriggersPerCollider trigger pairs
// (as the side that is not the trigger); pairs beyond are left out, in the
// grid's order, so memory and time per step stay linear in the colliders.
// No shop comes near: a box touches the floor and a few neighbours. Bodies
// piled on one spot beyond it sink into each other instead of exhausting
// the machine (20 000 boxes at one spot took 16 GB).
//
// Not supported: torque (contacts never turn bodies), restitution, joints,
// sleeping; kinematic bodies count as still in contacts (they push only by
// pushing bodies out of their volume).
//
//   Physics& physics = world.Service<Physics>();
//   physics.SetLayerCollision(kLayerCarried, kLayerPlayer, false);
//   std::vector<Collider*> hits;
//   physics.OverlapBox(centre, {0.5f, 0.5f, 0.5f}, Identity(), hits);
#include <cstdint>
#include <vector>

#include "platform/collider.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/world.h"

namespace sr {

class RigidBody;

class Physics final : public FixedStepSystem {
 public:
  static constexpr int kLayers = 32;
  static constexpr uint32_t kAllLayers = 0xffffffffu;
  // Largest move of a body in one sub-step (half a box's collider).
  static constexpr float kMaxTravel = 0.125f;
  static constexpr int kMaxSubSteps = 8;
  // See "Crowds" above.
  static constexpr int kMaxContactsPerBody = 64;
  static constexpr int kMaxTriggersPerCollider = 64;

  explicit Physics(World& world);
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;
  ~Physics() override;

  // --- layers ---
  void SetLayerCollision(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const;
  void ResetLayers();  // every layer meets every other

  // --- what is there ---
  // Colliders on active objects, in registration order (switched-off ones
  // included; check Enabled()).
  const std::vector<Collider*>& Colliders() const { return colliders_; }
  // Bumped whenever a collider is registered, unregistered or switched on
  // or off (not when it moves or resizes); navigation may re-bake on it.
  uint64_t ColliderVersion() const { return colliderVersion_; }

  // --- queries (the current poses, not the last step's) ---
  // Enabled colliders overlapping an oriented box (half extents), on layers
  // in `layerMask`; triggers only if includeTriggers. Appends to `out` in
  // registration order.
  void OverlapBox(const Vec3& centre, const Vec3& halfExtents, const Quat& rotation,
                  std::vector<Collider*>& out, uint32_t layerMask = kAllLayers,
                  bool includeTriggers = false) const;
  void OverlapSphere(const Vec3& centre, float radius, std::vector<Collider*>& out,
                     uint32_t layerMask = kAllLayers, bool includeTriggers = false) const;

  struct Stats {
    uint64_t steps = 0;
    int subSteps = 0;        // in the last step
    int broadPhases = 0;     // in the last step
    int candidatePairs = 0;  // broad phase, last sub-step
    int contacts = 0;        // last sub-step
    int triggerPairs = 0;    // overlapping after the last step
  };
  const Stats& GetStats() const { return stats_; }

  void FixedStep(float dt) override;

 private:
  friend class Collider;
  friend class RigidBody;
  struct Entry;
  struct Body;
  struct Contact;
  struct CachedImpulse;
  struct Pair;
  struct SweepItem;
  struct Event;

  void Register(Collider& c);
  void Unregister(Collider& c);
  void DropPairs(const Collider& c);
  void Switched(Collider& c);  // its enabled flag changed
  void Register(RigidBody& b);
  void Unregister(RigidBody& b);
  bool Usable(const Collider& c) const;
  RigidBody* BodyOf(const Object& o) const;
  RigidBody* FindAttachedBody(const Object& o) const;

  void Gather();
  // Candidate pairs from the swept or the current bounds, in registration order.
  void BroadPhase(bool swept, bool contacts, bool triggers);
  void SubStep(float h, bool broadPhase);
  void Solve(float h);
  void WriteBack(float dt);
  void Triggers(bool candidatesKnown);
  void Dispatch(const Event& e);
  bool EventLive(const Event& e) const;

  World& world_;
  uint32_t layerMask_[kLayers];
  std::vector<Collider*> colliders_;   // registration order
  std::vector<SweepItem> sweepItems_;  // the broad phase's grid
  std::vector<int> cellStart_, cellFill_, cellItems_;
  std::vector<uint64_t> found_;               // few colliders: pairs by cell, items, and kind
  std::vector<int> contactsOf_, triggersOf_;  // candidate pairs each entry takes part in
  std::vector<RigidBody*> bodies_;
  uint32_t nextSerial_ = 1;
  uint64_t colliderVersion_ = 0;

  // Object -> its RigidBody, open addressing, rebuilt when bodies change.
  mutable std::vector<std::pair<const Object*, RigidBody*>> bodyTable_;
  mutable bool bodyTableDirty_ = true;
  uint64_t bodyVersion_ = 1;  // bumped when bodies register or leave (colliders cache their body)
  void RebuildBodyTable() const;

  // This step's tables.
  std::vector<Entry> entries_;
  std::vector<Body> dyn_;
  std::vector<std::pair<int, int>> contactCandidates_, triggerCandidates_;
  std::vector<Contact> contacts_;
  std::vector<CachedImpulse> cache_;     // last sub-step's impulses, sorted by key
  std::vector<Pair> pairs_, nextPairs_;  // overlapping trigger pairs, sorted by key
  std::vector<Event> events_;
  Stats stats_;
};

// Scene settings of the layer matrix: the pairs of layers that never meet.
struct LayerPair {
  int a = 0;
  int b = 0;
};

class CollisionLayers : public ComponentOf<CollisionLayers> {
 public:
  // --- fields the scene sets ---
  std::vector<LayerPair> ignore;

 protected:
  void OnCreate() override;  // applies the matrix (all meet, except `ignore`)
};

}  // namespace sr
