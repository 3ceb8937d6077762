#pragma once
// Scripted input for headless runs: what a player's thumb would do, at
// chosen times, played by an InputFeed (platform/input_feed.h).
//
//   {"events": [
//     {"at": 0.5, "joystick": [0, 1]},        // hold the stick up from 0.5 s on
//     {"at": 2.0, "joystick": [0, 0]},        // let go
//     {"at": 2.5, "press": "UI/Panel/BuyHeroSpeed"}  // tap a button
//   ]}
//
// "at" is simulated seconds from the start; events run in time order (ties
// in file order) before the first frame that starts at or after their time.
// Joystick axes are [horizontal, vertical], each -1..1, held until the next
// joystick event: like a thumb that stays down, they are fed to the main
// Joystick before every frame ([0, 0] lifts the thumb: Reset). A press goes
// through Button::Click, the path of a tap, so a button that is switched
// off, hidden or not interactable ignores it.
#include <string>
#include <vector>

#include "platform/codecs.h"
#include "platform/input_feed.h"
#include "platform/math.h"
#include "platform/world.h"

namespace sr {

struct InputEvent {
  enum class Kind { Joystick, Press };
  double at = 0.0;
  Kind kind = Kind::Joystick;
  Vec2 axes{0.0f};
  std::string path;  // Press: the button's object
};

struct InputScript {
  std::vector<InputEvent> events;  // sorted by time
};

// Reads a script; each problem names the file and the JSON path.
bool ParseInputScript(const Json& j, const std::string& fileName, InputScript& out,
                      std::vector<std::string>& problems);
// The same problems for presses whose object is missing or has no button.
void CheckInputScript(const InputScript& script, const World& world, const std::string& fileName,
                      std::vector<std::string>& problems);

class InputPlayer : public InputFeed {
 public:
  explicit InputPlayer(InputScript script);
  // Runs the events due at `time` and feeds the held axes.
  void Feed(World& world, double time) override;
  size_t Remaining() const { return script_.events.size() - next_; }
  int Presses() const { return presses_; }  // presses that a button took

 private:
  void Press(World& world, const std::string& path);

  InputScript script_;
  size_t next_ = 0;
  bool holding_ = false;
  Vec2 axes_{0.0f};
  int presses_ = 0;
};

}  // namespace sr
