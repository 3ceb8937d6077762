// Start-up: the publisher SDK is initialised once, when the start-up object
// is created.
#include <gtest/gtest.h>

#include <memory>

#include "platform/log.h"
#include "platform/world.h"
#include "player/game_manager.h"

namespace sr {
namespace {

// Overrides the protected hook, so it counts the initialisations that the base class lets through.
class CountingSdk : public PublisherSdk {
 public:
  explicit CountingSdk(int* calls) : calls_(calls) {}

 protected:
  void DoInitialize(Log&) override { ++*calls_; }

 private:
  // Points to a counter in the test, because the SDK object itself is handed over to the world.
  int* calls_;
};

TEST(GameManager, InitialisesThePublisherSdkOnceAtCreation) {
  World world;
  int calls = 0;
  // Has to be in place before the scene is switched on, since creation is when the SDK gets
  // initialised.
  world.SetPublisherSdk(std::make_unique<CountingSdk>(&calls));
  world.SetSceneActive(false);
  Object& start = world.CreateObject("GameManager");
  start.Add<GameManager>();
  EXPECT_EQ(calls, 0);
  world.SetSceneActive(true);
  EXPECT_EQ(calls, 1) << "at creation, before the first frame";
  // Switching off and on again must not repeat the creation step; a second initialisation would
  // make the count 2.
  start.SetActive(false);
  start.SetActive(true);
  world.Frame(1.0f / 60);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(world.GetPublisherSdk().Initialized());
}

}  // namespace
}  // namespace sr
