#pragma once
// A headless run: load a scene, apply overrides, play an input script for a
// number of simulated seconds at a fixed 1/60 s per frame, then write the
// state. This is what `stockroom --headless` does, kept here so that tests
// drive it in-process.
//
// Exit codes: 0 done; 1 the scene (or its input script) is broken, with its
// report; 2 a bad flag or value, with a one-line error.
//
//   RunOptions options;
//   std::string error;
//   if (!ParseRunOptions({"--scene", "a.json", "--seconds", "2"}, options, error)) ...
//   int code = RunHeadless(options, std::cout, std::cerr);
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/device_locale.h"
#include "scene/scene_override.h"

namespace sr {

struct RunOptions {
  std::string scene;  // empty: the default scene
  double seconds = 5.0;
  std::optional<uint64_t> seed;
  std::string dataDir;  // empty: a fresh temporary folder
  std::vector<SceneOverride> overrides;
  std::string input;
  std::string dumpState;  // "-": standard output
  std::string log;
  DeviceLocale locale;  // the program sets the environment's
};

inline constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

// Parses the flags after --headless. False with a one-line `error`.
bool ParseRunOptions(const std::vector<std::string>& args, RunOptions& out, std::string& error);

// `defaultScene` is used when options.scene is empty.
int RunHeadless(const RunOptions& options, const std::string& defaultScene, std::ostream& out,
                std::ostream& err);

// Usage text of the headless flags, one flag a line.
const char* HeadlessUsage();

}  // namespace sr
