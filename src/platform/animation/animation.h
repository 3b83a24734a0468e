// The animation state machine: named triggers and booleans drive transitions
// between states, each of which plays one clip. This is the logic half of an
// animator; the pose (clip sampling, cross-fades, freezing) is read from it by
// the renderer's skinning step.
//
// [SECTION] Controller format — the JSON files in assets/animators/
// [SECTION] AnimatorController — a parsed, checked controller
// [SECTION] Animator — the component
//
// [SECTION] Controller format
//
//   {
//     "parameters": {
//       "triggers": ["Hit", "Exit"],             // set until a transition takes them
//       "bools": {"Run": false}                  // name: initial value
//     },
//     "default": "Idle",                         // the state entered at start
//     "states": [
//       {"name": "Idle", "clip": "Idle", "loop": true, "speed": 1, "length": 1}
//     ],                                         // clip defaults to the name; loop true;
//                                                // speed 1 (>= 0); length 1 s (> 0): the
//                                                // clip's duration at speed 1
//     "transitions": [
//       {"from": "Any", "to": "Dash", "trigger": "Hit", "fade": 0.05},
//       {"from": "Idle", "to": "Run", "bools": {"Run": true}, "fade": 0.15},
//       {"from": "Recover", "to": "Idle", "exitTime": 1, "fade": 0.1}
//     ]
//   }
//
// A transition fires when all of its conditions hold: its trigger is set, each
// listed bool has the listed value, and the state has played `exitTime`
// lengths of its clip (normalised time: scaled seconds in the state × speed ÷
// length). It needs at least one condition. `fade` (seconds, default 0) is the
// cross-fade from the state left. Unknown keys, unknown states or parameters,
// a name used twice and a transition without a condition are refused.
//
// Evaluation, once per frame in the animator's per-frame step (so in scene
// order): transitions from "Any" first, then those from the current state,
// each group in file order; the first that holds fires, takes its trigger,
// and is the only one that frame. A transition from "Any" into the state that
// is playing fires only through a trigger (re-entering restarts the clip),
// so a bool condition cannot restart a state every frame.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace dc {

struct AnimatorState {
  std::string name;
  std::string clip;
  bool loop = true;
  float speed = 1;
  float length = 1;  // clip seconds at speed 1, what exitTime counts in
};

// [SECTION] AnimatorController
struct AnimatorTransition {
  static constexpr int kAny = -1;
  int from = kAny;  // a state index, or kAny
  int to = 0;
  std::string trigger;  // empty: none
  // The trigger's place in the controller's sorted set; the animator fills
  // it in when it takes the controller, so a per-frame check looks no name up.
  int triggerIndex = -1;
  std::vector<std::pair<std::string, bool>> bools;
  std::optional<double> exitTime;  // normalised time of the state left
  double fade = 0;
};

struct AnimatorController {
  std::set<std::string, std::less<>> triggers;
  std::map<std::string, bool, std::less<>> bools;  // initial values
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  int defaultState = 0;

  int findState(std::string_view name) const;

  // Parses and checks a controller file's text; nullopt with the problem in
  // `error` when it is refused.
  static std::optional<AnimatorController> parse(std::string_view text, std::string* error);
  // Reads and parses a file; the problem names the file.
  static std::optional<AnimatorController> load(const std::filesystem::path& file,
                                                std::string* error);
};

// [SECTION] Animator
// Registered for level files as "Animator" with the field `controller`, a
// path inside assets/ (e.g. "animators/hero.json"), read and checked when the
// level is loaded. Disabling the component (setEnabled(false)) stops all
// transitions: the state holds (the pose step leaves a disabled animator's
// pose as it was), parameters may still be set and wait for re-enabling.
// Time in the state is not paused: stateEnteredAt() stays what it was.
// Parameters that the controller does not declare are logged once per name
// and otherwise ignored.
class Animator : public Component {
 public:
  AssetPath controller;

  static void declareFields(FieldList<Animator>& f);
  // The load-time check: reads the controller file (level scenes and
  // templates are refused with the problem).
  std::string validateFields();

  // Loads `controller` from the engine's assets folder; false (the problem in
  // `error`) when refused. Called by the level check, and at registration for
  // an animator that was not checked (a clone, or one added by code).
  bool loadController(std::string* error);
  // Uses an already parsed controller; enters its default state.
  void setController(AnimatorController controller);
  bool hasController() const { return controller_ != nullptr; }

  // --- parameters (the trace gets a `trigger` line per setTrigger and a
  // `flag` line per change of a bool's value)
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  bool isTriggerSet(std::string_view name) const;
  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name) const;
  bool hasParameter(std::string_view name) const;

  // --- state
  // The state playing (an empty state named "" when there is no controller).
  const AnimatorState& currentState() const;
  bool isInState(std::string_view name) const;
  // Time::clock() when the current state was entered.
  double stateEnteredAt() const { return enteredAt_; }
  // Seconds in the current state × speed ÷ length.
  double normalizedTime() const;
  // The state being faded out of, null when no fade is under way. Points
  // into the controller: valid until the controller is replaced.
  const AnimatorState* previousState() const;
  double previousEnteredAt() const { return previousEnteredAt_; }
  // The fade of the last transition (seconds of scaled time).
  float fadeDuration() const { return float(fade_); }

  void awake() override;
  void update() override;

 private:
  void use(std::shared_ptr<const AnimatorController> controller);
  void enter(int state, double fade);
  bool holds(const AnimatorTransition& t) const;
  void warnUnknown(std::string_view name, const char* kind) const;
  std::string objectPath() const;

  // The controller's index of a declared trigger (its place in the sorted
  // set), or -1.
  int triggerIndex(std::string_view name) const;

  std::shared_ptr<const AnimatorController> controller_;
  // Per declared trigger, by triggerIndex: whether it is set. Sized with the
  // controller, so setting one in play allocates nothing.
  std::vector<char> setTriggers_;
  std::map<std::string, bool, std::less<>> bools_;
  int current_ = -1;
  int previous_ = -1;
  double enteredAt_ = 0;
  double previousEnteredAt_ = 0;
  double fade_ = 0;
  bool loadTried_ = false;
  // Names already reported, so a per-frame call does not flood the log.
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace dc
