#pragma once
// PacingReport: how a run of the shop paced — every purchase (when, what,
// its price and the money before it), the tutorial's steps, the shop's
// finale, money over time and the running totals of customers served and boxes delivered,
// stocked and sold. The autoplay bot fills it as it plays; the headless run
// writes it as JSON (--report FILE) with a chart beside it (FILE's name
// with ".svg" in place of its extension).
//
//   PacingReport report;
//   report.purchases.push_back({61.5, "BuyRack", "RackRed", 50, 57});
//   std::ofstream(path) << report.ToJson().dump(2);
//   std::ofstream(ChartPathFor(path)) << report.ChartSvg();
#include <optional>
#include <string>
#include <vector>

#include "platform/codecs.h"

namespace sr {

struct PacingReport {
  struct Purchase {
    double time = 0.0;  // game seconds
    std::string
        station;       // the station's component: BuyRack, UpgradeRack, BuyRobot, BuyQueue, an upgrade track
    std::string what;  // the station's object (or the thing bought, when the station names it)
    int price = 0;
    int moneyBefore = 0;
  };
  struct TutorialStep {
    int step = 0;
    double start = 0.0;
    std::optional<double> end;  // none while the step still runs
  };
  struct Sample {
    double time = 0.0;
    int money = 0;
    int customersServed = 0;
    int boxesDelivered = 0;
    int boxesStocked = 0;
    int boxesSold = 0;
  };

  double seconds = 0.0;  // game time played
  uint64_t seed = 0;
  std::vector<Purchase> purchases;
  std::vector<TutorialStep> tutorial;
  std::vector<Sample> money;  // one sample every sampling interval, and the last
  int racksActive = 0;        // at the end
  int racksTotal = 0;
  std::optional<double> sixRacksAt;          // when the last rack came on
  std::optional<double> everythingBoughtAt;  // when nothing was left for sale (stations, upgrade levels)
  std::optional<double> finaleAt;            // when the "Shop complete!" card came up
  // The longest stretch with nothing affordable for sale while something
  // was still for sale, and when it began.
  double longestWaitSeconds = 0.0;
  double longestWaitFrom = 0.0;

  Json ToJson() const;
  // Money over time as a line, purchases as marks on it, the finale as an upright line.
  std::string ChartSvg() const;
};

// "r.json" -> "r.svg"; a name without an extension gets ".svg" added.
std::string ChartPathFor(const std::string& reportPath);

}  // namespace sr
