#pragma once
// The world: the scene's objects, the frame loop and the services that
// components reach (time, random numbers, stored settings, the data folder,
// the device's number format, the log, tweens, timed routines, the publisher SDK, and engine services
// such as physics, created on first use).
//
// Frame loop, in this order each frame:
//   0. "before the first frame" for components that are due;
//   1. fixed steps due (0..n, every 0.02 s): OnPhysicsStep of every active
//      component, then each fixed-step system (physics integration,
//      contacts, triggers);
//   2. OnFrame of every active component (components enabled during the
//      pass get their first OnFrame next frame);
//   3. timed routines whose wait is over;
//   4. tweens advance, completion callbacks run;
//   5. objects marked for destruction are swept.
// Headless runs pass a fixed 1/60 s to Frame(); desktop and browser pass real
// time, cut to maxFrameTime so a slow device slows down instead of stalling.
//
//   World world({.seed = 7});
//   world.SetSceneActive(false);          // build without running moments
//   Object& shop = world.CreateObject("Shop");
//   shop.Add<Wallet>();
//   world.SetSceneActive(true);           // creation + enabling, depth-first
//   for (int i = 0; i < 600; ++i) world.Frame(1.0f / 60);
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_folder.h"
#include "platform/device_locale.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/publisher_sdk.h"
#include "platform/random.h"
#include "platform/routine_scheduler.h"
#include "platform/stored_settings.h"
#include "platform/tweens.h"

namespace sr {

struct WorldSettings {
  float fixedStep = 0.02f;
  Vec3 gravity{0.0f, -9.81f, 0.0f};
  uint64_t seed = 1;
  float maxFrameTime = 0.1f;  // longer frames count as this long
  int maxFixedSteps = 8;      // per frame; the backlog beyond it is dropped
  std::string dataDir;        // empty: a fresh temporary folder, removed with the world
  DeviceLocale locale;        // set by each target (see platform/device_locale.h)

  // The ranges a world holds these to (scene files are checked against
  // them): with steps shorter than a millisecond, or more than 100 a frame,
  // one frame could take for ever.
  static constexpr float kMinFixedStep = 0.001f, kMaxFixedStep = 1.0f;
  static constexpr float kMinFrameTime = 0.001f, kMaxFrameTime = 1.0f;
  static constexpr int kMaxFixedStepsLimit = 100;
};

// A world-wide service advanced once per fixed step, after the components'
// OnPhysicsStep (physics registers itself as one).
class FixedStepSystem {
 public:
  virtual ~FixedStepSystem() = default;
  virtual void FixedStep(float dt) = 0;
};

class World {
 public:
  explicit World(WorldSettings settings = {});
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  ~World();

  const WorldSettings& Settings() const { return settings_; }

  // --- objects ---
  // A new active object, last child of `parent` (nullptr: top level). Under
  // an active parent, components added to it run their moments at once.
  Object& CreateObject(std::string name, Object* parent = nullptr);
  // A new top-level template: an object tree kept out of the scene (never
  // active in the hierarchy), copied with Instantiate.
  Object& CreateTemplate(std::string name);
  Object* FindTemplate(std::string_view name) const;
  // Object by path from the scene root ("Shop/Racks/RackBlue").
  Object* Find(std::string_view path) const;
  const std::vector<Object*>& Roots() const;
  const std::vector<Object*>& Templates() const;
  // Copies `original` and its subtree with fresh components. References
  // inside the copied tree point to the copy's own parts; references out of
  // it keep their target. The copy is placed at a world pose under `parent`,
  // or keeps the original's local pose under `parent`.
  Object& Instantiate(const Object& original, const Vec3& position, const Quat& rotation,
                      Object* parent = nullptr);
  Object& Instantiate(const Object& original, Object* parent);
  // Marks the object and its subtree; they are swept at the end of the frame.
  void Destroy(Object& object);
  // Switches the whole scene off and on; a loader builds the scene while it
  // is off so that, when switched on, the moments run in scene order.
  void SetSceneActive(bool active);
  size_t ObjectCount() const { return objects_.size(); }
  // Changes whenever an object is made or freed, moves to another parent or
  // gets a component: what walks the tree can keep what it found until then
  // (activity and the fields of components are not covered).
  uint64_t TreeStamp() const { return treeStamp_; }

  // --- frame loop ---
  void Frame(float dt);
  // Frame time (the fixed step while fixed steps run), the fixed step, the
  // time since the start and the number of frames begun.
  float Dt() const { return inFixedStep_ ? settings_.fixedStep : dt_; }
  float FrameDt() const { return dt_; }
  float FixedDt() const { return settings_.fixedStep; }
  double Time() const { return time_; }
  uint64_t FrameCount() const { return frame_; }
  // Components the frame loop still visits for OnFrame / OnPhysicsStep:
  // those that override the hook, and those whose base hook has not yet run
  // once (it takes the component out of the loop at the end of that frame).
  size_t FrameHookCount() const { return frameList_.size() + pendingFrame_.size(); }
  size_t PhysicsHookCount() const { return physicsList_.size() + pendingPhysics_.size(); }
  void AddFixedStepSystem(FixedStepSystem* system);
  void RemoveFixedStepSystem(FixedStepSystem* system);

  // --- services ---
  // Each reached as Get<its type>(); the values above are plain nouns.
  Random& GetRandom() { return random_; }
  Log& GetLog() { return log_; }
  DataFolder& GetDataFolder() { return data_; }
  StoredSettings& GetStoredSettings() { return stored_; }
  // How the device writes numbers; starts as settings.locale.
  DeviceLocale& GetDeviceLocale() { return locale_; }
  Tweens& GetTweens() { return tweens_; }
  RoutineScheduler& GetRoutineScheduler() { return routines_; }
  PublisherSdk& GetPublisherSdk() { return *sdk_; }
  void SetPublisherSdk(std::unique_ptr<PublisherSdk> sdk) { sdk_ = std::move(sdk); }
  // An engine service of type T, made on first use as T(World&) and kept
  // until the world ends (after all objects are gone).
  template <class T>
  T& Service();
  template <class T>
  T* FindService() const;

 private:
  friend class Object;
  struct ServiceSlot {
    const void* key;
    std::shared_ptr<void> service;
  };
  template <class T>
  static const void* KeyOf() {
    static const char key = 0;
    return &key;
  }

  Object& NewObject(std::string name, Object* parent);
  void BecameActive(Object& object);
  void Wake(Component& c);  // creation, then enabling, of one component
  void BecameInactive(Object& object);
  void Listen(Component& c);
  void RunPendingStarts();
  void FixedStep();
  void FrameStep();
  void Sweep();
  void CompactLists();
  void Free(Object& object);
  Object* Copy(const Object& original);
  Object* CopyTree(const Object& original, Object& parent, CopyContext& ctx);
  void CopyComponents(const Object& original, Object& copy, CopyContext& ctx);

  WorldSettings settings_;
  bool temporaryData_;
  Log log_;
  DataFolder data_;
  StoredSettings stored_;
  DeviceLocale locale_;
  Random random_;
  Tweens tweens_;
  RoutineScheduler routines_;
  std::unique_ptr<PublisherSdk> sdk_;
  std::vector<ServiceSlot> services_;
  std::vector<FixedStepSystem*> fixedSystems_;

  std::vector<std::unique_ptr<Object>> objects_;  // every object, in no order
  Object* sceneRoot_;
  Object* templateRoot_;
  std::vector<Component*> frameList_, physicsList_, pendingFrame_, pendingPhysics_;
  std::vector<Component*> pendingStarts_;
  std::vector<Ref<Object>> pendingDestroy_;
  bool listsDirty_ = false;
  bool inFixedStep_ = false;

  float dt_ = 0.0f;
  double time_ = 0.0;
  double accumulator_ = 0.0;
  uint64_t frame_ = 0;
  uint64_t treeStamp_ = 0;
};

template <class T>
T& World::Service() {
  if (T* found = FindService<T>()) return *found;
  auto made = std::make_shared<T>(*this);
  T& ref = *made;
  services_.push_back({KeyOf<T>(), std::move(made)});
  return ref;
}

template <class T>
T* World::FindService() const {
  for (const ServiceSlot& s : services_)
    if (s.key == KeyOf<T>()) return static_cast<T*>(s.service.get());
  return nullptr;
}

}  // namespace sr
