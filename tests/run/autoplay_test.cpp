// The autoplay bot on the default shop, end to end through the headless
// run: its flags, the pacing report and its chart, the same run twice, and
// the long soak that keeps the shop's books while the bot buys every rack.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "run/headless_run.h"
#include "run/pacing_report.h"
#include "support/repo.h"

namespace sr {
namespace {

namespace fs = std::filesystem;

const std::string kShop = testing::Asset("scenes/shop.json");

class AutoplayRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("stockroom_autoplay_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  struct Result {
    int code = 0;
    std::string out, err;
  };
  static Result Run(const std::vector<std::string>& args) {
    Result r;
    RunOptions options;
    std::string error;
    if (!ParseRunOptions(args, options, error)) {
      r.code = 2;
      r.err = error;
      return r;
    }
    std::ostringstream out, err;
    r.code = RunHeadless(options, kShop, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_;
};

TEST(AutoplayFlags, RefusesWhatCannotGoTogether) {
  const std::string kShopsNeed =
      "--shops plays the shipped shops with the bot over a data folder: it needs --autoplay and --data-dir, "
      "and takes no --scene or --shop";
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--report", "r.json"}, "--report r.json: needs --autoplay"},
      {{"--autoplay", "--input", "a.json"}, "--autoplay and --input both play the run; give one"},
      {{"--autoplay", "--report"}, "--report needs a value"},
      {{"--shops", "--data-dir", "d"}, kShopsNeed},
      {{"--shops", "--autoplay"}, kShopsNeed},
      {{"--shops", "--autoplay", "--data-dir", "d", "--shop", "2"}, kShopsNeed},
      {{"--shops", "--autoplay", "--data-dir", "d", "--scene", "s.json"}, kShopsNeed},
  };
  for (const Case& c : cases) {
    RunOptions options;
    std::string error;
    EXPECT_FALSE(ParseRunOptions(c.args, options, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
  RunOptions options;
  std::string error;
  ASSERT_TRUE(ParseRunOptions({"--autoplay", "--report", "r.json", "--audit"}, options, error)) << error;
  EXPECT_TRUE(options.autoplay);
  EXPECT_TRUE(options.audit);
  EXPECT_EQ(options.report, "r.json");
}

TEST(AutoplayFlags, ChartSitsBesideTheReport) {
  EXPECT_EQ(ChartPathFor("r.json"), "r.svg");
  EXPECT_EQ(ChartPathFor("out/run.2/r"), "out/run.2/r.svg");
  EXPECT_EQ(ChartPathFor("a.b/report.json"), "a.b/report.svg");
}

TEST(PacingReport, MarksTheFinaleInTheReportAndOnTheChart) {
  PacingReport report;
  report.seconds = 600;
  report.money = {{0, 10}, {600, 900}};
  EXPECT_TRUE(report.ToJson()["finaleAt"].is_null());
  EXPECT_EQ(report.ChartSvg().find("Shop complete!"), std::string::npos);
  report.finaleAt = 512.5;
  EXPECT_EQ(report.ToJson()["finaleAt"], 512.5);
  const std::string chart = report.ChartSvg();
  EXPECT_NE(chart.find("<title>shop complete at 512.5 s</title>"), std::string::npos);
  EXPECT_NE(chart.find(">Shop complete!</text>"), std::string::npos);
}

// Two minutes from a new game: the bot buys the first rack, serves
// customers and brings money in; the report and its chart say so; the same
// seed plays the same run.
TEST_F(AutoplayRun, PlaysTheFirstMinutesTheSameWayTwice) {
  const std::string report = (dir_ / "r.json").string();
  const std::string dump = (dir_ / "state.json").string();
  const Result first = Run({"--autoplay", "--seconds", "120", "--seed", "7", "--report", report,
                            "--dump-state", dump, "--audit", "--data-dir", (dir_ / "a").string()});
  ASSERT_EQ(first.code, 0) << first.err;
  const Json r = ParseJson(Read(report));
  ASSERT_FALSE(r["purchases"].empty());
  EXPECT_EQ(r["purchases"][0]["station"], "BuyRack");
  EXPECT_EQ(r["purchases"][0]["what"], "RackBlue");
  EXPECT_EQ(r["purchases"][0]["price"], 10);
  EXPECT_EQ(r["purchases"][0]["moneyBefore"], 10);
  EXPECT_GE(r["racksActive"].get<int>(), 1);
  EXPECT_GT(r["customersServed"].get<int>(), 3);
  EXPECT_GT(r["boxesSold"].get<int>(), 3);
  EXPECT_GT(r["boxesDelivered"].get<int>(), 0);
  EXPECT_EQ(r["seed"], 7);
  ASSERT_GE(r["money"].size(), 12u);
  EXPECT_GT(r["money"][r["money"].size() - 1]["money"].get<int>() + 10,
            10);  // money came in (the rack took the first 10)
  const std::string chart = Read(dir_ / "r.svg");
  EXPECT_NE(chart.find("<svg"), std::string::npos);
  EXPECT_NE(chart.find("<polyline"), std::string::npos);
  EXPECT_NE(chart.find("<circle"), std::string::npos);  // the purchases

  const std::string report2 = (dir_ / "r2.json").string();
  const std::string dump2 = (dir_ / "state2.json").string();
  const Result second = Run({"--autoplay", "--seconds", "120", "--seed", "7", "--report", report2,
                             "--dump-state", dump2, "--audit", "--data-dir", (dir_ / "b").string()});
  ASSERT_EQ(second.code, 0) << second.err;
  EXPECT_EQ(Read(report), Read(report2));
  EXPECT_EQ(Read(dump), Read(dump2));
}

TEST_F(AutoplayRun, AReportThatCannotBeWrittenIsAnError) {
  const std::string report = (dir_ / "missing" / "r.json").string();
  const Result r = Run({"--autoplay", "--seconds", "1", "--report", report});
  EXPECT_EQ(r.code, 2) << "refused before the run";
  EXPECT_EQ(r.err, "--report " + report + ": is in no folder (" + (dir_ / "missing").string() + ")\n");
}

// The soak: 45 minutes of game time (SR_SOAK_SECONDS to change it; the
// full eight hours is scripts/soak) with the books checked every minute.
// On the way the bot must finish the tutorial's eight steps (the last two:
// open the upgrades, buy a robot), buy all six racks within 25 minutes and
// everything (stations and upgrade levels) within 45, with the finale
// marked in the report and its chart, never waiting two minutes with
// nothing affordable: a change of the shop or the code that breaks the
// shop's pacing fails here. Then it takes the door to the second shop
// (--shops) and plays that for the rest of the time, its books checked
// too: it buys racks there, again never waiting two minutes. It says how
// far it got every 30 s (scripts/test shows those lines while it waits for
// the soak).
TEST_F(AutoplayRun, SoakKeepsTheBooksAndPacesTheShop) {
  double seconds = 2700;
  if (const char* s = std::getenv("SR_SOAK_SECONDS")) seconds = std::atof(s);
  const std::string report = (dir_ / "soak.json").string();
  RunOptions options;
  std::string error;
  ASSERT_TRUE(
      ParseRunOptions({"--autoplay", "--shops", "--audit", "--seconds", std::to_string(seconds), "--report",
                       report, "--data-dir", (dir_ / "data").string(), "--progress", "30"},
                      options, error))
      << error;
  std::ostringstream out;
  EXPECT_EQ(RunHeadless(options, kShop, out, std::cerr), 0) << "the audit's problems are above";
  const Json j = ParseJson(Read(report));
  ASSERT_EQ(j["tutorial"].size(), 8u);
  for (int step = 0; step < 8; ++step) {
    EXPECT_EQ(j["tutorial"][step]["step"], step);
    EXPECT_FALSE(j["tutorial"][step]["end"].is_null()) << "tutorial step " << step << " never ended";
  }
  EXPECT_EQ(j["racksTotal"], 6);
  EXPECT_EQ(j["racksActive"], 6) << "the bot bought too few racks in " << seconds << " s";
  if (seconds >= 2700) {
    ASSERT_FALSE(j["sixRacksAt"].is_null());
    EXPECT_LE(j["sixRacksAt"].get<double>(), 25 * 60.0);
    ASSERT_FALSE(j["everythingBoughtAt"].is_null())
        << "something was still for sale after " << seconds << " s";
    EXPECT_LE(j["everythingBoughtAt"].get<double>(), 45 * 60.0);
    // The "Shop complete!" card came up with the last purchase.
    ASSERT_FALSE(j["finaleAt"].is_null());
    EXPECT_NEAR(j["finaleAt"].get<double>(), j["everythingBoughtAt"].get<double>(), 1.0);
    EXPECT_NE(Read(dir_ / "soak.svg").find("Shop complete!"), std::string::npos);
    EXPECT_LE(j["longestWaitSeconds"].get<double>(), 120.0) << "from " << j["longestWaitFrom"].dump() << " s";
    // The second shop, from the door on.
    const Json second = ParseJson(Read(dir_ / "soak-shop2.json"));
    EXPECT_NEAR(second["seconds"].get<double>(), seconds - j["seconds"].get<double>(), 0.1);
    EXPECT_LE(j["seconds"].get<double>(), j["finaleAt"].get<double>() + 30.0)
        << "the bot was slow to the door";
    EXPECT_EQ(second["racksTotal"], 9);
    EXPECT_GE(second["racksActive"].get<int>(), 2) << "the bot bought too few racks in the second shop";
    EXPECT_LE(second["longestWaitSeconds"].get<double>(), 120.0)
        << "from " << second["longestWaitFrom"].dump() << " s";
  }
  std::cout << out.str();
}

}  // namespace
}  // namespace sr
