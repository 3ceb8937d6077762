/*
 * Turns a JSON list of events into a script sorted by time, checks its presses against a built
 * world, and plays it back frame by frame. Parsing needs only the JSON, while the check needs the
 * objects, so it comes after the world is built. InputPlayer goes through the events once, with a
 * cursor that only moves forward, and remembers the last stick position between calls.
 */
#include "run/input_script.h"

#include <algorithm>
#include <cmath>

#include "platform/button.h"
#include "platform/joystick.h"

namespace sr {

bool ParseInputScript(const Json& j, const std::string& fileName, InputScript& out,
                      std::vector<std::string>& problems) {
  // The list may already hold problems from elsewhere, so success means that it has not grown
  // since this point.
  const size_t before = problems.size();
  auto report = [&](const std::string& at, const std::string& what) {
    problems.push_back(fileName + ": " + at + ": expected " + what);
  };
  if (!j.is_object() || !j.contains("events") || !j["events"].is_array()) {
    report("/", "{\"events\": [...]}");
    return false;
  }
  // An unknown key is reported without stopping, so one pass shows as many problems of the script
  // as possible.
  for (const auto& [key, value] : j.items())
    if (key != "events") report("/" + key, "only \"events\" (there is no \"" + key + "\")");
  const Json& events = j["events"];
  for (size_t i = 0; i < events.size(); ++i) {
    const std::string at = "/events/" + std::to_string(i);
    const Json& e = events[i];
    if (!e.is_object()) {
      report(at, "an event {\"at\": seconds, \"joystick\": [x, y] or \"press\": \"Object/Path\"}");
      continue;
    }
    InputEvent ev;
    if (!e.contains("at") || !e["at"].is_number() || e["at"].get<double>() < 0)
      report(at + "/at", "a time in seconds from 0 up");
    else ev.at = e["at"].get<double>();
    const bool stick = e.contains("joystick"), press = e.contains("press");
    // Equal means both or neither, and both cases are refused.
    if (stick == press) report(at, "exactly one of \"joystick\" and \"press\"");
    for (const auto& [key, value] : e.items())
      if (key != "at" && key != "joystick" && key != "press")
        report(at + "/" + key, "one of at, joystick, press (there is no \"" + key + "\")");
    if (stick) {
      const Json& a = e["joystick"];
      const bool ok = a.is_array() && a.size() == 2 && a[0].is_number() && a[1].is_number() &&
                      std::abs(a[0].get<double>()) <= 1 && std::abs(a[1].get<double>()) <= 1;
      if (!ok) report(at + "/joystick", "[horizontal, vertical], each from -1 to 1");
      else ev.axes = {a[0].get<float>(), a[1].get<float>()};
      ev.kind = InputEvent::Kind::Joystick;
    } else if (press) {
      if (!e["press"].is_string() || e["press"].get<std::string>().empty())
        report(at + "/press", "the path of a button's object");
      else ev.path = e["press"].get<std::string>();
      ev.kind = InputEvent::Kind::Press;
    }
    // An event with a problem is added too, with defaults for its bad fields, so the script is fit
    // to play only when the function returns true.
    out.events.push_back(std::move(ev));
  }
  // Stable, so events at the same time keep their order in the file: of two joystick events at 2.0
  // s, the one written later holds.
  std::stable_sort(out.events.begin(), out.events.end(),
                   [](const InputEvent& a, const InputEvent& b) { return a.at < b.at; });
  return problems.size() == before;
}

void CheckInputScript(const InputScript& script, const World& world, const std::string& fileName,
                      std::vector<std::string>& problems) {
  for (const InputEvent& e : script.events) {
    if (e.kind != InputEvent::Kind::Press) continue;
    // Shows only that the button exists at the start. Press looks the path up again, because
    // objects can come and go during the run.
    const Object* o = world.Find(e.path);
    if (!o) problems.push_back(fileName + ": press \"" + e.path + "\": expected an existing object");
    else if (!o->Get<Button>())
      problems.push_back(fileName + ": press \"" + e.path + "\": expected an object with a button");
  }
}

InputPlayer::InputPlayer(InputScript script) : script_(std::move(script)) {}

void InputPlayer::Feed(World& world, double time) {
  // A little slack so that an event at 0.5 s runs before the frame that
  // starts at 30 / 60 s, whatever the rounding of the sum of frame times.
  constexpr double kSlack = 1e-6;
  // A loop, because several events can fall due between two calls; they all run now, in order.
  while (next_ < script_.events.size() && script_.events[next_].at <= time + kSlack) {
    const InputEvent& e = script_.events[next_++];
    if (e.kind == InputEvent::Kind::Press) {
      Press(world, e.path);
      continue;
    }
    axes_ = e.axes;
    // `holding_` still describes the stick before this event, so Reset runs only on the change
    // from pushed to centred. A [0, 0] event while nothing is held does nothing.
    if (holding_ && axes_ == Vec2(0.0f))
      if (Joystick* stick = Joystick::Main(world)) stick->Reset();
    holding_ = axes_ != Vec2(0.0f);
  }
  // A held position is set again on each call until an event centres it; after that the stick is
  // left alone.
  if (holding_)
    if (Joystick* stick = Joystick::Main(world)) stick->SetAxes(axes_.x, axes_.y);
}

void InputPlayer::Press(World& world, const std::string& path) {
  Object* o = world.Find(path);
  Button* button = o ? o->Get<Button>() : nullptr;
  // A missing button is logged and the run goes on. Only clicks that the button accepts count in
  // `presses_`.
  if (!button) {
    world.GetLog().Error("input: no button at \"" + path + "\"");
  } else if (button->Click()) {
    ++presses_;
  } else {
    world.GetLog().Info("input: the button at \"" + path + "\" ignored the press");
  }
}

}  // namespace sr
