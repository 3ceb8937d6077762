// The command line the programs share: the shared flags and a program's own
// read by one set of rules, and every bad flag or value refused with one
// line naming the flag, the value and what was expected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/command_line.h"
#include "run/headless_run.h"

namespace sr {
namespace {

// The shared flags plus one of each kind a program adds.
struct Program {
  // Feeds argument lists to a CommandLine and checks both what gets stored and the exact error
  // text that comes back. Program ties the shared scene flags and three flags of its own to its
  // fields, so a test calls Parse and then reads those fields. The refusal cases each build a new
  // Program, so one case's parse cannot affect the next. The last test holds the headless run's
  // parser and usage text to the same shared flags.
  SceneFlags shared;
  int width = 450;
  bool vsync = true;
  std::string out;
  CommandLine cli;

  // Parse writes through cli into shared, width and out, and the switch captures this. A copied or
  // moved Program would therefore have a parser that still changes the old object; build it in
  // place.
  Program() {
    AddSceneFlags(cli, shared, "shop.json", "a temporary folder");
    cli.Value("--width", "W", "window width", ReadWhole(width, 1, 16384, "a size in pixels"))
        .Value("--out", "FILE|-", "where to write", ReadText(out))
        .Switch("--no-vsync", "draw as fast as possible", [this] { vsync = false; });
  }
};

TEST(CommandLine, ReadsTheSharedFlagsAndAProgramsOwn) {
  Program p;
  std::string error;
  // 18446744073709551615 is 2^64 - 1, the largest 64-bit seed; the refusal cases below try the
  // number one above it.
  ASSERT_TRUE(p.cli.Parse({"--scene", "a.json", "--seed", "18446744073709551615", "--data-dir", "d", "--set",
                           "Player:PlayerMove.speed=2", "--width", "300", "--no-vsync", "--out", "-", "--set",
                           "Wall:active=false"},
                          error))
      << error;
  EXPECT_EQ(p.shared.scene, "a.json");
  ASSERT_TRUE(p.shared.seed.has_value());
  EXPECT_EQ(*p.shared.seed, 18446744073709551615ull);
  EXPECT_EQ(p.shared.dataDir, "d");
  // Repeating --set is allowed, unlike --seed or --scene, which are refused when given twice. The
  // size is asserted because the next lines index into the list.
  ASSERT_EQ(p.shared.overrides.size(), 2u) << "--set adds up, in order";
  EXPECT_EQ(p.shared.overrides[0].objectPath, "Player");
  EXPECT_EQ(p.shared.overrides[0].value, 2);
  // An override without a component, such as Wall:active, has a field path of just one name.
  EXPECT_EQ(p.shared.overrides[1].field, std::vector<std::string>{"active"});
  EXPECT_EQ(p.width, 300);
  EXPECT_FALSE(p.vsync);
  EXPECT_EQ(p.out, "-") << "a lone dash is a value";
}

TEST(CommandLine, RefusesEachBadFlagOrValueWithOneLine) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // A following argument that starts with two dashes is not taken as a value, so "--scene --seed"
  // reports a missing one. "-1" is taken, and it is the number reader that refuses it. The double
  // space in "--seed  5" is the value's own leading space, echoed back unchanged. For --width, 0
  // and 16385 lie just outside the bounds 1 and 16384.
  const Case cases[] = {
      {{"--fly"}, "unknown flag --fly (see --help)"},
      {{"-s", "1"}, "unknown flag -s (see --help)"},
      {{"a.json"}, "unknown flag a.json (see --help)"},
      {{"--scene"}, "--scene needs a value"},
      {{"--scene", "--seed", "1"}, "--scene needs a value (got --seed)"},
      {{"--set", "--width"}, "--set needs a value (got --width)"},
      {{"--seed", "x"}, "--seed x: expected a whole number from 0 up"},
      {{"--seed", "-1"}, "--seed -1: expected a whole number from 0 up"},
      {{"--seed", "+5"}, "--seed +5: expected a whole number from 0 up"},
      {{"--seed", " 5"}, "--seed  5: expected a whole number from 0 up"},
      {{"--seed", ""}, "--seed needs a value (got an empty one)"},
      // An empty value was taken as "not given"; a repeated flag kept its last value.
      {{"--scene", ""}, "--scene needs a value (got an empty one)"},
      {{"--data-dir", ""}, "--data-dir needs a value (got an empty one)"},
      {{"--out", ""}, "--out needs a value (got an empty one)"},
      {{"--set", ""}, "--set needs a value (got an empty one)"},
      {{"--scene", "a.json", "--scene", "b.json"}, "--scene is given twice"},
      {{"--seed", "1", "--width", "3", "--seed", "1"}, "--seed is given twice"},
      {{"--no-vsync", "--no-vsync"}, "--no-vsync is given twice"},
      {{"--seed", "0x10"}, "--seed 0x10: expected a whole number from 0 up"},
      {{"--width", " 300"}, "--width  300: expected a size in pixels"},
      {{"--seed", "18446744073709551616"}, "--seed 18446744073709551616: expected a whole number from 0 up"},
      {{"--width", "0"}, "--width 0: expected a size in pixels"},
      {{"--width", "16385"}, "--width 16385: expected a size in pixels"},
      {{"--width", "3e2"}, "--width 3e2: expected a size in pixels"},
      {{"--set", "Player=3"}, "--set Player=3: expected OBJECT_PATH:Component.field=VALUE"},
      {{"--set", "P:speed=3"},
       "--set P:speed=3: expected Component.field or one of active, position, rotation, scale"},
      {{"--no-vsync", "--seed", "1", "--fly"}, "unknown flag --fly (see --help)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    Program p;
    std::string error;
    EXPECT_FALSE(p.cli.Parse(c.args, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(CommandLine, ChecksChainedOnAFlagRunBeforeItsReader) {
  SceneFlags shared;
  CommandLine cli;
  AddSceneFlags(cli, shared, "shop.json", "a temporary folder");
  // Check names no flag: it acts on the one added last, here --set, so it must directly follow
  // AddSceneFlags. An empty string means accepted. For ":x=1" find gives 0 and the text becomes
  // the error; for "A:active=true" it gives 1 and the value goes on to the reader.
  cli.Check(
      [](const std::string& value) { return value.find(':') == 0 ? "expected an object path first" : ""; });
  std::string error;
  EXPECT_FALSE(cli.Parse({"--set", ":x=1"}, error));
  EXPECT_EQ(error, "--set :x=1: expected an object path first");
  EXPECT_TRUE(shared.overrides.empty()) << "a refused value is not kept";
  EXPECT_TRUE(cli.Parse({"--set", "A:active=true"}, error)) << error;
  EXPECT_EQ(shared.overrides.size(), 1u);
}

TEST(CommandLine, TheHeadlessRunAndItsUsageShareTheFlags) {
  const std::string usage = HeadlessUsage();
  // The search adds two spaces before and one after, so the flag must start an indented entry with
  // its help text following on the same line.
  for (const char* flag : {"--scene FILE", "--seed S", "--data-dir DIR", "--set OBJ:Comp.field=VALUE",
                           "--seconds N", "--input FILE", "--dump-state FILE|-", "--log FILE"})
    EXPECT_NE(usage.find(std::string("  ") + flag + " "), std::string::npos) << flag << "\n" << usage;
  RunOptions options;
  std::string error;
  ASSERT_TRUE(ParseRunOptions({"--seed", "7", "--seconds", "0.5", "--dump-state", "-"}, options, error))
      << error;
  EXPECT_EQ(options.seed, 7u);
  EXPECT_EQ(options.seconds, 0.5);
  EXPECT_FALSE(ParseRunOptions({"--width", "3"}, options, error)) << "a window flag is not a headless one";
  EXPECT_EQ(error, "unknown flag --width (see --help)");
}

}  // namespace
}  // namespace sr
