/*
 * Matches argument strings against registered flags and hands each value to that flag's callbacks;
 * the same registrations also produce the help text and Markdown rows. The registering methods
 * append to one list and return the object so that calls chain, and Check applies to whichever
 * flag was added last, so call order matters. Parsing stores nothing in the object: results go
 * straight into the variables that the readers hold by reference. Values read before a failure
 * therefore stay written.
 */
#include "run/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace sr {

CommandLine& CommandLine::Value(std::string flag, std::string valueName, std::string help, Reader read) {
  flags_.push_back({.name = std::move(flag),
                    .valueName = std::move(valueName),
                    .help = std::move(help),
                    .read = std::move(read)});
  return *this;
}

CommandLine& CommandLine::Repeatable(std::string flag, std::string valueName, std::string help, Reader read) {
  Value(std::move(flag), std::move(valueName), std::move(help), std::move(read));
  flags_.back().repeatable = true;
  return *this;
}

// Parse recognises a switch by its non-empty `set`, so `read` and `valueName` stay empty here, and
// checks chained on a switch are never run.
CommandLine& CommandLine::Switch(std::string flag, std::string help, std::function<void()> set) {
  flags_.push_back({.name = std::move(flag), .help = std::move(help), .set = std::move(set)});
  return *this;
}

CommandLine& CommandLine::Check(Reader check) {
  if (!flags_.empty()) flags_.back().checks.push_back(std::move(check));
  return *this;
}

// The pointer leads into flags_, so registering another flag may invalidate it. If two flags share
// a name, the first one registered wins.
const CommandLine::Flag* CommandLine::Find(const std::string& name) const {
  for (const Flag& f : flags_)
    if (f.name == name) return &f;
  return nullptr;
}

bool CommandLine::Parse(const std::vector<std::string>& args, std::string& error) const {
  // Comparing addresses is enough to spot a repeat, because flags_ does not change during the
  // parse.
  std::vector<const Flag*> seen;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    const Flag* flag = Find(name);
    if (!flag) {
      error = "unknown flag " + name + " (see --help)";
      return false;
    }
    // Which of two values was meant cannot be known.
    if (!flag->repeatable && std::find(seen.begin(), seen.end(), flag) != seen.end()) {
      error = name + " is given twice";
      return false;
    }
    seen.push_back(flag);
    if (flag->set) {
      flag->set();
      continue;
    }
    if (i + 1 >= args.size()) {
      error = name + " needs a value";
      return false;
    }
    // Moves past the value too, so the loop's own increment lands on the next flag.
    const std::string& value = args[++i];
    // An empty value is a variable that was not set, never "the default".
    if (value.empty()) {
      error = name + " needs a value (got an empty one)";
      return false;
    }
    // A value that is itself a flag is almost always a forgotten value.
    if (value.rfind("--", 0) == 0) {
      error = name + " needs a value (got " + value + ")";
      return false;
    }
    // Checks run in the order they were chained and before the reader, so a refused value never
    // reaches the program's variable.
    for (const Reader& check : flag->checks)
      if (std::string problem = check(value); !problem.empty()) {
        error = name + " " + value + ": " + problem;
        return false;
      }
    if (std::string problem = flag->read(value); !problem.empty()) {
      error = name + " " + value + ": " + problem;
      return false;
    }
  }
  return true;
}

std::string CommandLine::Usage() const {
  std::string text;
  for (const Flag& f : flags_) {
    std::string left = "  " + f.name + (f.valueName.empty() ? "" : " " + f.valueName);
    // Help starts at column 24: "  --seed S" is 10 characters and gets 14 spaces. A left part of
    // 24 or more gets two spaces instead, so the texts never touch.
    if (left.size() < 24) left.resize(24, ' ');
    else left += "  ";
    text += left + f.help + (f.repeatable ? " (repeatable)" : "") + "\n";
  }
  return text;
}

std::string CommandLine::MarkdownRows() const {
  // A bar inside a cell would end it.
  const auto Cell = [](const std::string& text) {
    std::string out;
    for (const char c : text) out += c == '|' ? std::string("\\|") : std::string(1, c);
    return out;
  };
  std::string text;
  for (const Flag& f : flags_)
    text += "| `" + Cell(f.name + (f.valueName.empty() ? "" : " " + f.valueName)) + "` | " +
            Cell(f.help + (f.repeatable ? " (repeatable)" : "")) + " |\n";
  return text;
}

// The readers keep references to `flags`, so it must outlive every Parse call on `cli`.
void AddSceneFlags(CommandLine& cli, SceneFlags& flags, const std::string& sceneDefault,
                   const std::string& dataDirDefault) {
  cli.Value("--scene", "FILE", "scene file (default: " + sceneDefault + ")", ReadText(flags.scene))
      .Value("--seed", "S", "random seed (default: the scene's)",
             [&flags](const std::string& value) -> std::string {
               const std::optional<uint64_t> n = ParseWhole(value);
               if (!n) return "expected a whole number from 0 up";
               flags.seed = *n;
               return "";
             })
      .Value("--data-dir", "DIR", "saves and stored settings (default: " + dataDirDefault + ")",
             ReadText(flags.dataDir))
      .Repeatable("--set", "OBJ:Comp.field=VALUE", "override a scene value (VALUE is JSON or a bare string)",
                  [&flags](const std::string& value) -> std::string {
                    std::string error;
                    std::optional<SceneOverride> o = ParseOverride(value, error);
                    if (!o) {
                      // The override parser's message names the flag and value itself.
                      const std::string prefix = "--set " + value + ": ";
                      // Parse puts the flag and value in front of each problem, so leaving the
                      // prefix on would print them twice.
                      return error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error;
                    }
                    flags.overrides.push_back(std::move(*o));
                    return "";
                  });
}

CommandLine::Reader ReadText(std::string& out) {
  return [&out](const std::string& value) {
    out = value;
    return std::string();
  };
}

CommandLine::Reader ReadSeconds(double& out) {
  return [&out](const std::string& value) -> std::string {
    // Digits with an optional fraction only: no sign, spaces, exponent or hex.
    const size_t point = value.find('.');
    // Without a point, substr(0, npos) takes the whole text. "2.5" splits into "2" and "5"; "5."
    // passes with an empty fraction, ".5" fails on the empty whole part, and "1.2.3" fails on the
    // point left in "2.3".
    const std::string whole = value.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : value.substr(point + 1);
    const bool digits = !whole.empty() && whole.find_first_not_of("0123456789") == std::string::npos &&
                        fraction.find_first_not_of("0123456789") == std::string::npos;
    // A very long run of digits overflows to infinity, which the isfinite test below refuses.
    const double v = digits ? std::strtod(value.c_str(), nullptr) : -1;
    if (!digits || !std::isfinite(v) || v < 0 || v > kMaxSeconds)
      return "expected a number of seconds from 0 to " + std::to_string(static_cast<long>(kMaxSeconds));
    out = v;
    return "";
  };
}

std::optional<uint64_t> ParseWhole(const std::string& text) {
  if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  // strtoull sets errno on overflow but does not clear it on success, so an older error would
  // otherwise refuse a good number. The length test lets 20 digits through, as UINT64_MAX has that
  // many; 99999999999999999999 is caught only here.
  errno = 0;
  const unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
  if (errno) return std::nullopt;
  return v;
}

}  // namespace sr
