// Headless runs end to end, in-process: an input script moving the player
// into a wall, button presses through the path of a tap, the state dump,
// and the exit codes of bad flags, bad values and broken scenes.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/data_folder_lock.h"
#include "run/headless_run.h"
#include "scene/state_dump.h"
#include "support/repo.h"

namespace sr {
namespace {

namespace fs = std::filesystem;

// Runs RunHeadless inside the test process and checks its exit code, its two output streams and
// the state dump. The fixture gives the tests a scratch folder, and its Run method parses the
// flags first and starts the run only if they are accepted, as a program would. Flags and values
// that are refused give code 2; a scene with bad contents, or an output that fails while being
// written, gives code 1. The last test forks child processes, because a limit on file size applies
// to a whole process.
const fs::path kAssets = testing::RepoRoot() / "assets";
// Also handed to RunHeadless as its default scene, so cases without --scene play this one.
const std::string kWalkScene = (kAssets / "scenes" / "walk_to_wall.json").string();

class HeadlessRun : public ::testing::Test {
 protected:
  // The test's name is part of the folder name, so tests of this fixture running side by side in
  // separate processes do not delete each other's files in TearDown.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("stockroom_headless_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Creates or overwrites a file and returns its full path. The stream is a temporary that closes
  // at the end of its statement, so the text is on disk before the path is used. A name may
  // include a subfolder, as in "data/x", but that folder must exist already.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path) << text;
    return path;
  }
  struct Result {
    int code;
    std::string out, err;
    // Stays null unless the run succeeded with "--dump-state -".
    Json dump;
  };
  // ParseRunOptions gives its error without a line end, so one is added here. Refusals by the
  // parser and by RunHeadless can then be compared with the same kind of expected text.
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
    // Standard output holds JSON just when the dump was sent there and the run succeeded; in other
    // cases it may hold the summary line, which would not parse.
    if (options.dumpState == "-" && r.code == 0) r.dump = ParseJson(r.out);
    return r;
  }
  // Returns a pointer into the dump, or null if no object has that path. The loop has to bind by
  // reference, since the address of a copy would dangle. The result is usable as long as the dump
  // lives.
  static const Json* ObjectAt(const Json& dump, const std::string& path) {
    for (const Json& o : dump["objects"])
      if (o["path"] == path) return &o;
    return nullptr;
  }
  // Gives the first component of that type, so a second one of the same type on the object would
  // not be seen.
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
  // The wall leg ends at x = 2.9 - 0.3 = 2.6, and 2.61 leaves a hundredth for contact tolerance.
  // Both half-second walks, along the wall and up to the stop button, are expected to cover 1.6 to
  // 1.9 units. The stop case also shows that a press takes effect during the run: without it the
  // player would walk on to the wall.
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
    const Result r = Run({"--scene", kWalkScene, "--seconds", "4", "--input", c.input, "--dump-state", "-"});
    ASSERT_EQ(r.code, 0) << r.err;
    const Json* player = ObjectAt(r.dump, "Player");
    ASSERT_NE(player, nullptr);
    // Index 0 is x and 2 is z; the height is not checked.
    const float x = (*player)["position"][0].get<float>(), z = (*player)["position"][2].get<float>();
    EXPECT_GE(x, c.minX);
    EXPECT_LE(x, c.maxX);
    EXPECT_GE(z, c.minZ);
    EXPECT_LE(z, c.maxZ);
    // 4 s at 60 frames a second is 240 frames. The summary is on standard error here because the
    // dump has taken standard output.
    EXPECT_NE(r.err.find("simulated 4.00 s in 240 frames; 6 objects"), std::string::npos) << r.err;
  }
}

TEST_F(HeadlessRun, TheDumpListsObjectsFieldsAndPublicStateByTheirNames) {
  // No later event releases the stick, so the input set at 0.2 s still holds when the state is
  // dumped at 0.5 s.
  const std::string input = Write("in.json", R"({"events": [{"at": 0.2, "joystick": [0.5, 0]}]})");
  const Result r = Run({"--scene", kWalkScene, "--seconds", "0.5", "--seed", "9", "--input", input, "--set",
                        "Player:PlayerMove.speed=2", "--set", "Wall:active=false", "--dump-state", "-"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NEAR(r.dump["time"].get<double>(), 0.5, 1e-6);
  EXPECT_EQ(r.dump["frames"], 30);
  std::vector<std::string> paths;
  for (const Json& o : r.dump["objects"]) paths.push_back(o["path"].get<std::string>());
  // Order counts in this comparison: UI has to come before its children.
  EXPECT_EQ(paths,
            (std::vector<std::string>{"Floor", "Wall", "Player", "UI", "UI/Joystick", "UI/StopButton"}));

  // Switching an object off does not drop it from the dump, and its position is still reported.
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
  // Compared exactly with the double 0.3, so a float widened to double, about 0.3000000119, would
  // fail.
  EXPECT_EQ(collider["fields"]["radius"], 0.3);    // its own field ...
  EXPECT_EQ(collider["fields"]["friction"], 0.0);  // ... and one of the Collider it extends
  const Json& stick = *ComponentOf(*ObjectAt(r.dump, "UI/Joystick"), "Joystick");
  EXPECT_EQ(stick["state"]["Horizontal"], 0.5);
  // A button's targets are listed as text, object path and then method name.
  EXPECT_EQ((*ComponentOf(*ObjectAt(r.dump, "UI/StopButton"), "Button"))["fields"]["onClick"],
            ParseJson(R"(["Player.DisableJoystick"])"));
  EXPECT_NE(ComponentOf(player, "Visual"), nullptr);

  // A file gets the same dump; the summary then goes to standard output.
  const std::string file = (dir_ / "state.json").string();
  // Repeats the run with the same seed, input and overrides, changing just where the dump goes.
  // The equality below therefore also needs the run to be repeatable.
  const Result toFile = Run({"--scene", kWalkScene, "--seconds", "0.5", "--seed", "9", "--input", input,
                             "--set", "Player:PlayerMove.speed=2", "--set", "Wall:active=false",
                             "--dump-state", file});
  ASSERT_EQ(toFile.code, 0) << toFile.err;
  std::ifstream in(file);
  EXPECT_EQ(ParseJson(std::string(std::istreambuf_iterator<char>(in), {})), r.dump);
  EXPECT_EQ(toFile.out, "simulated 0.50 s in 30 frames; 6 objects\n");
}

TEST_F(HeadlessRun, BadFlagsAndValuesExitTwoAndBrokenScenesExitOne) {
  // Holds two separate mistakes, an unknown component type and an unknown field, to show that
  // loading goes on after the first and reports both before giving up.
  const std::string broken = Write(
      "broken.json",
      R"({"objects": [{"name": "A", "components": [{"type": "Nope"}, {"type": "Joystick", "x": 1}]}]})");
  const std::string missingButton = Write("press.json", R"({"events": [{"at": 1, "press": "UI/Nothing"}]})");
  // Both the time and the joystick value are out of range, so two lines are expected. A bad input
  // script exits with 2, while a bad scene exits with 1.
  const std::string badScript = Write("bad.json", R"({"events": [{"at": -1, "joystick": [2, 0]}]})");
  const std::string notJson = Write("not.json", "objects: none");
  // Opening a FIFO that nobody has at the other end blocks, so if the check came after the open,
  // this test would hang instead of failing.
  const std::string fifo = (dir_ / "fifo.json").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The report path itself is free, but the chart goes beside it with the ending .svg. The folder
  // made there has to be noticed before the run, and the message names r.svg although the flag was
  // --report.
  const std::string chartTaken = (dir_ / "r.json").string();  // its chart, r.svg, is a folder
  fs::create_directories(dir_ / "r.svg");
  const std::string kNotRegular = "is not a regular file (a FIFO or a device would block or never end)\n";
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;  // the whole of standard error
  };
  // Seconds must be plain decimal digits: "1e1" is refused although it would mean 10, and 86400.5
  // is just over the limit of one day. Putting "/sub" under a plain file tests a data folder that
  // cannot be made, as opposed to a path that exists but is no folder. The last case is valid:
  // zero seconds exits with 0 and leaves standard error empty, since the summary goes to standard
  // output when the dump does not.
  const Case cases[] = {
      {{"--seconds", "-1"}, 2, "--seconds -1: expected a number of seconds from 0 to 86400\n"},
      {{"--seconds", "5s"}, 2, "--seconds 5s: expected a number of seconds from 0 to 86400\n"},
      // 1e19 simulated no frame at all, 1e17 would have run for years.
      {{"--seconds", "1e19"}, 2, "--seconds 1e19: expected a number of seconds from 0 to 86400\n"},
      {{"--seconds", "86400.5"}, 2, "--seconds 86400.5: expected a number of seconds from 0 to 86400\n"},
      {{"--seconds", "0x10"}, 2, "--seconds 0x10: expected a number of seconds from 0 to 86400\n"},
      {{"--seconds", " 5"}, 2, "--seconds  5: expected a number of seconds from 0 to 86400\n"},
      {{"--seconds", "1e1"}, 2, "--seconds 1e1: expected a number of seconds from 0 to 86400\n"},
      {{"--seconds", "1", "--seconds", "2"}, 2, "--seconds is given twice\n"},
      {{"--log", ""}, 2, "--log needs a value (got an empty one)\n"},
      // Outputs are checked before the run: a FIFO blocked for ever (the
      // dump and the report only after the whole run).
      {{"--dump-state", fifo}, 2, "--dump-state " + fifo + ": " + kNotRegular},
      {{"--log", fifo}, 2, "--log " + fifo + ": " + kNotRegular},
      {{"--autoplay", "--report", fifo}, 2, "--report " + fifo + ": " + kNotRegular},
      {{"--log", "/dev/full"}, 2, "--log /dev/full: " + kNotRegular},
      {{"--dump-state", dir_.string()}, 2, "--dump-state " + dir_.string() + ": is a folder\n"},
      {{"--dump-state", (dir_ / "no" / "d.json").string()},
       2,
       "--dump-state " + (dir_ / "no" / "d.json").string() + ": is in no folder (" + (dir_ / "no").string() +
           ")\n"},
      {{"--autoplay", "--report", chartTaken},
       2,
       "--report " + (dir_ / "r.svg").string() + ": is a folder\n"},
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
    // An expected text that is empty or ends in a line end must match in full; one without a line
    // end need only be the beginning. Of the cases above, just "not valid JSON" is of the second
    // kind, because the parser's details follow it. Emptiness is tested first, as back() on an
    // empty string is undefined.
    if (c.err.empty() || c.err.back() == '\n') EXPECT_EQ(r.err, c.err);
    else EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;  // the start of a longer report
  }
}

TEST_F(HeadlessRun, ASecondProgramOnTheDataFolderIsRefusedAndOnlyStaleTemporariesAreRemoved) {
  // Two programs on one folder overwrote each other's progress, both exiting 0.
  const std::string data = (dir_ / "data").string();
  // Write does not create folders, so this must come before the files are written.
  fs::create_directories(data);
  // A writer that died between write and rename, one that runs (this
  // process, and pid 1), and a file that only looks like one.
  const std::string own = "game.QOR." + std::to_string(::getpid()) + ".7.new";
  // The number after the file's name is the writer's pid. 999999999 and 999999998 are above the
  // highest pid Linux hands out (4194304), so no running process can own those files. In
  // "notes.1x.2.new" the pid part is not a number, so the file has to be left alone.
  for (const std::string name : {"game.QOR.999999999.3.new", "settings.json.999999998.1.new", own.c_str(),
                                 "game.QOR.1.2.new", "notes.1x.2.new"})
    Write("data/" + name, "x");
  {
    // The inner block sets how long the lock lives: it is held for the refused run and released
    // when the pointer goes out of scope.
    std::string problem;
    const std::unique_ptr<DataFolderLock> other = DataFolderLock::Take(data, problem);
    ASSERT_TRUE(other && other->Held()) << problem;
    // Checked before any run on the folder, so it is Take itself that cleared the stale files.
    EXPECT_FALSE(fs::exists(dir_ / "data" / "game.QOR.999999999.3.new"));
    EXPECT_FALSE(fs::exists(dir_ / "data" / "settings.json.999999998.1.new"));
    for (const std::string name : {own.c_str(), "game.QOR.1.2.new", "notes.1x.2.new"})
      EXPECT_TRUE(fs::exists(dir_ / "data" / name)) << name << " is not stale";
    // The holder is this very process, so the refusal has to work between two takers with the same
    // pid, and the message names our own pid.
    const Result r = Run({"--data-dir", data, "--seconds", "0.1"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "the data folder " + data + " is in use by another Stockroom (pid " +
                         std::to_string(::getpid()) + ")\n");
  }
  // The same arguments as the refused run; the released lock is what differs.
  const Result r = Run({"--data-dir", data, "--seconds", "0.1"});
  EXPECT_EQ(r.code, 0) << "the lock goes with its holder: " << r.err;
}

// A stream whose every write fails, as standard output on a full device.
struct FullDevice : std::streambuf {
  // The buffer has no put area, so single characters come here, and eof tells the stream that the
  // write failed.
  int overflow(int) override { return traits_type::eof(); }
  // Reporting 0 characters taken makes a longer write fail too, which sets the stream's badbit.
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST_F(HeadlessRun, AFailedOrShortWriteIsOneLineAndExitOne) {
  // On a full device --log and --report exited 0 without a word. Standard
  // output that cannot be written:
  {
    RunOptions options;
    std::string error;
    ASSERT_TRUE(ParseRunOptions({"--seconds", "0.1", "--dump-state", "-"}, options, error));
    // Declared before the stream that uses it, so it is destroyed after it.
    FullDevice full;
    std::ostream out(&full);
    std::ostringstream err;
    EXPECT_EQ(RunHeadless(options, kWalkScene, out, err), 1);
    // The failure shows up after the simulation, so the summary (0.1 s at 60 frames a second is 6
    // frames) comes first. The code is 1, not the 2 of an output refused before the run.
    EXPECT_EQ(err.str(), "simulated 0.10 s in 6 frames; 6 objects\nstandard output: cannot be written\n");
  }
  // Files on a disk that fills up: a child process whose files may not
  // grow past a limit (the dump is longer than 1 KB, the report than 512 bytes; the
  // shop's log says "info: publisher SDK initialised" at its start).
  struct Case {
    std::vector<std::string> args;
    rlim_t limit;
    std::string err;  // how standard error begins
  };
  const std::string dump = (dir_ / "d.json").string(), log = (dir_ / "l.txt").string(),
                    report = (dir_ / "r.json").string();
  // The limit must be smaller than the file, or nothing fails. The shop's first log line has 31
  // characters, well over 16, and that case needs the shop scene because it relies on that line.
  // The dump and report messages also count the bytes that fitted; the expected text stops at "of
  // " so that the full size may change.
  const Case cases[] = {
      {{"--seconds", "0.1", "--dump-state", dump},
       1024,
       "--dump-state " + dump + ": cannot be written (File too large; 1024 of "},
      {{"--seconds", "2", "--autoplay", "--report", report},
       512,
       "--report " + report + ": cannot be written (File too large; 512 of "},
      {{"--seconds", "0.1", "--scene", testing::Asset("scenes/shop.json"), "--log", log},
       16,
       "--log " + log + ": cannot be written (File too large)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    // Made before the fork so that both processes hold its ends.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    // The limit is set in a child because it would otherwise stay on the test process and break
    // later file writes; a lowered hard limit cannot be raised again without privileges.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeEnds[0]);
      ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
      const rlimit limit{c.limit, c.limit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      RunOptions options;
      std::string error;
      // 100 sets a parse failure apart from the expected 1. The child leaves by _exit so that it
      // neither goes on with the remaining tests nor flushes output buffers copied from the
      // parent.
      if (!ParseRunOptions(c.args, options, error)) ::_exit(100);
      std::ostringstream out, err;
      const int code = RunHeadless(options, kWalkScene, out, err);
      const std::string text = err.str();
      // The file size limit does not apply to a pipe, so the error text gets through.
      [[maybe_unused]] const ssize_t n = ::write(pipeEnds[1], text.data(), text.size());
      ::_exit(code);
    }
    ::close(pipeEnds[1]);
    std::string err;
    char block[4096];
    // Reads until end of file, which comes once no process holds the write end; that is why the
    // parent closed its own copy first. Reading before waitpid also keeps a child with much to say
    // from blocking on a full pipe while the parent waits for it.
    for (ssize_t n; (n = ::read(pipeEnds[0], block, sizeof block)) > 0;)
      err.append(block, static_cast<size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status means something only after a normal exit. A child killed by a signal, as
    // SIGXFSZ would do if it were not ignored, stops the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << err;
    EXPECT_EQ(err.rfind(c.err, 0), 0u) << err;
  }
}

}  // namespace
}  // namespace sr
