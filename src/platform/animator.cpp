/*
 * Runs a state machine over keyframed clips: each frame moves the clock, tests the transitions in
 * list order and poses the clip's target. A state is entered only through Enter, which sets the
 * index, zeroes the clock and poses at once, so the three stay in step. state_ indexes
 * controller.states and is -1 until a state is entered, which is why the getters and OnFrame test
 * it before indexing. Parameter values live in values_, rebuilt from the controller by OnEnable;
 * the setters write there and Holds reads them at the next OnFrame.
 */
#include "platform/animator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/registry.h"
#include "platform/world.h"

namespace sr {

const std::string& Animator::StateName() const {
  // StateName returns a reference, so the answer for "no state" needs a string that outlives the
  // call.
  static const std::string kNone;
  return state_ >= 0 ? controller.states[static_cast<size_t>(state_)].name : kNone;
}

float Animator::ClipLength(int layer) const {
  if (layer != 0 || state_ < 0) return 0.0f;
  return std::max(0.0f, controller.states[static_cast<size_t>(state_)].clip.length);
}

// Reading never adds an entry: an unknown name gives null, which the getters turn into 0 or false.
const Animator::Value* Animator::Find(std::string_view name) const {
  for (const Value& v : values_)
    if (v.name == name) return &v;
  return nullptr;
}

// Never returns null, so the setters can dereference the result directly. Entries match by name
// alone, and `type` counts only for a new one. The pointer is good until the next append to
// values_, so use it at once.
Animator::Value* Animator::Find(std::string_view name, AnimParameterType type) {
  for (Value& v : values_)
    if (v.name == name) return &v;
  values_.push_back({std::string(name), type, 0.0f, false});
  return &values_.back();
}

float Animator::GetFloat(std::string_view name) const {
  const Value* v = Find(name);
  return v ? v->f : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
  const Value* v = Find(name);
  return v && v->b;
}
// Triggers and bools share the `b` slot, so one lookup serves both.
bool Animator::GetTrigger(std::string_view name) const { return GetBool(name); }

void Animator::SetFloat(std::string_view name, float value) {
  Find(name, AnimParameterType::Float)->f = value;
}
void Animator::SetBool(std::string_view name, bool value) { Find(name, AnimParameterType::Bool)->b = value; }
void Animator::SetTrigger(std::string_view name) { Find(name, AnimParameterType::Trigger)->b = true; }
void Animator::ResetTrigger(std::string_view name) { Find(name, AnimParameterType::Trigger)->b = false; }

bool Animator::Play(std::string_view state) {
  for (size_t i = 0; i < controller.states.size(); ++i)
    if (controller.states[i].name == state) {
      Enter(static_cast<int>(i));
      return true;
    }
  return false;
}

void Animator::OnEnable() {
  values_.clear();
  // Only a Bool takes its defaultBool; a trigger starts unset even when its record says true.
  for (const AnimParameter& p : controller.parameters)
    values_.push_back({p.name, p.type, p.defaultFloat, p.type == AnimParameterType::Bool && p.defaultBool});
  // Cleared before the early return, so a controller without states does not keep an index from an
  // earlier enabling.
  state_ = -1;
  if (controller.states.empty()) return;
  // An empty entry name quietly means state 0. A name that matches nothing is logged, then falls
  // back to state 0 too.
  if (controller.entry.empty() || !Play(controller.entry)) {
    if (!controller.entry.empty())
      GetWorld().GetLog().Error(GetObject().Path() + ": Animator has no entry state \"" + controller.entry +
                                "\"");
    Enter(0);
  }
}

// All demands must hold together, and the first that fails ends the test. It only reads: spending
// the trigger is left to OnFrame, so a refused transition costs nothing.
bool Animator::Holds(const AnimTransition& t, bool clipEnded) const {
  // Without this test a transition with no demands would pass everything below and fire.
  if (t.trigger.empty() && !t.onClipEnd && t.conditions.empty()) return false;
  if (!t.trigger.empty() && !GetTrigger(t.trigger)) return false;
  if (t.onClipEnd && !clipEnded) return false;
  for (const AnimCondition& c : t.conditions) {
    switch (c.mode) {
      case AnimConditionMode::If:
        if (!GetBool(c.parameter)) return false;
        break;
      case AnimConditionMode::IfNot:
        if (GetBool(c.parameter)) return false;
        break;
      case AnimConditionMode::Greater:
        // Both comparisons are strict: a value equal to the threshold satisfies neither Greater
        // nor Less. The negated form also refuses NaN.
        if (!(GetFloat(c.parameter) > c.threshold)) return false;
        break;
      case AnimConditionMode::Less:
        if (!(GetFloat(c.parameter) < c.threshold)) return false;
        break;
    }
  }
  return true;
}

void Animator::OnFrame() {
  if (state_ < 0) return;
  const AnimState& state = controller.states[static_cast<size_t>(state_)];
  const float length = std::max(0.0f, state.clip.length);
  time_ += Dt() * speed * state.speed;
  // With length 2, a step from 1.9 to 2.2 wraps a looping clip to 0.2 and `ended` is true for that
  // frame only; a clip that does not loop stays at 2 and ends again each frame. A state of length
  // 0 has ended at its first step, and the length test keeps fmod from dividing by zero.
  bool ended = time_ >= length;
  if (ended && state.clip.loop && length > 0.0f) time_ = std::fmod(time_, length);
  else if (ended) time_ = length;

  for (const AnimTransition& t : controller.transitions) {
    // With an empty `from`, the destination state is left out, or the transition would keep
    // restarting it. A named `from` may equal `to`, which restarts that state at time 0.
    const bool fromHere = t.from.empty() ? t.to != state.name : t.from == state.name;
    if (!fromHere || !Holds(t, ended)) continue;
    // Spent before the jump; otherwise it would still be set next frame and could fire a second
    // transition.
    if (!t.trigger.empty()) ResetTrigger(t.trigger);
    if (!Play(t.to))
      GetWorld().GetLog().Error(GetObject().Path() + ": Animator has no state \"" + t.to + "\"");
    return;  // Play posed the new state
  }
  Pose();
}

// Expects a valid index, which Play and OnEnable ensure. Posing here shows the new clip without
// waiting for a frame step.
void Animator::Enter(int state) {
  state_ = state;
  time_ = 0.0f;
  Pose();
}

// A clip without keys, or whose target is not found, moves nothing, so the object keeps the pose
// it already had.
void Animator::Pose() {
  const AnimClip& clip = controller.states[static_cast<size_t>(state_)].clip;
  if (clip.keys.empty()) return;
  Object* target = clip.target.empty() ? &GetObject() : GetObject().Find(clip.target);
  if (!target) return;
  // The keys around the current time; before the first or after the last
  // key the pose holds.
  const std::vector<AnimKey>& keys = clip.keys;
  // Finds the last key at or before time_, relying on keys sorted by time. With keys at 0, 1 and 3
  // and time_ 2, i stops at 1, the span is 2 and t is 0.5.
  size_t i = 0;
  while (i + 1 < keys.size() && keys[i + 1].time <= time_) ++i;
  const AnimKey& a = keys[i];
  const AnimKey& b = keys[std::min(i + 1, keys.size() - 1)];
  const float span = b.time - a.time;
  // Past the last key a and b are the same key, so the span is 0 and t stays 0 instead of dividing
  // by zero. Before the first key the clamp gives 0.
  const float t = span > 0.0f ? std::clamp((time_ - a.time) / span, 0.0f, 1.0f) : 0.0f;
  target->SetLocalPosition(Lerp(a.position, b.position, t));
  if (clip.rotates) target->SetLocalRotation(Nlerp(FromEuler(a.euler), FromEuler(b.euler), t));
}

// ------------------------------------------------------------ registration

template <>
struct EnumNames<AnimParameterType> {
  // These strings are the spelling of the values in scene data, so renaming one breaks scenes that
  // use it.
  static constexpr std::pair<const char*, AnimParameterType> values[] = {
      {"Float", AnimParameterType::Float},
      {"Bool", AnimParameterType::Bool},
      {"Trigger", AnimParameterType::Trigger}};
};

template <>
struct EnumNames<AnimConditionMode> {
  static constexpr std::pair<const char*, AnimConditionMode> values[] = {
      {"If", AnimConditionMode::If},
      {"IfNot", AnimConditionMode::IfNot},
      {"Greater", AnimConditionMode::Greater},
      {"Less", AnimConditionMode::Less}};
};

// ReadRecord looks up JSON keys among the names registered here and reports a key it does not
// find.
SR_RECORD(AnimParameter) {
  type.Field("name", &AnimParameter::name)
      .Field("type", &AnimParameter::type)
      .Field("defaultFloat", &AnimParameter::defaultFloat)
      .Field("defaultBool", &AnimParameter::defaultBool);
}

SR_RECORD(AnimKey) {
  type.Field("time", &AnimKey::time).Field("position", &AnimKey::position).Field("euler", &AnimKey::euler);
}

SR_RECORD(AnimClip) {
  type.Field("length", &AnimClip::length)
      .Field("loop", &AnimClip::loop)
      .Field("target", &AnimClip::target)
      .Field("rotates", &AnimClip::rotates)
      .Field("keys", &AnimClip::keys);
}

SR_RECORD(AnimState) {
  type.Field("name", &AnimState::name).Field("speed", &AnimState::speed).Field("clip", &AnimState::clip);
}

SR_RECORD(AnimCondition) {
  type.Field("parameter", &AnimCondition::parameter)
      .Field("mode", &AnimCondition::mode)
      .Field("threshold", &AnimCondition::threshold);
}

SR_RECORD(AnimTransition) {
  type.Field("from", &AnimTransition::from)
      .Field("to", &AnimTransition::to)
      .Field("trigger", &AnimTransition::trigger)
      .Field("onClipEnd", &AnimTransition::onClipEnd)
      .Field("conditions", &AnimTransition::conditions);
}

SR_RECORD(AnimatorController) {
  type.Field("parameters", &AnimatorController::parameters)
      .Field("states", &AnimatorController::states)
      .Field("entry", &AnimatorController::entry)
      .Field("transitions", &AnimatorController::transitions);
}

SR_COMPONENT(Animator) {
  type.Field("controller", &Animator::controller)
      .Field("speed", &Animator::speed)
      .Field("walkParameter", &Animator::walkParameter)
      .Field("carryParameter", &Animator::carryParameter)
      .State("state", [](const Animator& a) { return a.StateName(); })
      .State("stateTime", [](const Animator& a) { return a.StateTime(); })
      .State("clipLength", [](const Animator& a) { return a.ClipLength(0); })
      // Current values, in the shape of the controller's parameter list.
      .State("parameters", [](const Animator& a) {
        // The live f and b go into the defaultFloat and defaultBool slots.
        std::vector<AnimParameter> out;
        for (const Animator::Value& v : a.Parameters()) out.push_back({v.name, v.type, v.f, v.b});
        return out;
      });
}

}  // namespace sr
