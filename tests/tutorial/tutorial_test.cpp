// The tutorial sequencer: start and resume before the first frame, the
// chain of steps 0 to 4, the stored "Tutorial" key, advances from outside,
// and the guide line with its banner shown exactly while a step runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/canvas.h"
#include "platform/line_renderer.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/stored_settings.h"
#include "platform/text_label.h"
#include "platform/world.h"
#include "player/player_move.h"
#include "tutorial/tutorial.h"
#include "tutorial/tutorial_action.h"
#include "tutorial/tutorial_arrow.h"

namespace sr {
namespace {

namespace fs = std::filesystem;

// A step that the test completes by hand.
class HandStep : public ComponentOf<HandStep, TutorialAction> {
 public:
  // Counts starts rather than just noting one, so a test can tell a step started once from one
  // started again.
  int starts = 0;
  bool watching = false;
  void StartAction() override {
    ++starts;
    watching = true;
  }
  void Finish() {
    // A step that was not started, or is already finished, ignores the call, so a stray Finish
    // cannot advance the tutorial.
    if (!watching) return;
    // Cleared before CompleteAction, which can start the next step before it returns. If that step
    // were this same object, clearing the flag afterwards would wipe what StartAction had just
    // set.
    watching = false;
    CompleteAction();
  }
};

// The tutorial in a small world over a data folder that outlives it, so
// that a second world over the same folder is a restart.
struct Game {
  // The raw pointers below refer to objects and components inside this world, so they must not be
  // used once the Game is gone.
  World world;
  Object* player = nullptr;
  LineRenderer* line = nullptr;
  TutorialArrow* arrow = nullptr;
  Object* banner = nullptr;
  TextLabel* bannerText = nullptr;
  Tutorial* tutorial = nullptr;
  std::vector<HandStep*> steps;

  // Builds the scene switched off, then turns it on and runs one frame, so a test begins with
  // start-up already over. Leaving out `stored` keeps whatever key the folder holds, which is how
  // a second Game acts as a restart.
  Game(const fs::path& dir, int stepCount, std::optional<int> stored = std::nullopt)
      : world(WorldSettings{.dataDir = dir.string()}) {
    // Has to come before the scene is switched on, because the tutorial picks its first step from
    // this key at start-up.
    if (stored) world.GetStoredSettings().Set(Tutorial::kStoredKey, *stored);
    world.SetSceneActive(false);
    player = &world.CreateObject("Player");
    player->SetPosition({1.0f, 0.0f, -1.0f});
    PlayerMove& move = player->Add<PlayerMove>();
    Object& ui = world.CreateObject("UI");
    ui.Add<Canvas>();
    banner = &world.CreateObject("Banner", &ui);
    // Banner and arrow both begin hidden, so when Check finds them active, it was the running step
    // that showed them.
    banner->SetActive(false);
    bannerText = &banner->Add<TextLabel>();
    Object& arrowObject = world.CreateObject("Arrow");
    arrowObject.SetActive(false);
    line = &arrowObject.Add<LineRenderer>();
    arrow = &arrowObject.Add<TutorialArrow>();
    arrow->line = line;
    arrow->player = &move;
    arrow->banner = banner;
    arrow->bannerText = bannerText;
    tutorial = &world.CreateObject("Tutorial").Add<Tutorial>();
    tutorial->arrow = arrow;
    Object& stepsParent = world.CreateObject("Steps");
    for (int i = 0; i < stepCount; ++i) {
      Object& o = world.CreateObject("Step" + std::to_string(i), &stepsParent);
      // Each step gets its own place (step 3 stands at x = 5), so the end of the line tells which
      // step it points at.
      o.SetPosition({static_cast<float>(i) + 2.0f, 0.0f, 3.0f});
      HandStep& s = o.Add<HandStep>();
      s.text = "Step text " + std::to_string(i);
      steps.push_back(&s);
      // Keeps steps[i] and point[i] the same object; FinishRunning and Check use the tutorial's
      // index to look into `steps`.
      tutorial->point.emplace_back(&s);
    }
    world.SetSceneActive(true);
    world.Frame(1.0f / 60);
  }

  std::optional<int> Stored() {
    StoredSettings& s = world.GetStoredSettings();
    // A missing key comes back as nullopt, so "nothing stored" stays distinct from a stored 0.
    return s.Has(Tutorial::kStoredKey) ? std::optional<int>(s.Get(Tutorial::kStoredKey)) : std::nullopt;
  }
  // Completes the step that runs now (the test's "condition met").
  void FinishRunning() {
    const int k = tutorial->CurrentAction();
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(tutorial->Tutor());
    steps.at(static_cast<size_t>(k))->Finish();
  }
  // Index of the one step watching, or -1.
  int Watching() const {
    // Goes by the steps' own flags and not by the tutorial's index, so Check can hold the two
    // against each other.
    int found = -1;
    for (size_t i = 0; i < steps.size(); ++i)
      if (steps[i]->watching) {
        EXPECT_EQ(found, -1) << "two steps watch at once";
        found = static_cast<int>(i);
      }
    return found;
  }
};

class TutorialRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("sr_tutorial_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

// What a test expects of the tutorial after its actions.
struct Expect {
  int running;  // the step running, or -1 for none
  int index;    // CurrentAction
  std::optional<int> stored;
};

// Compares the tutorial's state, the steps' flags, the stored key and the display. It runs no
// frame itself, so after an action that starts a step the line and banner must already be right,
// without waiting for the next frame.
void Check(Game& g, const Expect& e, const std::string& name) {
  SCOPED_TRACE(name);
  EXPECT_EQ(g.tutorial->CurrentAction(), e.index);
  EXPECT_EQ(g.tutorial->Tutor(), e.running >= 0);
  EXPECT_EQ(g.Watching(), e.running);
  EXPECT_EQ(g.Stored(), e.stored);
  EXPECT_EQ(g.arrow->GetObject().ActiveSelf(), e.running >= 0)
      << "the line is shown exactly while a step runs";
  EXPECT_EQ(g.banner->ActiveSelf(), e.running >= 0) << "and so is the banner";
  if (e.running >= 0) {
    const HandStep& step = *g.steps[static_cast<size_t>(e.running)];
    EXPECT_EQ(g.tutorial->ActiveAction(), &step);
    EXPECT_EQ(g.line->GetPosition(1), step.GetObject().Position()) << "the line points at the step";
    EXPECT_EQ(g.line->GetPosition(0), g.player->Position()) << "and starts at the player";
    EXPECT_EQ(g.bannerText->text, step.text);
  }
}

TEST_F(TutorialRun, StatesAndTransitions) {
  struct Case {
    const char* name;
    int steps;
    std::optional<int> stored;       // before start-up
    std::function<void(Game&)> act;  // after start-up
    Expect expect;
    std::optional<Expect> afterRestart;  // a second start over the same folder
  };
  const auto none = [](Game&) {};
  const auto finish = [](Game& g) { g.FinishRunning(); };
  const Case cases[] = {
      {"first start: step 0 runs, nothing stored yet", 8, std::nullopt, none, {0, 0, std::nullopt}, {}},
      {"step 0 completes: 1 stored, step 1 runs", 8, std::nullopt, finish, {1, 1, 1}, {}},
      {"steps 0 to 4 chain on their own",
       8,
       std::nullopt,
       [](Game& g) {
         // Five completions without a frame between them: steps 0 to 4 each start their successor
         // at once, which leaves step 5 running and 5 stored.
         for (int i = 0; i < 5; ++i) g.FinishRunning();
       },
       {5, 5, 5},
       {}},
      {"restart during step 3: step 3 starts again", 8, 3, none, {3, 3, 3}, {}},
      {"step 3 resumed completes: on to step 4", 8, 3, finish, {4, 4, 4}, {}},
      {"restart during step 5: nothing resumes", 8, 5, none, {-1, 5, 5}, {}},
      {"then the station's advance goes on to step 6",
       8,
       5,
       [](Game& g) { g.tutorial->AddCurrentAction(); },
       {6, 6, 6},
       Expect{-1, 6, 6}},
      {"step 5 completes: no advance, nothing stored",
       8,
       4,
       [](Game& g) {
         g.FinishRunning();  // 4 -> 5
         g.FinishRunning();  // 5 is done: the tutorial waits
       },
       {-1, 5, 5},
       Expect{-1, 5, 5}},
      {"a later step completes the same way",
       8,
       5,
       [](Game& g) {
         g.tutorial->AddCurrentAction();  // 6 runs
         g.FinishRunning();
       },
       {-1, 6, 6},
       {}},
      {"the last step (index 2) completes: one past the end, nothing runs",
       3,
       2,
       finish,
       {-1, 3, 3},
       Expect{-1, 3, 3}},
      {"AddCurrentAction while a step runs changes nothing",
       8,
       2,
       [](Game& g) { g.tutorial->AddCurrentAction(); },
       {2, 2, 2},
       {}},
      {"an empty array: nothing starts", 0, std::nullopt, none, {-1, 0, std::nullopt}, {}},
      // Past the steps there is none to resume: at the next start the
      // stored 1 is damage (0 to 0 are the steps) and the tutorial begins again.
      {"an empty array still counts and stores an advance",
       0,
       std::nullopt,
       [](Game& g) { g.tutorial->AddCurrentAction(); },
       {-1, 1, 1},
       Expect{-1, 0, std::nullopt}},
      {"after DeleteSave the next start begins at step 0",
       8,
       4,
       [](Game& g) { g.tutorial->DeleteSave(); },
       {4, 4, std::nullopt},
       Expect{0, 0, std::nullopt}},
      {"DeleteSave without a key changes nothing",
       8,
       std::nullopt,
       [](Game& g) { g.tutorial->DeleteSave(); },
       {0, 0, std::nullopt},
       {}},
  };
  for (const Case& c : cases) {
    // An emptied folder for each case; otherwise the key stored by the previous case would decide
    // where this one starts.
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
      // The inner scope ends this world before the restart below opens the same folder.
      Game g(dir, c.steps, c.stored);
      c.act(g);
      Check(g, c.expect, c.name);
    }
    if (c.afterRestart) {
      // No stored value is passed, so this start sees just what the first one left behind.
      Game again(dir, c.steps);
      Check(again, *c.afterRestart, std::string(c.name) + " (restarted)");
    }
  }
}

TEST_F(TutorialRun, AResumedStepWaitsForItsConditionAgain) {
  {
    Game g(dir, 8);
    for (int i = 0; i < 3; ++i) g.FinishRunning();
    ASSERT_EQ(g.steps[3]->starts, 1);
  }
  Game again(dir, 8);
  // These steps belong to the new Game and count from 0, so the 1 comes from the resume alone.
  EXPECT_EQ(again.steps[3]->starts, 1) << "started once at start-up";
  EXPECT_TRUE(again.steps[3]->watching);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(again.steps[static_cast<size_t>(i)]->starts, 0);
}

TEST_F(TutorialRun, TheLineFollowsThePlayerButNotTheStep) {
  Game g(dir, 8);
  // A copy taken before the step moves: the line must keep ending at (2, 0, 3) although the step
  // goes to (9, 0, 9).
  const Vec3 target = g.steps[0]->GetObject().Position();
  g.player->SetPosition({4.0f, 0.0f, 2.0f});
  g.steps[0]->GetObject().SetPosition({9.0f, 0.0f, 9.0f});
  // The start of the line catches up with the player during a frame, so one has to run before the
  // check.
  g.world.Frame(1.0f / 60);
  EXPECT_EQ(g.line->GetPosition(0), Vec3(4.0f, 0.0f, 2.0f));
  EXPECT_EQ(g.line->GetPosition(1), target);
}

TEST_F(TutorialRun, AStepListedTwiceAdvancesOncePerCompletion) {
  Game g(dir, 3);
  g.tutorial->point[2] = g.steps[0];  // step 0 again as step 2
  g.FinishRunning();                  // 0 -> 1
  g.FinishRunning();                  // 1 -> 2, which is step 0's object again
  ASSERT_EQ(g.tutorial->ActiveAction(), g.steps[0]);
  // Finished directly, since FinishRunning would look up steps[2], which is no longer in the
  // tutorial's list and never started.
  g.steps[0]->Finish();
  // Counting the completion once for each listing would give 4. Index 3 is one past the last step,
  // so nothing runs now.
  EXPECT_EQ(g.tutorial->CurrentAction(), 3) << "one advance, not two";
  EXPECT_EQ(g.Stored(), 3);
}

TEST_F(TutorialRun, AStoredIndexOutsideItsStepsIsDamageKeptAsideAndTheTutorialBeginsAgain) {
  // 8 steps: 0 to 8 (done) are steps; anything else is damage.
  for (const int stored : {-2, 9, 1 << 30}) {
    // The folder is not emptied between values; the constructor overwrites the key, and the checks
    // below look for the current value in the log and in the damaged copy.
    Game g(dir, 8, stored);
    const std::string name = "stored " + std::to_string(stored);
    Check(g, {0, 0, std::nullopt}, name);
    EXPECT_TRUE(
        g.world.GetLog().Contains("\"Tutorial\" holds " + std::to_string(stored) + ", expected 0 to 8"))
        << name;
    // If there is no such file, the empty text makes the search fail as an ordinary expectation.
    EXPECT_NE(g.world.GetDataFolder().Read("settings.json.damaged").value_or("").find(std::to_string(stored)),
              std::string::npos)
        << name;
  }
  // The upper edge of the range: with steps 0 to 7, an 8 means finished and is kept, while the 9
  // above counts as damage.
  Game done(dir, 8, 8);
  Check(done, {-1, 8, 8}, "stored 8: the tutorial is done");
}

TEST_F(TutorialRun, IsRegisteredWithItsSceneFields) {
  // Types, fields and operations are looked up by their text names, so renaming one without its
  // registration fails here.
  for (const char* name : {"Tutorial", "TutorialArrow", "TutorialAction"})
    EXPECT_NE(Registry::Instance().Find(name), nullptr) << name;
  const TypeInfo* t = Registry::Instance().Find("Tutorial");
  // An ASSERT, because the lines below dereference t.
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t->FindField("arrow"), nullptr);
  EXPECT_NE(t->FindField("point"), nullptr);
  EXPECT_NE(Registry::Instance().FindOperation(*t, "DeleteSave"), nullptr);
  EXPECT_NE(Registry::Instance().FindOperation(*t, "AddCurrentAction"), nullptr);
}

}  // namespace
}  // namespace sr
