#include "run/headless_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/data_folder.h"
#include "platform/data_folder_lock.h"
#include "platform/input_feed.h"
#include "platform/world.h"
#include "run/autoplay.h"
#include "run/input_script.h"
#include "run/output_file.h"
#include "run/shop_audit.h"
#include "run/shop_choice.h"
#include "scene/scene_loader.h"
#include "scene/state_dump.h"

namespace sr {

void AddHeadlessFlags(CommandLine& cli, RunOptions& options) {
  AddSceneFlags(cli, options, "assets/scenes/shop.json", "a fresh temporary folder");
  cli.Value("--seconds", "N", "simulated seconds, at 1/60 s a frame (default 5)",
            ReadSeconds(options.seconds))
      .Value("--input", "FILE", "input script to play (docs/scene-format.md)", ReadText(options.input))
      .Value("--dump-state", "FILE|-", "write the final state as JSON (- for standard output)",
             ReadText(options.dumpState))
      .Value("--log", "FILE", "write the log to FILE", ReadText(options.log))
      .Switch("--autoplay", "the autoplay bot plays (instead of an input script)",
              [&options] { options.autoplay = true; })
      .Value("--report", "FILE",
             "with --autoplay: write the pacing report (JSON) and its chart beside it (.svg)",
             ReadText(options.report))
      .Value("--shop", "N",
             "which shop: 1, or 2 the bigger one (its scene shop2.json beside the first's, its files in "
             "shops/2 of the data folder)",
             ReadWhole(options.shop, 1, 2, "1 or 2"))
      .Switch("--audit", "check every simulated minute that boxes and money add up (exit 3 when not)",
              [&options] { options.audit = true; })
      .Value("--progress", "S",
             "every S seconds of wall time, a line on standard error: game minutes played (and racks "
             "bought, with --autoplay)",
             ReadWhole(options.progress, 1L, 3600L, "a whole number of seconds from 1 to 3600"));
}

bool ParseRunOptions(const std::vector<std::string>& args, RunOptions& out, std::string& error) {
  CommandLine cli;
  AddHeadlessFlags(cli, out);
  if (!cli.Parse(args, error)) return false;
  if (out.autoplay && !out.input.empty()) {
    error = "--autoplay and --input both play the run; give one";
    return false;
  }
  if (!out.report.empty() && !out.autoplay) {
    error = "--report " + out.report + ": needs --autoplay";
    return false;
  }
  return true;
}

std::string HeadlessUsage() {
  RunOptions unused;
  CommandLine cli;
  AddHeadlessFlags(cli, unused);
  return cli.Usage();
}

std::string ExitCodesUsage() {
  std::string text;
  for (const ExitCode& e : kExitCodes) text += "  " + std::to_string(e.code) + "  " + e.meaning + "\n";
  return text;
}

std::string HeadlessMarkdown() {
  RunOptions unused;
  CommandLine cli;
  AddHeadlessFlags(cli, unused);
  std::string text = "| flag | what it does |\n| --- | --- |\n" + cli.MarkdownRows() +
                     "\n| exit code | meaning |\n| --- | --- |\n";
  for (const ExitCode& e : kExitCodes) text += "| " + std::to_string(e.code) + " | " + e.meaning + " |\n";
  return text;
}

namespace {

constexpr int kAuditProblemsShown = 20;
constexpr long kAuditEveryFrames = 3;
constexpr long kFramesPerSecond = 60;

// Why `path` cannot be read as a file of the run, or empty: a FIFO or a
// device would block or never end.
std::string Unreadable(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || ::access(path.c_str(), R_OK) != 0) return "cannot be read";
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  return "";
}

std::optional<std::string> ReadFileText(const std::string& path) {
  if (!Unreadable(path).empty()) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // Read in blocks: streaming through rdbuf() copies one character at a time.
  std::string text;
  char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0)
    text.append(block, static_cast<size_t>(in.gcount()));
  return text;
}

size_t CountObjects(const std::vector<Object*>& objects) {
  size_t n = objects.size();
  for (const Object* o : objects) n += CountObjects(o->Children());
  return n;
}

}  // namespace

std::string ShopScene(const std::string& firstShop, int shop) {
  if (shop == 1) return firstShop;
  const size_t slash = firstShop.rfind('/');
  return (slash == std::string::npos ? std::string() : firstShop.substr(0, slash + 1)) + "shop" +
         std::to_string(shop) + ".json";
}

int RunHeadless(const RunOptions& options, const std::string& defaultScene, std::ostream& out,
                std::ostream& err) {
  const std::string scenePath = options.scene.empty() ? ShopScene(defaultScene, options.shop) : options.scene;
  // A --scene that is not a readable file is a bad flag (2); one that is
  // not a scene, like the shipped one gone missing, is a broken scene (1).
  if (const std::string why = Unreadable(scenePath); !why.empty()) {
    err << scenePath << ": " << why << "\n";
    return options.scene.empty() ? 1 : 2;
  }
  // One program at a time on a data folder, for the whole run (released
  // after the world is gone).
  std::unique_ptr<DataFolderLock> lock;
  if (!options.dataDir.empty()) {
    if (const std::string why = DataFolder::Unusable(options.dataDir); !why.empty()) {
      err << "--data-dir " << options.dataDir << ": " << why << "\n";
      return 2;
    }
    std::string problem;
    lock = DataFolderLock::Take(options.dataDir, problem);
    if (!lock) {
      err << problem << "\n";
      return 2;
    }
  }
  // Every file the run writes is checked before it starts: a FIFO would
  // block it at its end, a missing folder lose the whole run's result.
  {
    std::vector<std::pair<std::string, std::string>> outputs = {{"--log", options.log},
                                                                {"--report", options.report}};
    if (options.dumpState != "-") outputs.emplace_back("--dump-state", options.dumpState);
    if (!options.report.empty()) outputs.emplace_back("--report", ChartPathFor(options.report));
    for (const auto& [flag, path] : outputs)
      if (!path.empty())
        if (const std::string why = OutputFile::Problem(path); !why.empty()) {
          err << flag << " " << path << ": " << why << "\n";
          return 2;
        }
  }
  SceneLoader loader;
  if (!loader.ReadFile(scenePath)) {
    for (const std::string& p : loader.Problems()) err << p << "\n";
    return 1;
  }
  for (const SceneOverride& o : options.overrides) {
    std::string error;
    if (!loader.Apply(o, error)) {
      err << error << "\n";
      return 2;
    }
  }

  InputScript script;
  if (!options.input.empty()) {
    const std::optional<std::string> text = ReadFileText(options.input);
    if (!text) {
      err << "--input " << options.input << ": " << Unreadable(options.input) << "\n";
      return 2;
    }
    const Json j = ParseJsonOrDiscarded(*text);
    std::vector<std::string> problems;
    if (j.is_discarded()) problems.push_back(options.input + ": not valid JSON");
    else ParseInputScript(j, options.input, script, problems);
    if (!problems.empty()) {
      for (const std::string& p : problems) err << p << "\n";
      return 2;
    }
  }

  WorldSettings settings = loader.Settings();
  if (options.seed) settings.seed = *options.seed;
  // The second shop keeps its files in a folder of its own (ShopDataDir).
  settings.dataDir = options.dataDir.empty() ? options.dataDir : ShopDataDir(options.dataDir, options.shop);
  settings.locale = options.locale;
  World world(settings);
  if (!options.log.empty()) {
    std::string error;
    const int fd = OutputFile::Open(options.log, error);
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
    if (!file) {
      if (fd >= 0) ::close(fd);
      err << "--log " << (error.empty() ? options.log + ": cannot be written" : error) << "\n";
      return 1;
    }
    world.GetLog().SetFile(file);
  }
  if (!loader.Build(world)) {
    for (const std::string& p : loader.Problems()) err << p << "\n";
    if (loader.OnlyOverrideProblems()) return 2;
    err << scenePath << ": " << loader.Problems().size() << " problem"
        << (loader.Problems().size() == 1 ? "" : "s") << "; not started\n";
    return 1;
  }
  {
    std::vector<std::string> problems;
    CheckInputScript(script, world, options.input, problems);
    if (!problems.empty()) {
      for (const std::string& p : problems) err << p << "\n";
      return 2;
    }
  }

  // What plays the run: the autoplay bot or the input script.
  Autoplay* bot = nullptr;
  std::unique_ptr<InputFeed> feed;
  if (options.autoplay) {
    auto made = std::make_unique<Autoplay>();
    bot = made.get();
    feed = std::move(made);
  } else {
    feed = std::make_unique<InputPlayer>(std::move(script));
  }
  ShopAudit audit;
  int auditProblems = 0;
  const auto CheckBooks = [&] {
    for (const std::string& p : audit.Check(world)) {
      if (++auditProblems <= kAuditProblemsShown) err << "audit: " << p << "\n";
    }
  };
  const long frames = std::lround(options.seconds / kHeadlessFrameTime);
  const long framesPerMinute = std::lround(60.0 / kHeadlessFrameTime);
  // Progress, for long runs that would otherwise say nothing for minutes:
  // the wall clock is looked at once a game second, and only the error
  // stream hears of it.
  using Clock = std::chrono::steady_clock;
  const auto progressEvery = std::chrono::seconds(options.progress);
  auto nextProgress = Clock::now() + progressEvery;
  const auto Progress = [&] {
    std::ostringstream line;
    line << std::fixed << std::setprecision(1) << "progress: game minute " << world.Time() / 60.0 << " of "
         << options.seconds / 60.0;
    if (bot)
      line << ", " << bot->Report().racksActive << " of " << bot->Report().racksTotal << " racks bought";
    err << line.str() << std::endl;
  };
  for (long f = 0; f < frames; ++f) {
    feed->Feed(world, world.Time());
    world.Frame(kHeadlessFrameTime);
    if (options.audit) {
      // Every third frame is often enough: a box spends 0.2 s on its way
      // into the bin, a banknote longer on its way to the player.
      if ((f + 1) % kAuditEveryFrames == 0) audit.Observe(world);
      if ((f + 1) % framesPerMinute == 0) CheckBooks();
    }
    if (options.progress > 0 && (f + 1) % kFramesPerSecond == 0 && Clock::now() >= nextProgress) {
      nextProgress = Clock::now() + progressEvery;
      Progress();
    }
  }
  feed->Feed(world, world.Time());
  if (options.audit) CheckBooks();
  if (bot) {
    bot->Finish(world);
    if (!options.report.empty()) {
      std::string error;
      if (!OutputFile::Write(options.report, bot->Report().ToJson().dump(2) + "\n", error) ||
          !OutputFile::Write(ChartPathFor(options.report), bot->Report().ChartSvg(), error)) {
        err << "--report " << error << "\n";
        return 1;
      }
    }
  }

  if (!options.dumpState.empty()) {
    const std::string text = DumpState(world).dump(2) + "\n";
    std::string error;
    if (options.dumpState == "-") out << text;
    else if (!OutputFile::Write(options.dumpState, text, error)) {
      err << "--dump-state " << error << "\n";
      return 1;
    }
  }
  // The summary goes where it does not mix with a state dump on stdout.
  std::ostream& summary = options.dumpState == "-" ? err : out;
  summary << std::fixed << std::setprecision(2) << "simulated " << world.Time() << " s in "
          << world.FrameCount() << " frames; " << CountObjects(world.Roots()) << " objects\n";
  if (options.audit) {
    summary << "audit: " << audit.Seen() << " boxes seen, " << audit.Live() << " live, " << audit.Binned()
            << " binned, " << audit.Sold() << " sold; money " << audit.StartMoney() << " + "
            << audit.Collected() << " collected - " << audit.Spent() << " spent; " << auditProblems
            << " problems\n";
  }
  // A full disk or a closed pipe loses what the run was for: said, and 1.
  if (!world.GetLog().FileFailure().empty()) {
    err << "--log " << options.log << ": cannot be written (" << world.GetLog().FileFailure() << ")\n";
    return 1;
  }
  if (!out.flush()) {
    err << "standard output: cannot be written\n";
    return 1;
  }
  return options.audit && auditProblems > 0 ? 3 : 0;
}

}  // namespace sr
