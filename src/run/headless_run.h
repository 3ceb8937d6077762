#pragma once
// A headless run: load a scene, apply overrides, play it for a number of
// simulated seconds at a fixed 1/60 s per frame with an input feed (the
// input script; none plays nothing), then write the state. This is what
// `stockroom --headless` does, kept here so that tests drive it in-process.
//
// Exit codes: 0 done; 1 the scene (or its input script) is broken, with its
// report; 2 a bad flag or value, with a one-line error; 3 the audit
// (--audit) found the shop's books wrong, with each problem on a line.
//
//   RunOptions options;
//   std::string error;
//   if (!ParseRunOptions({"--scene", "a.json", "--seconds", "2"}, options, error)) ...
//   int code = RunHeadless(options, "assets/scenes/shop.json", std::cout, std::cerr);
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/device_locale.h"
#include "run/command_line.h"

namespace sr {

// The shared flags (scene: empty for the default one; dataDir: empty for a
// fresh temporary folder), then the headless run's own.
struct RunOptions : SceneFlags {
  double seconds = 5.0;
  std::string input;      // an input script
  std::string dumpState;  // "-": standard output
  std::string log;
  bool autoplay = false;  // the autoplay bot plays instead of an input script
  std::string report;     // the autoplay bot's pacing report (JSON), its chart beside it
  bool audit = false;     // keep the shop's books every frame and check them every minute (ShopAudit)
  DeviceLocale locale;    // the program sets the environment's
};

inline constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

// The flags after --headless, shared ones included, into `options`.
void AddHeadlessFlags(CommandLine& cli, RunOptions& options);
// Parses the flags after --headless. False with a one-line `error`.
bool ParseRunOptions(const std::vector<std::string>& args, RunOptions& out, std::string& error);

// `defaultScene` is used when options.scene is empty.
int RunHeadless(const RunOptions& options, const std::string& defaultScene, std::ostream& out,
                std::ostream& err);

// Usage text of the headless flags, one flag a line.
std::string HeadlessUsage();

}  // namespace sr
