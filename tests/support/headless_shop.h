#pragma once
// A scene file run headless inside a test: the loader, the world it builds
// and the input script fed to it frame by frame, as the headless runner
// does. Fixtures derive from ::testing::Test and this.
//
//   ASSERT_TRUE(Read(Asset("scenes/shop.json"))) << Problems();
//   ASSERT_TRUE(Build()) << Problems();
//   ASSERT_TRUE(Play(kScript, "script", problems));
//   RunTo(4.0);
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/world.h"
#include "run/headless_run.h"
#include "run/input_script.h"
#include "scene/scene_loader.h"

namespace sr::testing {

class HeadlessShop {
 public:
  // Reads the scene file; false with the reasons in Problems().
  bool Read(const std::string& path) { return loader.ReadFile(path); }

  // A new world from the scene (any earlier one and its input go first) with
  // an empty input script; false with the reasons in Problems().
  bool Build() { return Build(loader.Settings()); }
  bool Build(const WorldSettings& settings) {
    input.reset();
    world.reset();
    world = std::make_unique<World>(settings);
    input = std::make_unique<InputPlayer>(InputScript{});
    return loader.Build(*world);
  }

  // Plays the input script `text` (JSON) on the built world from now on,
  // once it is well formed and every object it names is in the world;
  // `name` is where its problems say they are. False with the reasons in
  // `problems`.
  bool Play(const std::string& text, const std::string& name, std::vector<std::string>& problems) {
    InputScript script;
    if (!ParseInputScript(ParseJson(text), name, script, problems)) return false;
    CheckInputScript(script, *world, name, problems);
    if (!problems.empty()) return false;
    input = std::make_unique<InputPlayer>(script);
    return true;
  }

  // The component T on the object at `path`; a test failure and null when
  // either is missing.
  template <class T>
  T* Find(const char* path) {
    Object* o = world->Find(path);
    EXPECT_NE(o, nullptr) << path;
    T* c = o ? o->Get<T>() : nullptr;
    EXPECT_NE(c, nullptr) << path;
    return c;
  }

  // The loader's problems, one a line.
  std::string Problems() const {
    std::string all;
    for (const std::string& p : loader.Problems()) all += p + "\n";
    return all;
  }

  // Runs headless frames, feeding the script, until the world's clock
  // reaches `seconds`.
  void RunTo(double seconds) {
    while (world->Time() < seconds - 1e-6) {
      input->Feed(*world, world->Time());
      world->Frame(kHeadlessFrameTime);
    }
  }

  SceneLoader loader{"shop.json"};
  std::unique_ptr<World> world;
  std::unique_ptr<InputPlayer> input;
};

}  // namespace sr::testing
