/*
 * Turns a filled-in PacingReport into text: ToJson copies the figures into a JSON object, and
 * ChartSvg draws the same samples, purchases and tutorial steps as a standalone SVG. Both are
 * const and read only the report's own fields, so they can be called in either order once the run
 * has filled it. Neither writes a file; ChartPathFor only works out the chart's name from the
 * report's.
 */
#include "run/pacing_report.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace sr {

namespace {

// A time that never came is written as null, so its key is still there and cannot be mistaken for
// 0 seconds.
Json OptionalTime(const std::optional<double>& t) { return t ? Json(*t) : Json(nullptr); }

// Station and object names go into the SVG as text, where a bare "<" or "&" would break the XML.
// Going character by character means the "&" of an entity just added is not escaped again.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&amp;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

// One decimal is enough for pixels and seconds, and keeps long lists of points short.
std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

}  // namespace

Json PacingReport::ToJson() const {
  Json j;
  j["seconds"] = seconds;
  j["seed"] = seed;
  j["racksActive"] = racksActive;
  j["racksTotal"] = racksTotal;
  j["sixRacksAt"] = OptionalTime(sixRacksAt);
  j["everythingBoughtAt"] = OptionalTime(everythingBoughtAt);
  j["finaleAt"] = OptionalTime(finaleAt);
  j["longestWaitSeconds"] = longestWaitSeconds;
  j["longestWaitFrom"] = longestWaitFrom;
  Json p = Json::array();
  for (const Purchase& b : purchases) {
    Json& e = p.emplace_back();
    e["time"] = b.time;
    e["station"] = b.station;
    e["what"] = b.what;
    e["price"] = b.price;
    e["moneyBefore"] = b.moneyBefore;
  }
  j["purchases"] = p;
  Json t = Json::array();
  for (const TutorialStep& s : tutorial) {
    Json& e = t.emplace_back();
    e["step"] = s.step;
    e["start"] = s.start;
    e["end"] = OptionalTime(s.end);
  }
  j["tutorial"] = t;
  Json m = Json::array();
  for (const Sample& s : money) {
    Json& e = m.emplace_back();
    e["time"] = s.time;
    e["money"] = s.money;
    e["customersServed"] = s.customersServed;
    e["boxesDelivered"] = s.boxesDelivered;
    e["boxesStocked"] = s.boxesStocked;
    e["boxesSold"] = s.boxesSold;
  }
  j["money"] = m;
  // The running totals only grow in meaning with time, so the last sample holds those of the whole
  // run. Without samples these four keys are left out, while "money" is an empty array.
  if (!money.empty()) {
    const Sample& last = money.back();
    j["customersServed"] = last.customersServed;
    j["boxesDelivered"] = last.boxesDelivered;
    j["boxesStocked"] = last.boxesStocked;
    j["boxesSold"] = last.boxesSold;
  }
  return j;
}

std::string PacingReport::ChartSvg() const {
  const double w = 960, h = 480, left = 70, right = 20, top = 30, bottom = 50;
  // At least 1, since X divides by it: a run of 0 seconds still gives finite coordinates.
  const double span = std::max(seconds, 1.0);
  // The top of the money axis. It starts at 10 so that Y never divides by 0, and takes in the
  // money before each purchase too, as a peak spent between two samples would otherwise be drawn
  // above the chart.
  int top_money = 10;
  for (const Sample& s : money) top_money = std::max(top_money, s.money);
  for (const Purchase& b : purchases) top_money = std::max(top_money, b.moneyBefore);
  // Maps game seconds to pixels between the margins: in a 600 s run, t = 300 gives 70 + 870 * 0.5
  // = 505.
  const auto X = [&](double t) { return left + (w - left - right) * t / span; };
  // SVG's y grows downwards, hence the 1 - v / top_money: no money lies at 430, the bottom axis,
  // and top_money at 30.
  const auto Y = [&](double v) { return top + (h - top - bottom) * (1.0 - v / top_money); };

  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w << "\" height=\"" << h
      << "\" font-family=\"sans-serif\" font-size=\"11\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
      << "<text x=\"" << left << "\" y=\"18\" font-size=\"14\">Money and purchases over game time</text>\n";
  // Axes with a tick every five minutes and four money ticks.
  svg << "<line x1=\"" << left << "\" y1=\"" << Y(0) << "\" x2=\"" << w - right << "\" y2=\"" << Y(0)
      << "\" stroke=\"#000\"/>\n<line x1=\"" << left << "\" y1=\"" << top << "\" x2=\"" << left << "\" y2=\""
      << Y(0) << "\" stroke=\"#000\"/>\n";
  // The small margin keeps the tick at the very end: a 900 s run has labels at 0, 5, 10 and 15
  // minutes.
  for (double t = 0; t <= span + 1e-9; t += 300)
    svg << "<text x=\"" << X(t) << "\" y=\"" << Y(0) + 16 << "\" text-anchor=\"middle\">" << Num(t / 60)
        << " min</text>\n";
  for (int i = 0; i <= 4; ++i) {
    // Divided as a double so that the labels stand evenly; only the printed number is cut to a
    // whole one. With top_money 10 they read 0, 2, 5, 7 and 10.
    const double v = top_money * i / 4.0;
    svg << "<text x=\"" << left - 6 << "\" y=\"" << Y(v) + 4 << "\" text-anchor=\"end\">"
        << static_cast<int>(v) << "</text>\n";
  }
  // Tutorial steps as shaded bands.
  for (const TutorialStep& s : tutorial) {
    // A step still running at the end is shaded up to the end of the run. Bands are at least one
    // pixel wide, so a very short step stays visible.
    const double end = s.end.value_or(seconds);
    svg << "<rect x=\"" << X(s.start) << "\" y=\"" << top << "\" width=\""
        << std::max(1.0, X(end) - X(s.start)) << "\" height=\"" << Y(0) - top
        << "\" fill=\"#fff3c4\" opacity=\"0.6\"><title>tutorial step " << s.step << "</title></rect>\n";
  }
  if (finaleAt)
    svg << "<line x1=\"" << Num(X(*finaleAt)) << "\" y1=\"" << top << "\" x2=\"" << Num(X(*finaleAt))
        << "\" y2=\"" << Y(0) << "\" stroke=\"#30a46c\" stroke-width=\"2\" stroke-dasharray=\"6 3\">"
        << "<title>shop complete at " << Num(*finaleAt) << " s</title></line>\n<text x=\""
        << Num(X(*finaleAt) - 4) << "\" y=\"" << top + 12 << "\" text-anchor=\"end\" fill=\"#30a46c\">"
        << "Shop complete!</text>\n";
  // Drawn after the bands and before the purchases, since later SVG elements cover earlier ones.
  svg << "<polyline fill=\"none\" stroke=\"#2f7bf5\" stroke-width=\"1.5\" points=\"";
  for (const Sample& s : money) svg << Num(X(s.time)) << "," << Num(Y(s.money)) << " ";
  svg << "\"/>\n";
  for (const Purchase& b : purchases) {
    // The mark sits at the money held before paying, so it shows what the player had saved up, not
    // what was left.
    svg << "<circle cx=\"" << Num(X(b.time)) << "\" cy=\"" << Num(Y(b.moneyBefore))
        << "\" r=\"3.5\" fill=\"#e5484d\">"
        << "<title>" << Escape(b.station + " " + b.what) << ": " << b.price << "$ at " << Num(b.time)
        << " s</title></circle>\n";
    svg << "<text x=\"" << Num(X(b.time)) << "\" y=\"" << Num(Y(b.moneyBefore) - 6)
        << "\" font-size=\"8\" text-anchor=\"middle\">" << b.price << "</text>\n";
  }
  svg << "<text x=\"" << left << "\" y=\"" << h - 12
      << "\">blue: money; red: purchases (price above); green: the finale; " << purchases.size()
      << " purchases</text>\n</svg>\n";
  return svg.str();
}

std::string ChartPathFor(const std::string& reportPath) {
  const size_t slash = reportPath.find_last_of('/');
  const size_t dot = reportPath.find_last_of('.');
  // A dot before the last slash belongs to a folder, not to an extension: "runs.d/r" becomes
  // "runs.d/r.svg", not "runs.svg".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return reportPath + ".svg";
  return reportPath.substr(0, dot) + ".svg";
}

}  // namespace sr
