// One frame of the default shop when it is busy: every rack bought, the
// second queue open, customers queueing at both desks, the truck delivering,
// the player walking to and fro with a full stack, and 1 or 6 robots
// fetching and unloading (every two seconds the racks are sold out and the
// warehouse boxes no robot has claimed are taken away, so there is always
// work). busyRobots counts the robots fetching or carrying, per frame. The figure is the whole frame the game
// asks of the engine (logic, physics steps, navigation, routines, tweens), not drawing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "economy/buy_queue.h"
#include "economy/buy_rack.h"
#include "economy/buy_robot.h"
#include "goods/box.h"
#include "goods/item_warehousing.h"
#include "goods/player_stack_box.h"
#include "goods/rack.h"
#include "platform/box_collider.h"
#include "platform/joystick.h"
#include "platform/rigid_body.h"
#include "platform/world.h"
#include "render/batch.h"
#include "render/font.h"
#include "render/scene_view.h"
#include "render/shop_decor.h"
#include "robots/rabot_manager.h"
#include "robots/robot.h"
#include "scene/scene_loader.h"

namespace sr {
namespace {

constexpr float kFrame = 1.0f / 60;

struct BusyShop {
  SceneLoader loader{"shop.json"};
  std::unique_ptr<World> world;
  Joystick* stick = nullptr;
  RabotManager* manager = nullptr;
  bool ok = false;

  explicit BusyShop(int robots) {
    if (!loader.ReadFile(std::string(SR_REPO_ROOT) + "/assets/scenes/shop.json")) return;
    world = std::make_unique<World>(loader.Settings());
    if (!loader.Build(*world)) return;
    world->GetLog().SetQuiet(true);
    world->Frame(kFrame);
    auto* racks = Get<BuyRack>("Shop/Stations/BuyRack");
    auto* robotStation = Get<BuyRobot>("Shop/Stations/BuyRobot");
    auto* queue = Get<BuyQueue>("Shop/Stations/BuyQueue");
    auto* stack = Get<PlayerStackBox>("Shop/Player");
    manager = Get<RabotManager>("Shop/Robots");
    stick = Get<Joystick>("UI/Joystick");
    if (!racks || !robotStation || !queue || !stack || !stick || !manager) return;
    racks->Load(6);
    queue->Load(1);
    robotStation->Load(robots);
    // The player carries a full stack of boxes nobody can take from it here.
    Object* boxTemplate = world->FindTemplate("Box");
    for (int i = 0; boxTemplate && i < stack->maxQuantity; ++i) {
      Object& box = world->Instantiate(*boxTemplate, stack->stackPosition->Position(), Identity());
      if (auto* body = box.Get<RigidBody>()) body->isKinematic = true;
      if (auto* collider = box.Get<BoxCollider>()) collider->SetEnabled(false);
      if (auto* b = box.Get<Box>()) b->ChangeColor("ORANGE");
      box.SetParent(stack->stackPosition.Get());
    }
    stack->UpdateStack();
    for (int i = 0; i < 60 * 40; ++i) Step(i);  // customers queue up, robots get going
    ok = true;
  }

  template <class T>
  T* Get(const char* path) {
    Object* o = world->Find(path);
    return o ? o->Get<T>() : nullptr;
  }

  // The player walks up and down the aisle beside the racks, two seconds each
  // way; every two seconds the racks are sold out, so the truck and the
  // robots never run out of work.
  void Step(int frame) {
    stick->SetAxes(0.0f, (frame / 120) % 2 == 0 ? 0.6f : -0.6f);
    if (frame % 120 == 0) SellOut();
    world->Frame(kFrame);
  }

  void SellOut() {
    Object* parent = world->Find("Shop/Racks");
    for (Object* child : parent ? parent->Children() : std::vector<Object*>{}) {
      Rack* rack = child->Get<Rack>();
      if (!rack || !child->ActiveSelf()) continue;
      while (Box* box = rack->TakeBox()) world->Destroy(box->GetObject());
      rack->CheckEmptySpaces();
    }
    // What the robots have not claimed goes too (the player's share), so the
    // truck keeps coming.
    auto* warehouse = Get<ItemWarehousing>("Shop/Warehouse/Grid");
    std::vector<Object*> unclaimed;
    for (const Ref<Object>& item : warehouse ? warehouse->Items : std::vector<Ref<Object>>{})
      if (Box* box = item ? item->Get<Box>() : nullptr; box && !box->Robot) unclaimed.push_back(item.Get());
    for (Object* item : unclaimed) {
      warehouse->CheckItems(*item);
      world->Destroy(*item);
    }
  }

  // Robots fetching or carrying at this moment.
  int Busy() const {
    int n = 0;
    for (const Ref<Robot>& r : manager->robots)
      n += r && r->GetObject().ActiveSelf() && (r->Count() > 0 || r->ClaimedBox()) ? 1 : 0;
    return n;
  }
};

void BM_BusyShopFrame(benchmark::State& state) {
  BusyShop shop(static_cast<int>(state.range(0)));
  if (!shop.ok) {
    state.SkipWithError("the default shop did not load");
    return;
  }
  int frame = 0;
  double busy = 0;
  for (auto _ : state) {
    shop.Step(frame++);
    busy += shop.Busy();
  }
  state.counters["objects"] = static_cast<double>(shop.world->ObjectCount());
  state.counters["busyRobots"] = busy / static_cast<double>(frame);
}
BENCHMARK(BM_BusyShopFrame)->Arg(1)->Arg(6)->Unit(benchmark::kMicrosecond);

// The picture of the busy shop with six robots, as the page draws it after
// each frame: the scene view with the shop's decor read into a draw list,
// then batched into the renderer's instance arrays (a 390 x 844 phone at
// pixel ratio 3). The game's own frame runs outside the timing.
void BM_BusyShopPicture(benchmark::State& state) {
  BusyShop shop(6);
  if (!shop.ok) {
    state.SkipWithError("the default shop did not load");
    return;
  }
  render::ShopDecor decor(*shop.world);
  render::SceneView view(*shop.world);
  view.SetDecor(&decor);
  render::FrameBatches batches;
  const glm::vec2 screen{1170.0f, 2532.0f};
  render::BuildBatches(view.Build(screen), screen, render::DefaultFont(),
                       batches);  // the first indexes the scene
  int frame = 0;
  for (auto _ : state) {
    shop.Step(frame++);
    const auto from = std::chrono::steady_clock::now();
    render::BuildBatches(view.Build(screen), screen, render::DefaultFont(), batches);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count());
  }
  state.counters["objects"] = static_cast<double>(shop.world->ObjectCount());
  state.counters["shapes"] = static_cast<double>(view.Frame().shapes.size());
  state.counters["quads"] = static_cast<double>(batches.world_quads.size() + batches.screen_quads.size());
}
BENCHMARK(BM_BusyShopPicture)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sr
