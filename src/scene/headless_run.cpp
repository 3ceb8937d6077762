/*
 * Parses the flags of a headless run and carries it out. RunHeadless works in stages that each
 * build on the last: read the scene, apply overrides to its description, read the input script,
 * create the world, build the scene in it, check the script against it, step the frames and write
 * the state. A stage that fails prints its problems to err and returns at once with its exit code,
 * so no frame runs on a scene or script with reported problems. The loader and the world are
 * local, so nothing carries over in them from one call to the next.
 */
#include "scene/headless_run.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "platform/world.h"
#include "scene/input_script.h"
#include "scene/scene_loader.h"
#include "scene/state_dump.h"

namespace sr {

const char* HeadlessUsage() {
  return "  --scene FILE          scene to run (default: assets/scenes/shop.json)\n"
         "  --seconds N           simulated seconds, at 1/60 s a frame (default 5)\n"
         "  --seed S              random seed (default: the scene's)\n"
         "  --data-dir DIR        saves and stored settings (default: a fresh temporary folder)\n"
         "  --set OBJ:Comp.field=VALUE   override a scene value (repeatable; VALUE is JSON or a bare string)\n"
         "  --input FILE          input script to play (docs/scene-format.md)\n"
         "  --dump-state FILE|-   write the final state as JSON (- for standard output)\n"
         "  --log FILE            write the log to FILE\n";
}

namespace {

// strtod stops at the first character it cannot use, so a nonzero *end means trailing text: "5s"
// is refused. It also accepts "inf" and "nan", which the finite test turns away. On failure `out`
// is left alone.
bool ParseSeconds(const std::string& text, double& out) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end || !std::isfinite(v) || v < 0) return false;
  out = v;
  return true;
}

// strtoull itself would skip spaces and accept "-1" by wrapping it round, hence the digits-only
// test. The largest 64-bit value, 18446744073709551615, has 20 digits; a larger number of 20
// digits is caught through errno.
bool ParseSeed(const std::string& text, uint64_t& out) {
  if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  // strtoull does not reset errno on success, so an older error would look like an overflow.
  errno = 0;
  const unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
  if (errno) return false;
  out = v;
  return true;
}

// An unreadable file gives nullopt, while an empty one gives an empty string, which the caller
// then reports as invalid JSON.
std::optional<std::string> ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

size_t CountObjects(const std::vector<Object*>& objects) {
  size_t n = objects.size();
  for (const Object* o : objects) n += CountObjects(o->Children());
  return n;
}

}  // namespace

// Stops at the first bad flag, so `out` may be partly filled when this returns false. A repeated
// flag replaces the earlier value, except --set, which adds to the list.
bool ParseRunOptions(const std::vector<std::string>& args, RunOptions& out, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // Taking a value moves i on to it, so after the branches args[i] is the value while `flag`
    // still refers to the flag.
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) {
        error = flag + " needs a value";
        return false;
      }
      v = args[++i];
      return true;
    };
    std::string v;
    if (flag == "--scene") {
      if (!value(out.scene)) return false;
    } else if (flag == "--seconds") {
      if (!value(v)) return false;
      if (!ParseSeconds(v, out.seconds)) {
        error = "--seconds " + v + ": expected a number of seconds from 0 up";
        return false;
      }
    } else if (flag == "--seed") {
      if (!value(v)) return false;
      uint64_t seed = 0;
      if (!ParseSeed(v, seed)) {
        error = "--seed " + v + ": expected a whole number from 0 up";
        return false;
      }
      out.seed = seed;
    } else if (flag == "--data-dir") {
      if (!value(out.dataDir)) return false;
    } else if (flag == "--set") {
      if (!value(v)) return false;
      std::optional<SceneOverride> o = ParseOverride(v, error);
      if (!o) return false;
      out.overrides.push_back(std::move(*o));
    } else if (flag == "--input") {
      if (!value(out.input)) return false;
    } else if (flag == "--dump-state") {
      if (!value(out.dumpState)) return false;
    } else if (flag == "--log") {
      if (!value(out.log)) return false;
    } else {
      error = "unknown flag " + flag + " (see --help)";
      return false;
    }
    // Values that are themselves flags are almost always a forgotten value.
    if (flag != "--set" && !args[i].empty() && args[i] != "-" && args[i].rfind("--", 0) == 0 &&
        args[i] != flag) {
      error = flag + " needs a value (got " + args[i] + ")";
      return false;
    }
  }
  return true;
}

int RunHeadless(const RunOptions& options, const std::string& defaultScene, std::ostream& out,
                std::ostream& err) {
  const std::string scenePath = options.scene.empty() ? defaultScene : options.scene;
  SceneLoader loader;
  if (!loader.ReadFile(scenePath)) {
    for (const std::string& p : loader.Problems()) err << p << "\n";
    // A scene named by the flag counts as a bad value when it cannot be read, the default one as a
    // broken scene.
    return options.scene.empty() ? 1 : 2;
  }
  // Overrides change the loaded description, so they must come before Build turns it into objects.
  for (const SceneOverride& o : options.overrides) {
    std::string error;
    if (!loader.Apply(o, error)) {
      err << error << "\n";
      return 2;
    }
  }

  InputScript script;
  if (!options.input.empty()) {
    const std::optional<std::string> text = ReadText(options.input);
    if (!text) {
      err << "--input " << options.input << ": cannot be read\n";
      return 2;
    }
    // With exceptions off, bad text gives a discarded value, which is reported through the same
    // list as the script's other problems.
    const Json j = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
    std::vector<std::string> problems;
    if (j.is_discarded()) problems.push_back(options.input + ": not valid JSON");
    else ParseInputScript(j, options.input, script, problems);
    if (!problems.empty()) {
      for (const std::string& p : problems) err << p << "\n";
      return 2;
    }
  }

  WorldSettings settings = loader.Settings();
  // The seed is optional rather than 0 for "none", so --seed 0 also replaces the scene's seed.
  if (options.seed) settings.seed = *options.seed;
  settings.dataDir = options.dataDir;
  settings.locale = options.locale;
  World world(settings);
  // Opened before Build, so that messages logged while building can reach the file.
  if (!options.log.empty() && !world.GetLog().OpenFile(options.log)) {
    err << "--log " << options.log << ": cannot be written\n";
    return 2;
  }
  if (!loader.Build(world)) {
    for (const std::string& p : loader.Problems()) err << p << "\n";
    // If the overrides alone are at fault, the exit code is that of a bad flag, not of a broken
    // scene.
    if (loader.OnlyOverrideProblems()) return 2;
    err << scenePath << ": " << loader.Problems().size() << " problem"
        << (loader.Problems().size() == 1 ? "" : "s") << "; not started\n";
    return 1;
  }
  {
    std::vector<std::string> problems;
    // Presses name objects, so this check needs the built world. Without --input the script is
    // empty.
    CheckInputScript(script, world, options.input, problems);
    if (!problems.empty()) {
      for (const std::string& p : problems) err << p << "\n";
      return 2;
    }
  }

  InputPlayer player(world, std::move(script));
  // Rounded because the frame time is a float slightly above 1/60: 5 s divided by it is just under
  // 300, and cutting off the fraction would lose a frame.
  const long frames = std::lround(options.seconds / kHeadlessFrameTime);
  for (long f = 0; f < frames; ++f) {
    player.Update(world.Time());
    world.Frame(kHeadlessFrameTime);
  }
  // Input is played before each frame; this last call covers events due at the time the final
  // frame ends.
  player.Update(world.Time());

  if (!options.dumpState.empty()) {
    const std::string text = DumpState(world).dump(2) + "\n";
    if (options.dumpState == "-") {
      out << text;
    } else {
      std::ofstream file(options.dumpState, std::ios::binary);
      // This one test covers both a file that did not open and a write that failed.
      if (!(file << text)) {
        err << "--dump-state " << options.dumpState << ": cannot be written\n";
        return 2;
      }
    }
  }
  // The summary goes where it does not mix with a state dump on stdout.
  std::ostream& summary = options.dumpState == "-" ? err : out;
  summary << std::fixed << std::setprecision(2) << "simulated " << world.Time() << " s in "
          << world.FrameCount() << " frames; " << CountObjects(world.Roots()) << " objects\n";
  return 0;
}

}  // namespace sr
