#pragma once
// A headless run: load a scene, apply overrides, play it for a number of
// simulated seconds at a fixed 1/60 s per frame with an input feed (the
// input script; none plays nothing), then write the state. This is what
// `stockroom --headless` does, kept here so that tests drive it in-process.
//
// Exit codes: 0 done; 1 the scene is broken, with its report, or an output
// could not be written (one line); 2 a bad flag or value (an output path
// that is not a regular file in a writable folder, a data folder another
// program holds included), with a one-line error; 3 the audit (--audit)
// found the shop's books wrong, with each problem on a line.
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
  long progress = 0;      // wall seconds between progress lines on the error stream; 0: none
  int shop = 1;           // which shop: 1, or 2 the bigger one (ShopScene)
  bool shops = false;     // the data folder's shops in turn, through their doors (run/shop_door.h)
  DeviceLocale locale;    // the program sets the environment's
};

inline constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

// The flags after --headless, shared ones included, into `options`.
void AddHeadlessFlags(CommandLine& cli, RunOptions& options);
// Parses the flags after --headless. False with a one-line `error`.
bool ParseRunOptions(const std::vector<std::string>& args, RunOptions& out, std::string& error);

// The scene of shop `shop` beside the first shop's scene file: shop 1 is
// `firstShop` itself, shop 2 "shop2.json" in its folder.
//   ShopScene("assets/scenes/shop.json", 2) == "assets/scenes/shop2.json"
std::string ShopScene(const std::string& firstShop, int shop);

// Where a run over several shops (--shops) writes the pacing report of shop
// `shop`: the first's at `report` itself, the others' beside it.
//   ShopReportPath("build/soak/soak.json", 2) == "build/soak/soak-shop2.json"
std::string ShopReportPath(const std::string& report, int shop);

// `defaultScene` (the first shop's) is used when options.scene is empty;
// with --shop 2 the second shop's beside it (ShopScene). With --shops the
// run starts in the data folder's current shop (ChooseShop) and goes where
// the doors lead: each shop left is kept as it stands, --seconds counts the
// time of all together, the state dump is of the shop played at the end,
// and the summary has a line for each shop played.
int RunHeadless(const RunOptions& options, const std::string& defaultScene, std::ostream& out,
                std::ostream& err);

// Usage text of the headless flags, one flag a line.
std::string HeadlessUsage();

// What the program's exit codes mean, for --help and the README alike.
struct ExitCode {
  int code;
  const char* meaning;
};
inline constexpr ExitCode kExitCodes[] = {
    {0, "the run ended (or --help, --list-components)"},
    {1,
     "the scene is broken: every problem is reported with its file and JSON path; or an output could not "
     "be written (a full disk): one line"},
    {2,
     "a flag or its value cannot be honoured: one line says which and why (an output path that is not a "
     "regular file in a writable folder, a data folder another Stockroom is using)"},
    {3, "--audit found the shop's books wrong: one line a problem"},
};
// "  0  the run ended ...", one code a line.
std::string ExitCodesUsage();
// The README's tables of the headless flags and the exit codes, from the
// parser and the list that --help prints (stockroom --help --markdown).
std::string HeadlessMarkdown();

}  // namespace sr
