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
#include "run/shop_door.h"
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
      .Switch("--shops",
              "with --autoplay and --data-dir: play the data folder's shops as a player does, from its "
              "current shop on and through the doors between them (the bot takes the first shop's once "
              "everything is bought); --report and --audit cover each shop played (the second's report "
              "beside the first's, NAME-shop2.json)",
              [&options] { options.shops = true; })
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
  if (out.shops && (!out.autoplay || out.dataDir.empty() || !out.scene.empty() || out.shop != 1)) {
    error =
        "--shops plays the shipped shops with the bot over a data folder: it needs --autoplay and "
        "--data-dir, and takes no --scene or --shop";
    return false;
  }
  return true;
}

std::string HeadlessUsage() {
  // The flags need options to bind to, but nothing is parsed here, so no reader runs. Sharing
  // AddHeadlessFlags with the parser keeps the help in step with what is accepted.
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
  // stat follows symbolic links, so a link to a regular file passes. A missing file stops here,
  // while a readable directory gets the message below.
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
  // The last, short block makes read() fail but still has bytes in gcount(), hence the second
  // condition. A file of 100000 bytes arrives as 65536 and then 34464; the next read gets 0 and
  // ends the loop. An empty file gives an empty string, not nullopt.
  while (in.read(block, sizeof block) || in.gcount() > 0)
    text.append(block, static_cast<size_t>(in.gcount()));
  return text;
}

size_t CountObjects(const std::vector<Object*>& objects) {
  // Counts this level, then adds each subtree: two roots, one of them with three children, give 2
  // + 3 = 5.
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

std::string ShopReportPath(const std::string& report, int shop) {
  if (shop == 1) return report;
  const size_t slash = report.rfind('/');
  const size_t dot = report.rfind('.');
  const size_t cut = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? report.size()
                                                                                             : dot;
  return report.substr(0, cut) + "-shop" + std::to_string(shop) + report.substr(cut);
}

namespace {

// One shop of the run, kept as it stands while another plays (--shops).
struct PlayedShop {
  int shop = 1;
  std::unique_ptr<World> world;
  std::unique_ptr<InputFeed> feed;
  Autoplay* bot = nullptr;  // the feed, when the bot plays
  ShopAudit audit;
  int auditProblems = 0;
  std::optional<ShopDoor> door;  // with --shops
};

}  // namespace

int RunHeadless(const RunOptions& options, const std::string& defaultScene, std::ostream& out,
                std::ostream& err) {
  // With --shops the run starts in the data folder's current shop.
  ShopChoice start;
  if (options.shops) start = ChooseShop(options.dataDir, defaultScene);
  const int firstShop = options.shops ? start.shop : options.shop;
  const std::string scenePath = options.shops           ? start.scene
                                : options.scene.empty() ? ShopScene(defaultScene, options.shop)
                                                        : options.scene;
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
    std::vector<std::pair<std::string, std::string>> outputs = {{"--log", options.log}};
    if (options.dumpState != "-") outputs.emplace_back("--dump-state", options.dumpState);
    if (!options.report.empty())
      for (int shop = 1; shop <= (options.shops ? kShops : 1); ++shop) {
        outputs.emplace_back("--report", ShopReportPath(options.report, shop));
        outputs.emplace_back("--report", ChartPathFor(ShopReportPath(options.report, shop)));
      }
    for (const auto& [flag, path] : outputs)
      if (!path.empty())
        if (const std::string why = OutputFile::Problem(path); !why.empty()) {
          err << flag << " " << path << ": " << why << "\n";
          return 2;
        }
  }
  // The scene read and the overrides applied (the exit code on failure).
  const auto Load = [&](const std::string& scene, SceneLoader& loader) {
    if (!loader.ReadFile(scene)) {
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
    return 0;
  };
  SceneLoader loader;
  if (const int code = Load(scenePath, loader)) return code;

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

  // Every shop's world writes to the one log (a stream of its own on the file).
  struct LogFile {
    int fd = -1;
    ~LogFile() {
      if (fd >= 0) ::close(fd);
    }
  } log;
  if (!options.log.empty()) {
    std::string error;
    log.fd = OutputFile::Open(options.log, error);
    if (log.fd < 0) {
      err << "--log " << (error.empty() ? options.log + ": cannot be written" : error) << "\n";
      return 1;
    }
  }
  // The world of a loaded scene, built over its shop's folder of the data
  // folder (the exit code on failure).
  const auto Make = [&](SceneLoader& scene, const std::string& path, int shop, std::unique_ptr<World>& made) {
    WorldSettings settings = scene.Settings();
    if (options.seed) settings.seed = *options.seed;
    // The second shop keeps its files in a folder of its own (ShopDataDir).
    settings.dataDir = options.dataDir.empty() ? options.dataDir : ShopDataDir(options.dataDir, shop);
    settings.locale = options.locale;
    auto world = std::make_unique<World>(settings);
    if (log.fd >= 0) {
      const int fd = ::dup(log.fd);
      std::FILE* file = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
      if (!file) {
        if (fd >= 0) ::close(fd);
        err << "--log " << options.log << ": cannot be written\n";
        return 1;
      }
      world->GetLog().SetFile(file);
    }
    if (!scene.Build(*world)) {
      for (const std::string& p : scene.Problems()) err << p << "\n";
      if (scene.OnlyOverrideProblems()) return 2;
      err << path << ": " << scene.Problems().size() << " problem"
          << (scene.Problems().size() == 1 ? "" : "s") << "; not started\n";
      return 1;
    }
    made = std::move(world);
    return 0;
  };
  // What plays a shop: the autoplay bot (which takes a door on to the next
  // shop once its shop is complete) or the input script.
  const auto Play = [&](PlayedShop& played) {
    if (options.shops) played.door = ShopDoor::Of(played.shop);
    if (options.autoplay) {
      auto made = std::make_unique<Autoplay>();
      played.bot = made.get();
      if (played.door && played.door->LeadsTo() > played.shop) made->SetExit(played.door->GetLook().position);
      played.feed = std::move(made);
    } else {
      played.feed = std::make_unique<InputPlayer>(std::move(script));
    }
  };

  std::vector<std::unique_ptr<PlayedShop>> shops;
  shops.push_back(std::make_unique<PlayedShop>());
  PlayedShop* playing = shops.back().get();
  playing->shop = firstShop;
  if (const int code = Make(loader, scenePath, firstShop, playing->world)) return code;
  if (!start.fallback.empty()) playing->world->GetLog().Error(start.fallback);
  {
    std::vector<std::string> problems;
    CheckInputScript(script, *playing->world, options.input, problems);
    if (!problems.empty()) {
      for (const std::string& p : problems) err << p << "\n";
      return 2;
    }
  }
  Play(*playing);
  // A door used: the shop it leads to plays from here on, as it was when
  // left or opened from its files; one that cannot be opened leaves the
  // player where they are, and the bot plays on there.
  const auto Switch = [&](int to) {
    const auto Refused = [&] {
      err << "shop " << to << " cannot be opened; shop " << playing->shop << " is played on\n";
      if (playing->bot) playing->bot->SetExit(std::nullopt);
    };
    for (const auto& kept : shops)
      if (kept->shop == to) {
        if (!SetCurrentShop(options.dataDir, to)) return Refused();
        playing = kept.get();
        return;
      }
    const std::string scene = ShopScene(defaultScene, to);
    SceneLoader next;
    auto opened = std::make_unique<PlayedShop>();
    opened->shop = to;
    if (Load(scene, next) != 0 || Make(next, scene, to, opened->world) != 0 ||
        !SetCurrentShop(options.dataDir, to))
      return Refused();
    Play(*opened);
    shops.push_back(std::move(opened));
    playing = shops.back().get();
  };

  const auto ShopName = [&](const PlayedShop& shop) {
    return options.shops ? " (shop " + std::to_string(shop.shop) + ")" : std::string();
  };
  const auto CheckBooks = [&](PlayedShop& shop) {
    for (const std::string& p : shop.audit.Check(*shop.world)) {
      if (++shop.auditProblems <= kAuditProblemsShown) err << "audit" << ShopName(shop) << ": " << p << "\n";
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
    const World& world = *playing->world;
    std::ostringstream line;
    line << std::fixed << std::setprecision(1) << "progress: game minute " << world.Time() / 60.0 << " of "
         << options.seconds / 60.0;
    if (options.shops) line << " in shop " << playing->shop;
    if (const Autoplay* bot = playing->bot)
      line << ", " << bot->Report().racksActive << " of " << bot->Report().racksTotal << " racks bought";
    err << line.str() << std::endl;
  };
  for (long f = 0; f < frames; ++f) {
    World& world = *playing->world;
    playing->feed->Feed(world, world.Time());
    world.Frame(kHeadlessFrameTime);
    if (options.audit) {
      // Every third frame is often enough: a box spends 0.2 s on its way
      // into the bin, a banknote longer on its way to the player.
      if ((f + 1) % kAuditEveryFrames == 0) playing->audit.Observe(world);
      if ((f + 1) % framesPerMinute == 0) CheckBooks(*playing);
    }
    if (options.progress > 0 && (f + 1) % kFramesPerSecond == 0 && Clock::now() >= nextProgress) {
      nextProgress = Clock::now() + progressEvery;
      Progress();
    }
    if (playing->door)
      if (const std::optional<int> to = playing->door->Update(world)) Switch(*to);
  }
  playing->feed->Feed(*playing->world, playing->world->Time());
  for (const auto& shop : shops) {
    if (options.audit) CheckBooks(*shop);
    if (!shop->bot) continue;
    shop->bot->Finish(*shop->world);
    if (options.report.empty()) continue;
    const std::string report = options.shops ? ShopReportPath(options.report, shop->shop) : options.report;
    std::string error;
    if (!OutputFile::Write(report, shop->bot->Report().ToJson().dump(2) + "\n", error) ||
        !OutputFile::Write(ChartPathFor(report), shop->bot->Report().ChartSvg(), error)) {
      err << "--report " << error << "\n";
      return 1;
    }
  }

  if (!options.dumpState.empty()) {
    const std::string text = DumpState(*playing->world).dump(2) + "\n";
    std::string error;
    if (options.dumpState == "-") out << text;
    else if (!OutputFile::Write(options.dumpState, text, error)) {
      err << "--dump-state " << error << "\n";
      return 1;
    }
  }
  // The summary goes where it does not mix with a state dump on stdout.
  std::ostream& summary = options.dumpState == "-" ? err : out;
  int auditProblems = 0;
  for (const auto& shop : shops) {
    const World& world = *shop->world;
    const ShopAudit& audit = shop->audit;
    const std::string name = options.shops ? "shop " + std::to_string(shop->shop) + ": " : std::string();
    summary << std::fixed << std::setprecision(2) << name << "simulated " << world.Time() << " s in "
            << world.FrameCount() << " frames; " << CountObjects(world.Roots()) << " objects\n";
    if (options.audit) {
      summary << name << "audit: " << audit.Seen() << " boxes seen, " << audit.Live() << " live, "
              << audit.Binned() << " binned, " << audit.Sold() << " sold; money " << audit.StartMoney()
              << " + " << audit.Collected() << " collected - " << audit.Spent() << " spent; "
              << shop->auditProblems << " problems\n";
    }
    auditProblems += shop->auditProblems;
  }
  // A full disk or a closed pipe loses what the run was for: said, and 1.
  for (const auto& shop : shops)
    if (const Log& shopLog = shop->world->GetLog(); !shopLog.FileFailure().empty()) {
      err << "--log " << options.log << ": cannot be written (" << shopLog.FileFailure() << ")\n";
      return 1;
    }
  if (!out.flush()) {
    err << "standard output: cannot be written\n";
    return 1;
  }
  return options.audit && auditProblems > 0 ? 3 : 0;
}

}  // namespace sr
