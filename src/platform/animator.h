#pragma once
// Animator: a small state machine of animation states driven by named
// parameters, and clips that move a child along keyframes.
//
// The controller is plain data (the scene file carries it): parameters
// (float, bool, trigger, with defaults), states (each with an optional clip:
// a length, looping or not, and keyframes that set the local position and,
// optionally, the rotation of the object itself or a child), an entry state,
// and transitions. A transition leaves `from` (a state name, or "" for any
// state) for `to` when its trigger is set (if it names one), when the clip
// has played to its end (if onClipEnd), and when all its conditions hold;
// a transition with none of these never fires. A trigger that fires a
// transition is consumed; one that fires nothing stays set until it does or
// until ResetTrigger.
//
// Rules:
// - Each frame step advances the clip by Dt() * state speed, then takes at
//   most one transition (the first that applies, in list order), then poses
//   the clip's target. So a trigger set during a frame takes effect in the
//   animator's next frame step, and ClipLength(0) until then is the old
//   state's.
// - Each enabling starts again in the entry state at time 0 with the
//   parameters at their defaults, and poses the entry clip's first key.
// - Setting a parameter the controller does not declare adds it (the
//   renderer reads parameters such as "Velocity" whether declared or not).
// - ClipLength(0) is the length of the current state's clip, 0 without one.
//
//   AnimatorController truck{.parameters = {{.name = "Go", .type = AnimParameterType::Trigger}},
//                            .states = {{.name = "Wait"}, {.name = "Leave", .clip = {...}}},
//                            .entry = "Wait",
//                            .transitions = {{.from = "Wait", .to = "Leave", .trigger = "Go"}}};
//   animator.SetTrigger("Go");   // next frame: state "Leave", ClipLength(0) == its clip's
//
// Characters drawn as figures name the parameters that pose them:
// `walkParameter` (a float, the stride: 0 standing, 1 running) and
// `carryParameter` (a bool, both arms forward). The presentation reads the
// parameters through these names and knows no game parameter of its own.
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace sr {

enum class AnimParameterType { Float, Bool, Trigger };

struct AnimParameter {
  std::string name;
  AnimParameterType type = AnimParameterType::Float;
  float defaultFloat = 0.0f;
  bool defaultBool = false;
};

struct AnimKey {
  float time = 0.0f;
  Vec3 position{0.0f};  // local position of the clip's target
  Vec3 euler{0.0f};     // local rotation, Euler degrees (used when the clip rotates)
};

struct AnimClip {
  float length = 0.0f;  // seconds; 0: no clip
  bool loop = false;
  std::string target;         // path from the animator's object ("" for the object itself)
  bool rotates = false;       // keys set the rotation too
  std::vector<AnimKey> keys;  // by time; none: the clip moves nothing
};

struct AnimState {
  std::string name;
  float speed = 1.0f;
  AnimClip clip;
};

enum class AnimConditionMode { If, IfNot, Greater, Less };

struct AnimCondition {
  std::string parameter;
  AnimConditionMode mode = AnimConditionMode::If;  // If / IfNot: a bool; Greater / Less: a float
  float threshold = 0.0f;
};

struct AnimTransition {
  std::string from;  // "" for any state (never into the state it is in)
  std::string to;
  std::string trigger;  // "" for none
  bool onClipEnd = false;
  std::vector<AnimCondition> conditions;
};

struct AnimatorController {
  std::vector<AnimParameter> parameters;
  std::vector<AnimState> states;
  std::string entry;  // "" for the first state
  std::vector<AnimTransition> transitions;
};

class Animator : public ComponentOf<Animator> {
 public:
  // --- fields the scene sets ---
  AnimatorController controller;
  float speed = 1.0f;
  std::string walkParameter;   // "" : not a walking figure
  std::string carryParameter;  // "" : no carrying pose

  // --- public state ---
  const std::string& StateName() const;
  bool IsInState(std::string_view name) const { return StateName() == name; }
  float StateTime() const { return time_; }  // seconds into the current clip
  // The length of the clip playing on `layer` (only layer 0 exists), 0 without one.
  float ClipLength(int layer = 0) const;
  float GetFloat(std::string_view name) const;
  bool GetBool(std::string_view name) const;
  bool GetTrigger(std::string_view name) const;
  struct Value {
    std::string name;
    AnimParameterType type;
    float f;
    bool b;  // bool value, or a trigger that is set
  };
  const std::vector<Value>& Parameters() const { return values_; }

  // --- operations ---
  void SetFloat(std::string_view name, float value);
  void SetBool(std::string_view name, bool value);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  // Jumps to a state at time 0 (false if there is none of that name).
  bool Play(std::string_view state);

 protected:
  void OnEnable() override;
  void OnFrame() override;

 private:
  Value* Find(std::string_view name, AnimParameterType type);
  const Value* Find(std::string_view name) const;
  bool Holds(const AnimTransition& t, bool clipEnded) const;
  void Enter(int state);
  void Pose();

  std::vector<Value> values_;
  int state_ = -1;
  float time_ = 0.0f;
};

}  // namespace sr
