/*
 * Turns a JSON description of states and transitions into an AnimatorController, and runs one on a
 * game object. Reading stops at the first problem, whose text a Reader keeps. The finished
 * controller is shared const data, while each Animator has its own bools, set triggers, current
 * state and entry time. Callers set triggers and bools, and update acts on them: it takes at most
 * one transition, clears the trigger that fired it and restarts the state's time. That time is the
 * distance of Time::clock() from the entry, so nothing is added up per frame.
 */
#include "platform/animation/animation.h"

#include <cmath>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/animation/animator_cache.h"
#include "platform/base/limits.h"
#include "platform/base/log.h"
#include "platform/base/trace.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/storage/file_read.h"
#include "platform/storage/paths.h"
#include "platform/time/time.h"

namespace dc {

namespace {

using Json = nlohmann::json;

// currentState returns a reference, so an animator without a controller needs an object that
// outlives the call.
const AnimatorState kNoState{};

// Reads a controller without exceptions: every lookup checks the kind first,
// and the first problem found is kept.
class Reader {
 public:
  std::string problem;

  // Returns false so that a check can report and leave in one statement. Later texts are dropped,
  // as they may only follow from the first.
  bool fail(std::string text) {
    if (problem.empty()) problem = std::move(text);
    return false;
  }

  // Refuses keys outside `allowed`, so a misspelt "exittime" is not silently
  // a transition without its condition.
  bool onlyKeys(const Json& object, std::initializer_list<const char*> allowed,
                const std::string& where) {
    for (auto it = object.begin(); it != object.end(); ++it) {
      bool known = false;
      for (const char* k : allowed) known = known || it.key() == k;
      if (!known) return fail(where + ": unknown key \"" + it.key() + "\"");
    }
    return true;
  }

  // Null means the key is absent. A key whose value is JSON null still gives a pointer and then
  // fails the caller's kind check.
  const Json* member(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
  }

  // Leaves `out` untouched when an optional key is absent, so what the caller put there is the
  // default. An empty string is refused even for an optional key.
  bool string(const Json& object, const char* key, const std::string& where, std::string& out,
              bool required) {
    const Json* v = member(object, key);
    if (!v) return required ? fail(where + ": missing \"" + key + "\"") : true;
    // The kind is tested first, because get_ref throws on a value that is not a string.
    if (!v->is_string() || v->get_ref<const std::string&>().empty())
      return fail(where + ": \"" + key + "\" must be a non-empty string");
    out = v->get<std::string>();
    return true;
  }

  // A finite number >= `min` (or > `min` when `strict`).
  bool number(const Json& object, const char* key, const std::string& where, double& out,
              double min, bool strict) {
    const Json* v = member(object, key);
    if (!v) return true;
    if (!v->is_number()) return fail(where + ": \"" + key + "\" must be a number");
    const double d = v->get<double>();
    // With `min` 0, `strict` decides about 0 itself: a speed of 0 passes, a length of 0 does not.
    if (!std::isfinite(d) || d < min || (strict && d == min))
      return fail(where + ": \"" + key + "\" must be " + (strict ? "> " : ">= ") +
                  std::to_string(int(min)));
    out = d;
    return true;
  }
};

std::string transitionLabel(size_t i) {
  // Messages count from 1: index 0 is transition 1.
  return "transition " + std::to_string(i + 1);
}

}  // namespace

// ---------------------------------------------------------------------------
// AnimatorController

int AnimatorController::findState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return int(i);
  return -1;
}

namespace {

// --- parameters

bool readTriggers(Reader& r, const Json& params, AnimatorController& c) {
  const Json* triggers = r.member(params, "triggers");
  if (!triggers) return true;
  if (!triggers->is_array()) return r.fail("parameters: \"triggers\" must be a list of names");
  for (const Json& t : *triggers) {
    if (!t.is_string() || t.get_ref<const std::string&>().empty())
      return r.fail("parameters: \"triggers\" must be a list of names");
    // insert tells whether the name was new, which catches a repeat in the list.
    if (!c.triggers.insert(t.get<std::string>()).second)
      return r.fail("parameters: trigger \"" + t.get<std::string>() + "\" is declared twice");
  }
  return true;
}

// After the triggers, so a name that is both is caught here.
bool readBools(Reader& r, const Json& params, AnimatorController& c) {
  const Json* bools = r.member(params, "bools");
  if (!bools) return true;
  if (!bools->is_object())
    return r.fail("parameters: \"bools\" must be an object of name: initial value");
  for (auto it = bools->begin(); it != bools->end(); ++it) {
    if (!it.value().is_boolean())
      return r.fail("parameters: bool \"" + it.key() + "\" needs true or false");
    if (it.key().empty() || c.triggers.count(it.key()))
      return r.fail("parameters: \"" + it.key() + "\" is " +
                    (it.key().empty() ? "an empty name" : "both a trigger and a bool"));
    c.bools[it.key()] = it.value().get<bool>();
  }
  return true;
}

bool readParameters(Reader& r, const Json& root, AnimatorController& c) {
  const Json* params = r.member(root, "parameters");
  if (!params) return true;
  if (!params->is_object()) return r.fail("\"parameters\" must be an object");
  return r.onlyKeys(*params, {"triggers", "bools"}, "parameters") && readTriggers(r, *params, c) &&
         readBools(r, *params, c);
}

// --- states

// The name first: every later problem of the state is reported under it.
bool readStateName(Reader& r, const Json& s, size_t i, const AnimatorController& c,
                   AnimatorState& state, std::string& where) {
  where = "state " + std::to_string(i + 1);
  if (!s.is_object()) return r.fail(where + ": must be an object");
  if (!r.string(s, "name", where, state.name, true)) return false;
  where = "state \"" + state.name + "\"";
  if (!r.onlyKeys(s, {"name", "clip", "loop", "speed", "length"}, where)) return false;
  // Such a state could not be named as a source, since readTransitionEnds takes the word for kAny.
  if (state.name == "Any")
    return r.fail(where + ": \"Any\" is reserved for transitions from every state");
  // The list holds just the states before this one, so the second of two equal names is the one
  // refused.
  if (c.findState(state.name) >= 0) return r.fail(where + ": declared twice");
  return true;
}

bool readStatePlayback(Reader& r, const Json& s, const std::string& where, AnimatorState& state) {
  // The state's own name is the clip unless the file gives another.
  state.clip = state.name;
  if (!r.string(s, "clip", where, state.clip, false)) return false;
  if (const Json* loop = r.member(s, "loop")) {
    if (!loop->is_boolean()) return r.fail(where + ": \"loop\" needs true or false");
    state.loop = loop->get<bool>();
  }
  // Both are 1 when absent. Speed may be 0, which holds the normalized time at 0; length may not,
  // because normalizedTime divides by it.
  double speed = 1, length = 1;
  if (!r.number(s, "speed", where, speed, 0, false)) return false;
  if (!r.number(s, "length", where, length, 0, true)) return false;
  state.speed = float(speed);
  state.length = float(length);
  return true;
}

bool readStates(Reader& r, const Json& root, AnimatorController& c) {
  const Json* states = r.member(root, "states");
  if (!states || !states->is_array() || states->empty())
    return r.fail("\"states\" must be a non-empty list");
  for (size_t i = 0; i < states->size(); ++i) {
    const Json& s = (*states)[i];
    AnimatorState state;
    std::string where;
    if (!readStateName(r, s, i, c, state, where) || !readStatePlayback(r, s, where, state))
      return false;
    c.states.push_back(std::move(state));
  }
  return true;
}

bool readDefaultState(Reader& r, const Json& root, AnimatorController& c) {
  std::string name;
  if (!r.string(root, "default", "controller", name, true)) return false;
  // Looked up once and kept as an index, so the order of the states must not change afterwards.
  c.defaultState = c.findState(name);
  if (c.defaultState < 0) return r.fail("default state \"" + name + "\" is not a state");
  return true;
}

// --- transitions

bool readTransitionEnds(Reader& r, const Json& t, const std::string& where,
                        const AnimatorController& c, AnimatorTransition& tr) {
  std::string from, to;
  if (!r.string(t, "from", where, from, true) || !r.string(t, "to", where, to, true)) return false;
  tr.from = from == "Any" ? AnimatorTransition::kAny : c.findState(from);
  // The text is tested as well as the sign, so that kAny cannot be taken for a failed lookup.
  if (from != "Any" && tr.from < 0)
    return r.fail(where + ": \"from\" names no state: \"" + from + "\"");
  // "Any" is refused as a target: no state can have that name, so the lookup gives -1.
  tr.to = c.findState(to);
  if (tr.to < 0) return r.fail(where + ": \"to\" names no state: \"" + to + "\"");
  return true;
}

bool readTransitionTrigger(Reader& r, const Json& t, const std::string& where,
                           const AnimatorController& c, AnimatorTransition& tr) {
  if (!r.string(t, "trigger", where, tr.trigger, false)) return false;
  // An empty trigger here means the key was absent, and the transition then waits for no trigger.
  if (!tr.trigger.empty() && !c.triggers.count(tr.trigger))
    return r.fail(where + ": \"" + tr.trigger + "\" is not a declared trigger");
  return true;
}

bool readTransitionBools(Reader& r, const Json& t, const std::string& where,
                         const AnimatorController& c, AnimatorTransition& tr) {
  const Json* bools = r.member(t, "bools");
  if (!bools) return true;
  if (!bools->is_object()) return r.fail(where + ": \"bools\" must be an object of name: value");
  for (auto it = bools->begin(); it != bools->end(); ++it) {
    if (!c.bools.count(it.key()))
      return r.fail(where + ": \"" + it.key() + "\" is not a declared bool");
    if (!it.value().is_boolean())
      return r.fail(where + ": bool \"" + it.key() + "\" needs true or false");
    // Kept with the value wanted, so a transition can wait for a bool to be false as well as true.
    tr.bools.emplace_back(it.key(), it.value().get<bool>());
  }
  return true;
}

bool readTransitionTiming(Reader& r, const Json& t, const std::string& where,
                          AnimatorTransition& tr) {
  // -1 marks an absent key, as number refuses negatives from the file. An exitTime of 0 is
  // therefore kept as a real condition, met at once at any speed above 0.
  double exitTime = -1;
  if (!r.number(t, "exitTime", where, exitTime, 0, false)) return false;
  if (exitTime >= 0) tr.exitTime = exitTime;
  return r.number(t, "fade", where, tr.fade, 0, false);
}

bool readTransition(Reader& r, const Json& t, size_t i, AnimatorController& c) {
  const std::string where = transitionLabel(i);
  if (!t.is_object()) return r.fail(where + ": must be an object");
  if (!r.onlyKeys(t, {"from", "to", "trigger", "bools", "exitTime", "fade"}, where)) return false;
  AnimatorTransition tr;
  if (!readTransitionEnds(r, t, where, c, tr) || !readTransitionTrigger(r, t, where, c, tr) ||
      !readTransitionBools(r, t, where, c, tr) || !readTransitionTiming(r, t, where, tr))
    return false;
  // Without a condition it would fire in every frame, forever.
  if (tr.trigger.empty() && tr.bools.empty() && !tr.exitTime)
    return r.fail(where + ": needs a trigger, a bool or an exitTime");
  c.transitions.push_back(std::move(tr));
  return true;
}

bool readTransitions(Reader& r, const Json& root, AnimatorController& c) {
  const Json* transitions = r.member(root, "transitions");
  // A controller without transitions is allowed; it stays in its default state.
  if (!transitions) return true;
  if (!transitions->is_array()) return r.fail("\"transitions\" must be a list");
  for (size_t i = 0; i < transitions->size(); ++i)
    if (!readTransition(r, (*transitions)[i], i, c)) return false;
  return true;
}

// Each transition finds its trigger's flag by index: setting or testing a
// trigger in play is then no lookup by name. A controller made by code is
// indexed when it is given, one read from a file when it is parsed.
void indexTriggers(AnimatorController& c) {
  for (AnimatorTransition& t : c.transitions) {
    // The index is the trigger's place in the set's own order, the same order in which
    // Animator::triggerIndex counts and setTriggers_ is laid out. A trigger added later could
    // shift it. A transition without a trigger gets -1.
    const auto it = c.triggers.find(t.trigger);
    t.triggerIndex = it == c.triggers.end() ? -1 : int(std::distance(c.triggers.begin(), it));
  }
}

// Each part after the parts it names: transitions name states and
// parameters, the default names a state.
bool readController(Reader& r, std::string_view text, AnimatorController& c) {
  // The last argument turns exceptions off: bad text comes back as a discarded value, which is
  // tested next.
  const Json root = Json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded()) return r.fail("not valid JSON");
  if (!root.is_object()) return r.fail("not a JSON object");
  return r.onlyKeys(root, {"parameters", "default", "states", "transitions"}, "controller") &&
         readParameters(r, root, c) && readStates(r, root, c) && readDefaultState(r, root, c) &&
         readTransitions(r, root, c);
}

}  // namespace

std::optional<AnimatorController> AnimatorController::parse(std::string_view text,
                                                            std::string* error) {
  Reader r;
  AnimatorController c;
  if (readController(r, text, c)) {
    indexTriggers(c);
    return c;
  }
  // The half-filled controller is dropped on failure; a caller that wants no text passes null.
  if (error) *error = r.problem;
  return std::nullopt;
}

std::optional<AnimatorController> AnimatorController::load(const std::filesystem::path& file,
                                                           std::string* error) {
  // Over limits::kDataFileBytes it is refused before any of it is read.
  const std::string label = "controller " + file.string();
  const auto text = readFileCapped(file, label, limits::kDataFileBytes, error);
  if (!text) return std::nullopt;
  // parse knows no file name, so its text is caught here and gets the label in front.
  std::string problem;
  auto c = parse(*text, &problem);
  if (!c && error) *error = label + ": " + problem;
  return c;
}

// ---------------------------------------------------------------------------
// Animator

void Animator::declareFields(FieldList<Animator>& f) {
  f.add("controller", &Animator::controller);
}

// Loading is the check, and its result is kept: awake then finds controller_ set and does not read
// the file again.
std::string Animator::validateFields() {
  std::string error;
  return loadController(&error) ? std::string() : error;
}

bool Animator::loadController(std::string* error) {
  // Set before the attempt, so a failure counts too and awake does not try the same file again.
  loadTried_ = true;
  if (controller.value.empty()) {
    if (error) *error = "no controller file given";
    return false;
  }
  std::string problem;
  auto file = resolveAsset(engine().config().assetsDir, controller.value, &problem);
  if (!file) {
    if (error) *error = "controller: " + problem;
    return false;
  }
  auto parsed = engine().animators().get(*file, &problem);
  if (!parsed) {
    // Named as the level wrote it: that is the path the designer can find.
    if (error) {
      // The full path is looked for in the message and replaced by the quoted path from the level;
      // a message without it is kept as it is.
      const std::string full = file->string();
      *error = problem;
      if (const size_t at = error->find(full); at != std::string::npos)
        error->replace(at, full.size(), "\"" + controller.value + "\"");
    }
    return false;
  }
  use(std::move(parsed));
  return true;
}

void Animator::setController(AnimatorController c) {
  // Must come before the next line: once shared the controller is const, and holds relies on the
  // indices.
  indexTriggers(c);
  use(std::make_shared<const AnimatorController>(std::move(c)));
}

// Starts afresh on `shared`: bools at their initial values, no trigger set, the default state
// entered now and no fade. A new controller given in play thus drops the state and parameters of
// the old one.
void Animator::use(std::shared_ptr<const AnimatorController> shared) {
  // Each animator changes its own copy, as the controller may be shared. Both reads go through
  // `shared` before the move below empties it.
  bools_ = shared->bools;
  setTriggers_.assign(shared->triggers.size(), 0);
  controller_ = std::move(shared);
  loadTried_ = true;
  current_ = controller_->defaultState;
  previous_ = -1;
  fade_ = 0;
  enteredAt_ = Time::clock();
}

void Animator::awake() {
  // Clones skip the level check: read the file now. One made by code with no
  // path yet is given its controller by that code.
  if (!controller_ && !loadTried_ && !controller.value.empty()) {
    std::string error;
    // A failure is logged and no more: the animator stays without a controller, and update returns
    // at once.
    if (!loadController(&error)) engine().log().line("animator " + objectPath() + ": " + error);
  }
  // The default state starts with the scene, not when the file was read.
  if (controller_ && current_ == controller_->defaultState && previous_ < 0)
    enteredAt_ = Time::clock();
}

std::string Animator::objectPath() const {
  return gameObject().path();
}

void Animator::warnUnknown(std::string_view name, const char* kind) const {
  // One line for each name on this animator, so a misspelt name used in every frame does not fill
  // the log.
  if (!warned_.insert(std::string(name)).second) return;
  engine().log().line("animator " + objectPath() + ": no " + kind + " \"" + std::string(name) +
                      "\" in " + (controller.value.empty() ? "its controller" : controller.value));
}

int Animator::triggerIndex(std::string_view name) const {
  if (!controller_) return -1;
  const auto& triggers = controller_->triggers;
  const auto it = triggers.find(name);
  return it == triggers.end() ? -1 : int(std::distance(triggers.begin(), it));
}

void Animator::setTrigger(std::string_view name) {
  // The object's path is built for the trace alone.
  Trace& trace = engine().trace();
  // Traced before the lookup, so a name the controller does not have appears in the trace as well.
  if (trace.enabled()) trace.trigger(objectPath(), name);
  const int index = triggerIndex(name);
  if (index < 0) {
    warnUnknown(name, "trigger");
    return;
  }
  // A flag and not a count: set twice before an update, it still fires once. It stays set until a
  // transition uses it, resetTrigger clears it or a controller is given anew.
  setTriggers_[size_t(index)] = 1;
}

void Animator::resetTrigger(std::string_view name) {
  const int index = triggerIndex(name);
  if (index < 0) {
    warnUnknown(name, "trigger");
    return;
  }
  setTriggers_[size_t(index)] = 0;
}

bool Animator::isTriggerSet(std::string_view name) const {
  // An unknown name reads as not set and, unlike in setTrigger, is not logged.
  const int index = triggerIndex(name);
  return index >= 0 && setTriggers_[size_t(index)];
}

void Animator::setBool(std::string_view name, bool value) {
  // bools_ holds the declared names, copied in use, so a miss means an undeclared name or no
  // controller at all.
  auto it = bools_.find(name);
  if (it == bools_.end()) {
    warnUnknown(name, "bool");
    return;
  }
  if (it->second == value) return;
  it->second = value;
  if (Trace& trace = engine().trace(); trace.enabled()) trace.flag(objectPath(), name, value);
}

bool Animator::getBool(std::string_view name) const {
  auto it = bools_.find(name);
  if (it == bools_.end()) {
    warnUnknown(name, "bool");
    return false;
  }
  return it->second;
}

bool Animator::hasParameter(std::string_view name) const {
  return controller_ && (controller_->triggers.count(name) || controller_->bools.count(name));
}

const AnimatorState& Animator::currentState() const {
  return controller_ && current_ >= 0 ? controller_->states[size_t(current_)] : kNoState;
}

bool Animator::isInState(std::string_view name) const {
  return controller_ && current_ >= 0 && currentState().name == name;
}

double Animator::normalizedTime() const {
  const AnimatorState& s = currentState();
  if (!controller_) return 0;
  // Runs on past 1 without wrapping, for a looping state too: length 2 and speed 1, entered 3 s
  // ago, give 1.5.
  return (Time::clock() - enteredAt_) * Time::exact(s.speed) / Time::exact(s.length);
}

const AnimatorState* Animator::previousState() const {
  if (!controller_ || previous_ < 0) return nullptr;
  // The earlier state counts only while the fade runs: with a fade of 0.2 it is returned 0.1 s
  // after the change and is gone at 0.2 s. With a fade of 0 there is none from the start.
  if (Time::clock() - enteredAt_ + Time::kTolerance >= fade_) return nullptr;
  return &controller_->states[size_t(previous_)];
}

// True when every condition the transition has is met; one it lacks is not tested. Nothing changes
// here, the trigger is cleared by update.
bool Animator::holds(const AnimatorTransition& t) const {
  if (!t.trigger.empty() && (t.triggerIndex < 0 || !setTriggers_[size_t(t.triggerIndex)]))
    return false;
  for (const auto& [name, value] : t.bools) {
    auto it = bools_.find(name);
    if (it == bools_.end() || it->second != value) return false;
  }
  if (t.exitTime) {
    // In exact scaled seconds, so "exitTime 1 of a 0.5 s clip" is 30 frames
    // at 1/60 s and not 31 by rounding.
    const AnimatorState& s = currentState();
    const double speed = Time::exact(s.speed);
    // At speed 0 the state never advances, so no exit time is reached; the test also keeps 0 out
    // of the division below.
    if (speed <= 0) return false;
    // exitTime counts in clip lengths: 0.5 of a 1 s clip at speed 2 needs 0.25 s.
    const double needed = *t.exitTime * Time::exact(s.length) / speed;
    if (Time::clock() - enteredAt_ + Time::kTolerance < needed) return false;
  }
  return true;
}

// The outgoing state and its entry time are saved before they are overwritten. Entering the
// current state again is allowed and starts its time from 0.
void Animator::enter(int state, double fade) {
  previous_ = current_;
  previousEnteredAt_ = enteredAt_;
  current_ = state;
  enteredAt_ = Time::clock();
  fade_ = fade;
}

// Takes the first transition that holds, in list order, with those from Any ahead of those from
// the current state. A path over two transitions therefore needs two updates.
void Animator::update() {
  if (!controller_ || current_ < 0) return;
  const AnimatorTransition* fired = nullptr;
  for (int pass = 0; pass < 2 && !fired; ++pass) {
    const int from = pass == 0 ? AnimatorTransition::kAny : current_;
    for (const AnimatorTransition& t : controller_->transitions) {
      if (t.from != from) continue;
      // A bool that stays true would otherwise enter the current state again in every update and
      // hold its time at 0. With a trigger it may pass, because the trigger is used up and the
      // state restarts once.
      if (from == AnimatorTransition::kAny && t.to == current_ && t.trigger.empty()) continue;
      if (holds(t)) {
        fired = &t;
        break;
      }
    }
  }
  if (!fired) return;
  // Left set, the trigger could fire again in the next update. Other triggers stay set and wait
  // for a transition that uses them.
  if (!fired->trigger.empty()) resetTrigger(fired->trigger);
  enter(fired->to, fired->fade);
}

}  // namespace dc
