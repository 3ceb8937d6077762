#pragma once
// CommandLine: the flags of the three programs — `stockroom` (the window),
// `stockroom --headless`, and the browser page, whose address parameters
// are read as the same flags — under one set of rules:
//
// - `--flag VALUE` takes the next argument as its value; a value that
//   itself starts with "--" is a forgotten value and refused ("-" alone is
//   a value: standard output).
// - A flag given twice is refused, except the repeatable ones (--set),
//   which add up in order; an empty value is refused ("--log ''" is a
//   variable that was never set, not the default).
// - Numbers are digits only: no sign, leading spaces, hex (0x10) or
//   exponent; seconds may have a fraction (2.5).
// - Each flag reads and checks its own value; the first problem stops the
//   parse with one line: "unknown flag --x (see --help)", "--seed needs a
//   value", "--seed x: expected a whole number from 0 up". The programs
//   print it after "stockroom: " and exit with code 2.
// - The shared flags (--scene, --seed, --data-dir, --set) mean the same in
//   every program (AddSceneFlags); a program adds its own next to them.
//
// A flag's reader turns the text into the program's options, and further
// checks can be chained on it; each answers "" when the value is good, or
// the problem ("expected a count from 1 up").
//
//   SceneFlags shared;
//   long frames = 0;
//   CommandLine cli;
//   AddSceneFlags(cli, shared, "the user's data folder");
//   cli.Value("--frames", "N", "run N frames, then exit", ReadWhole(frames, 1L, 1000000L, "a count from 1
//   up"))
//       .Check([](const std::string& v) { return v == "13" ? "a luckier number" : ""; });
//   std::string error;
//   if (!cli.Parse(args, error)) fail(error);
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "scene/scene_override.h"

namespace sr {

// The flags every program shares. Empty strings mean the program's default.
struct SceneFlags {
  std::string scene;                     // --scene FILE
  std::optional<uint64_t> seed;          // --seed S: the random seed; none: the scene's
  std::string dataDir;                   // --data-dir DIR: saves and stored settings
  std::vector<SceneOverride> overrides;  // --set OBJ:Component.field=VALUE, repeatable
};

class CommandLine {
 public:
  // Reads or checks a value: "" when it is good, else what was wrong with it.
  using Reader = std::function<std::string(const std::string& value)>;

  // A flag with a value, e.g. Value("--seed", "S", "random seed", ReadWhole(seed, ...)).
  CommandLine& Value(std::string flag, std::string valueName, std::string help, Reader read);
  // The same, repeatable: every occurrence is read, in order.
  CommandLine& Repeatable(std::string flag, std::string valueName, std::string help, Reader read);
  // A flag without a value.
  CommandLine& Switch(std::string flag, std::string help, std::function<void()> set);
  // One more check of the last flag's value, run before its reader.
  CommandLine& Check(Reader check);

  // Reads every argument; false with a one-line `error` at the first problem.
  bool Parse(const std::vector<std::string>& args, std::string& error) const;

  // One line a flag: "  --seed S              random seed".
  std::string Usage() const;
  // The same as rows of a Markdown table: "| `--seed S` | random seed |\n".
  std::string MarkdownRows() const;

 private:
  struct Flag {
    std::string name, valueName, help;
    bool repeatable = false;
    std::vector<Reader> checks;
    Reader read;
    std::function<void()> set;  // a switch
  };
  const Flag* Find(const std::string& name) const;

  std::vector<Flag> flags_;
};

// --scene, --seed, --data-dir and --set into `flags`; the help names the
// program's own defaults.
void AddSceneFlags(CommandLine& cli, SceneFlags& flags, const std::string& sceneDefault,
                   const std::string& dataDirDefault);

// Readers for the usual kinds of value.
CommandLine::Reader ReadText(std::string& out);  // any text
// The longest headless run: a simulated day (5 184 000 frames).
inline constexpr double kMaxSeconds = 86400;
CommandLine::Reader ReadSeconds(double& out);  // digits, a fraction allowed, 0 to kMaxSeconds
// A whole number written in digits only (no sign, no spaces), from `low`
// to `high`; else "expected " + `expected`.
template <class T>
CommandLine::Reader ReadWhole(T& out, T low, T high, std::string expected);

// Digits only, and no larger than UINT64_MAX.
std::optional<uint64_t> ParseWhole(const std::string& text);

template <class T>
CommandLine::Reader ReadWhole(T& out, T low, T high, std::string expected) {
  static_assert(std::is_integral_v<T>);
  return [&out, low, high, expected = std::move(expected)](const std::string& value) -> std::string {
    const std::optional<uint64_t> n = ParseWhole(value);
    if (!n || *n < static_cast<uint64_t>(low) || *n > static_cast<uint64_t>(high))
      return "expected " + expected;
    out = static_cast<T>(*n);
    return "";
  };
}

}  // namespace sr
