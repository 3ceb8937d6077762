// Headless runs end to end, in-process: an input script moving the player
// into a wall, button presses through the path of a tap, the state dump,
// and the exit codes of bad flags, bad values and broken scenes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "run/headless_run.h"
#include "scene/state_dump.h"
#include "support/repo.h"

namespace sr {
namespace {

namespace fs = std::filesystem;

// Has to stand above kWalkScene, which is built from it: constants at this level are initialised
// from top to bottom within one file.
const fs::path kAssets = testing::RepoRoot() / "assets";
const std::string kWalkScene = (kAssets / "scenes" / "walk_to_wall.json").string();

class HeadlessRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder's, so tests of this fixture running side by side in
    // separate processes do not write over or remove each other's files.
    dir_ = fs::temp_directory_path() /
           ("stockroom_headless_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before a run gets the path.
    std::ofstream(path) << text;
    return path;
  }
  // `dump` stays null unless the run succeeded and was asked to dump to "-".
  struct Result {
    int code;
    std::string out, err;
    Json dump;
  };
  // Goes through the two steps of a real start, parsing and then running. A parse error comes
  // without its line end, so one is added here; that way the tables below can expect the same form
  // of text whichever step refused. The walk scene is the default, which is why many cases give no
  // --scene.
  Result Run(std::vector<std::string> args) {
    Result r;
    RunOptions options;
    std::string error;
    if (!ParseRunOptions(args, options, error)) {
      r.code = 2;
      r.err = error + "\n";
      return r;
    }
    std::ostringstream out, err;
    r.code = RunHeadless(options, kWalkScene, out, err);
    r.out = out.str();
    r.err = err.str();
    // With "-" the dump has standard output to itself and the summary goes to standard error, so
    // the whole of `out` parses as JSON.
    if (options.dumpState == "-" && r.code == 0) r.dump = ParseJson(r.out);
    return r;
  }
  // The pointer aims into `dump`, which has to outlive it; null means no object has that path.
  static const Json* ObjectAt(const Json& dump, const std::string& path) {
    for (const Json& o : dump["objects"])
      if (o["path"] == path) return &o;
    return nullptr;
  }
  // Gives the first component of the type, or null; a second one of the same type is not reached.
  static const Json* ComponentOf(const Json& object, const std::string& type) {
    for (const Json& c : object["components"])
      if (c["type"] == type) return &c;
    return nullptr;
  }
  fs::path dir_;
};

TEST_F(HeadlessRun, InputScriptsMoveThePlayerThroughTheJoystickAndTapButtons) {
  struct Case {
    const char* what;
    std::string input;  // a file
    float minX, maxX, minZ, maxZ;
  };
  // The bands fit a speed of about 3.2 to 3.8 units a second: half a second of walking ends
  // between 1.6 and 1.9. At the wall the capsule's centre stops at 2.9 - 0.3 = 2.6, and 2.61
  // leaves a hundredth for rounding. Write runs while the table is being built, so the folder from
  // SetUp must exist by then.
  const Case cases[] = {
      // Up (+X) into the wall at x = 3 (face 2.9, capsule radius 0.3), then right (-Z) for 0.5 s.
      {"walk to the wall and along it", (kAssets / "input" / "walk_to_wall.json").string(), 2.5f, 2.61f,
       -1.9f, -1.6f},
      // The stop button disables the joystick at 1.0 s: half a second of walking.
      {"a press on the stop button",
       Write("stop.json",
             R"({"events": [{"at": 0.5, "joystick": [0, 1]}, {"at": 1.0, "press": "UI/StopButton"}]})"),
       1.6f, 1.9f, -0.01f, 0.01f},
      {"no input", Write("none.json", R"({"events": []})"), -0.01f, 0.01f, -0.01f, 0.01f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Four seconds leave time for a wrong result to show: a player still walking after the press
    // at 1.0 s would be far past 1.9 by the end.
    const Result r = Run({"--scene", kWalkScene, "--seconds", "4", "--input", c.input, "--dump-state", "-"});
    ASSERT_EQ(r.code, 0) << r.err;
    const Json* player = ObjectAt(r.dump, "Player");
    ASSERT_NE(player, nullptr);
    // Positions are [x, y, z]; the height at index 1 is not checked.
    const float x = (*player)["position"][0].get<float>(), z = (*player)["position"][2].get<float>();
    EXPECT_GE(x, c.minX);
    EXPECT_LE(x, c.maxX);
    EXPECT_GE(z, c.minZ);
    EXPECT_LE(z, c.maxZ);
    // 4 s at 60 frames a second is 240 frames.
    EXPECT_NE(r.err.find("simulated 4.00 s in 240 frames; 6 objects"), std::string::npos) << r.err;
  }
}

TEST_F(HeadlessRun, TheDumpListsObjectsFieldsAndPublicStateByTheirNames) {
  const std::string input = Write("in.json", R"({"events": [{"at": 0.2, "joystick": [0.5, 0]}]})");
  // One script and two overrides feed all the checks below: the stick at half right, a changed
  // number in a component and an object switched off.
  const Result r = Run({"--scene", kWalkScene, "--seconds", "0.5", "--seed", "9", "--input", input, "--set",
                        "Player:PlayerMove.speed=2", "--set", "Wall:active=false", "--dump-state", "-"});
  ASSERT_EQ(r.code, 0) << r.err;
  // Compared with a tolerance because a step of 1/60 s has no exact binary value.
  EXPECT_NEAR(r.dump["time"].get<double>(), 0.5, 1e-6);
  EXPECT_EQ(r.dump["frames"], 30);
  std::vector<std::string> paths;
  for (const Json& o : r.dump["objects"]) paths.push_back(o["path"].get<std::string>());
  // The order counts too: a parent comes before its children, and the Wall is listed although it
  // is inactive.
  EXPECT_EQ(paths,
            (std::vector<std::string>{"Floor", "Wall", "Player", "UI", "UI/Joystick", "UI/StopButton"}));

  const Json& wall = *ObjectAt(r.dump, "Wall");
  EXPECT_EQ(wall["active"], false);
  EXPECT_EQ(wall["activeInHierarchy"], false);
  EXPECT_EQ(wall["position"], ParseJson("[3, 0.5, 0]"));

  const Json& player = *ObjectAt(r.dump, "Player");
  const Json& move = *ComponentOf(player, "PlayerMove");
  EXPECT_EQ(move["fields"]["speed"], 2.0);                        // the override
  EXPECT_EQ(move["fields"]["joystick"], "UI/Joystick");           // references by path
  EXPECT_EQ(move["state"]["_input"], ParseJson("[0, 0, -0.5]"));  // stick right: world -Z
  const Json& collider = *ComponentOf(player, "CapsuleCollider");
  EXPECT_EQ(collider["fields"]["radius"], 0.3);    // its own field ...
  EXPECT_EQ(collider["fields"]["friction"], 0.0);  // ... and one of the Collider it extends
  const Json& stick = *ComponentOf(*ObjectAt(r.dump, "UI/Joystick"), "Joystick");
  EXPECT_EQ(stick["state"]["Horizontal"], 0.5);
  EXPECT_EQ((*ComponentOf(*ObjectAt(r.dump, "UI/StopButton"), "Button"))["fields"]["onClick"],
            ParseJson(R"(["Player.DisableJoystick"])"));
  EXPECT_NE(ComponentOf(player, "Visual"), nullptr);

  // A file gets the same dump; the summary then goes to standard output.
  const std::string file = (dir_ / "state.json").string();
  // The same arguments except for where the dump goes. The comparison below holds only if seed,
  // script and overrides lead to the same state in both runs.
  const Result toFile = Run({"--scene", kWalkScene, "--seconds", "0.5", "--seed", "9", "--input", input,
                             "--set", "Player:PlayerMove.speed=2", "--set", "Wall:active=false",
                             "--dump-state", file});
  ASSERT_EQ(toFile.code, 0) << toFile.err;
  std::ifstream in(file);
  // The empty braces stand for the end-of-stream iterator, so the whole file is read.
  EXPECT_EQ(ParseJson(std::string(std::istreambuf_iterator<char>(in), {})), r.dump);
  EXPECT_EQ(toFile.out, "simulated 0.50 s in 30 frames; 6 objects\n");
}

TEST_F(HeadlessRun, BadFlagsAndValuesExitTwoAndBrokenScenesExitOne) {
  // Two separate faults in one scene: the unknown type must not keep the loader from reporting the
  // unknown field after it, and both count in the closing "2 problems".
  const std::string broken = Write(
      "broken.json",
      R"({"objects": [{"name": "A", "components": [{"type": "Nope"}, {"type": "Joystick", "x": 1}]}]})");
  // Well formed as a script; it can only be refused by looking the path up in the scene.
  const std::string missingButton = Write("press.json", R"({"events": [{"at": 1, "press": "UI/Nothing"}]})");
  // Both values of the one event are out of range, and both have to be reported, not just the
  // first.
  const std::string badScript = Write("bad.json", R"({"events": [{"at": -1, "joystick": [2, 0]}]})");
  const std::string notJson = Write("not.json", "objects: none");
  // Opening a FIFO for reading waits until something opens it for writing, and nothing here does.
  // A run that opened it before checking the kind of file would hang the test instead of failing
  // it.
  const std::string fifo = (dir_ / "fifo.json").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;  // the whole of standard error
  };
  // Code 2 covers bad flags and values, files that cannot be used and faulty input scripts. Code 1
  // is for a scene file that was read but does not hold a valid scene, so a missing scene gives 2
  // and one that is not JSON gives 1. The limit of 86400 s is one day, and 86400.5 is just over
  // it. The last case asks for no dump, so its summary goes to standard output and standard error
  // must stay empty.
  const Case cases[] = {
      {{"--seconds", "-1"}, 2, "--seconds -1: expected a number of seconds from 0 to 86400\n"},
      {{"--seconds", "5s"}, 2, "--seconds 5s: expected a number of seconds from 0 to 86400\n"},
      // 1e19 simulated no frame at all, 1e17 would have run for years.
      {{"--seconds", "1e19"}, 2, "--seconds 1e19: expected a number of seconds from 0 to 86400\n"},
      {{"--seconds", "86400.5"}, 2, "--seconds 86400.5: expected a number of seconds from 0 to 86400\n"},
      {{"--scene", fifo}, 2, fifo + ": not a regular file\n"},  // blocked for ever before
      {{"--scene", dir_.string()}, 2, dir_.string() + ": not a regular file\n"},
      {{"--input", fifo}, 2, "--input " + fifo + ": not a regular file\n"},
      {{"--scene", notJson}, 1, notJson + ": not valid JSON"},  // exited 2
      {{"--data-dir", "/dev/null"}, 2, "--data-dir /dev/null: is not a folder\n"},
      {{"--data-dir", notJson}, 2, "--data-dir " + notJson + ": is not a folder\n"},
      {{"--data-dir", notJson + "/sub"}, 2, "--data-dir " + notJson + "/sub: cannot be created\n"},
      {{"--set", "Player:PlayerMove.nope.x=1"},
       2,
       "--set Player:PlayerMove.nope.x=1: expected a field of PlayerMove (there is no field \"nope\")\n"},
      {{"--seed", "x"}, 2, "--seed x: expected a whole number from 0 up\n"},
      {{"--frames", "3"}, 2, "unknown flag --frames (see --help)\n"},
      {{"--scene"}, 2, "--scene needs a value\n"},
      {{"--scene", "--seconds", "1"}, 2, "--scene needs a value (got --seconds)\n"},
      {{"--set", "Player=3"}, 2, "--set Player=3: expected OBJECT_PATH:Component.field=VALUE\n"},
      {{"--set", "Ghost:PlayerMove.speed=1"},
       2,
       "--set Ghost:PlayerMove.speed=1: there is no object \"Ghost\" in the scene\n"},
      {{"--set", "Player:PlayerMove.speed=[1]"}, 2, "--set Player:PlayerMove.speed=[1]: expected a number\n"},
      {{"--scene", (dir_ / "missing.json").string()},
       2,
       (dir_ / "missing.json").string() + ": cannot be read\n"},
      {{"--input", missingButton},
       2,
       missingButton + ": press \"UI/Nothing\": expected an existing object\n"},
      {{"--input", badScript},
       2,
       badScript + ": /events/0/at: expected a time in seconds from 0 up\n" + badScript +
           ": /events/0/joystick: expected [horizontal, vertical], each from -1 to 1\n"},
      {{"--scene", broken},
       1,
       broken +
           ": /objects/0/components/0/type (A): expected a registered component type (there is no component "
           "\"Nope\")\n" +
           broken +
           ": /objects/0/components/1/x (A): expected a field of Joystick (there is no field \"x\")\n" +
           broken + ": 2 problems; not started\n"},
      {{"--seconds", "0"}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    const Result r = Run(c.args);
    EXPECT_EQ(r.code, c.code);
    // An expected text without a line end is only the beginning of the report, as for the scene
    // that is not JSON. rfind from position 0 can match nowhere but at the start.
    if (c.err.empty() || c.err.back() == '\n') EXPECT_EQ(r.err, c.err);
    else EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;  // the start of a longer report
  }
}

}  // namespace
}  // namespace sr
