/*
 * Turns a JSON list of timed entries into an InputScript, then plays it into the engine's input
 * frame by frame. Each entry has its actions counted, its time read and its action handed to the
 * matching reader; the first problem refuses the whole script. prepareFrame, called once per frame
 * with rising frame and time, first sends the releases that earlier presses queued, then plays
 * each entry that is due. The done flags and the queued releases carry over between frames, so a
 * player goes through its script once.
 */
#include "app/input_script.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/base/limits.h"
#include "platform/storage/file_read.h"
#include "platform/time/time.h"

namespace dc {

using nlohmann::json;

// The match is exact and case-sensitive: "Space" is found, "space" is not.
std::optional<Key> keyFromName(std::string_view name) {
  static constexpr std::pair<std::string_view, Key> kKeys[] = {
      {"A", Key::A},   {"Space", Key::Space},  {"Left", Key::Left}, {"Right", Key::Right},
      {"Up", Key::Up}, {"Down", Key::Down},    {"W", Key::W},       {"S", Key::S},
      {"D", Key::D},   {"Escape", Key::Escape}};
  for (auto& [n, k] : kKeys)
    if (n == name) return k;
  return std::nullopt;
}

namespace {

// A coordinate that survives the trip to float: a huge value would become
// infinity and carry a NaN into the camera's ray.
bool readCoordinate(const json& j, float& out) {
  if (!j.is_number()) return false;
  const double v = j.get<double>();
  // Float reaches about 3.4e38, so a value within this bound cannot overflow in the cast.
  if (!std::isfinite(v) || std::fabs(v) > 1e30) return false;
  out = float(v);
  return true;
}

// Fills n floats in a row from `out`. Callers pass a vector's x, so its members must lie next to
// each other in order. A refusal can leave the first few already written.
bool readVec(const json& j, int n, float* out) {
  if (!j.is_array() || j.size() != size_t(n)) return false;
  for (int i = 0; i < n; ++i)
    if (!readCoordinate(j[size_t(i)], out[i])) return false;
  return true;
}

using Type = InputEntry::Type;

// Each action's reader: an empty string on success, else what is wrong with
// the entry `j`.

std::string readTap(const json& j, InputEntry& e) {
  e.type = Type::Tap;
  if (!readVec(j["tap"], 2, &e.screen.x)) return "'tap' must be [x, y] in screen pixels";
  return {};
}

std::string readTapWorld(const json& j, InputEntry& e) {
  e.type = Type::TapWorld;
  if (!readVec(j["tapWorld"], 3, &e.world.x)) return "'tapWorld' must be [x, y, z]";
  return {};
}

std::string readTapHud(const json& j, InputEntry& e) {
  e.type = Type::TapHud;
  if (!j["tapHud"].is_string()) return "'tapHud' must be an object path";
  e.name = j["tapHud"].get<std::string>();
  return {};
}

std::string readHold(const json& j, InputEntry& e) {
  e.type = Type::Hold;
  if (!readVec(j["hold"], 2, &e.screen.x)) return "'hold' must be [x, y] in screen pixels";
  // A const json must not be indexed by a key it lacks, so contains() comes before the lookups.
  if (!j.contains("duration") || !j["duration"].is_number() || j["duration"].get<double>() < 0)
    return "'hold' needs a 'duration' in seconds";
  e.value = j["duration"].get<double>();
  return {};
}

std::string readKey(const json& k, InputEntry& e) {
  auto key = k.is_string() ? keyFromName(k.get<std::string>()) : std::nullopt;
  if (!key) return "unknown key (A, Space, Left, Right, Up, Down, W, S, D, Escape)";
  e.key = *key;
  return {};
}

std::string readKeyDown(const json& j, InputEntry& e) {
  e.type = Type::KeyDown;
  return readKey(j["keyDown"], e);
}

std::string readKeyUp(const json& j, InputEntry& e) {
  e.type = Type::KeyUp;
  return readKey(j["keyUp"], e);
}

std::string readAxis(const json& j, InputEntry& e) {
  e.type = Type::Axis;
  if (!j["axis"].is_string()) return "'axis' must be \"Horizontal\" or \"Vertical\"";
  e.name = j["axis"].get<std::string>();
  if (e.name != "Horizontal" && e.name != "Vertical")
    return "'axis' must be \"Horizontal\" or \"Vertical\"";
  if (!j.contains("value") || !j["value"].is_number()) return "'axis' needs a 'value'";
  e.value = j["value"].get<double>();
  return {};
}

std::string readHitch(const json& j, InputEntry& e) {
  e.type = Type::Hitch;
  if (!j["hitch"].is_number() || j["hitch"].get<double>() <= 0)
    return "'hitch' must be a frame length in seconds";
  e.value = j["hitch"].get<double>();
  return {};
}

struct Action {
  const char* key;
  std::string (*read)(const json& j, InputEntry& e);
};

// Drives both the one-action check and the dispatch. A new action needs a row here, a case in
// prepareFrame and its name in readAction's message.
constexpr Action kActions[] = {{"tap", readTap},         {"tapWorld", readTapWorld},
                               {"tapHud", readTapHud},   {"hold", readHold},
                               {"keyDown", readKeyDown}, {"keyUp", readKeyUp},
                               {"axis", readAxis},       {"hitch", readHitch}};

// Two actions in one entry would play only one of them, silently.
std::string checkOneAction(const json& j) {
  int actions = 0;
  for (const Action& a : kActions) actions += j.contains(a.key) ? 1 : 0;
  if (actions > 1) return "an entry holds one action; split it into two entries";
  return {};
}

std::string readWhen(const json& j, InputEntry& e) {
  if (j.contains("frame") && j.contains("t")) return "an entry is at a 'frame' or a 't', not both";
  if (j.contains("frame")) {
    // The type is tested before the value is read. 3 passes, but 3.0 is refused because JSON
    // parsing stores it as a floating-point number.
    if (!j["frame"].is_number_integer() || j["frame"].get<int64_t>() < 1)
      return "'frame' must be a whole number from 1";
    e.frame = j["frame"].get<int64_t>();
  } else if (j.contains("t")) {
    if (!j["t"].is_number() || j["t"].get<double>() < 0) return "'t' must be a time >= 0";
    e.t = j["t"].get<double>();
  } else {
    return "an entry needs 'frame' or 't'";
  }
  return {};
}

// By then the entry holds at most one action.
std::string readAction(const json& j, InputEntry& e) {
  // The readers index their key without checking it, which holds because contains() has just found
  // it.
  for (const Action& a : kActions)
    if (j.contains(a.key)) return a.read(j, e);
  return "unknown entry (tap, tapWorld, tapHud, hold, keyDown, keyUp, axis, hitch)";
}

// One entry; an empty string on success, else what is wrong with it.
std::string parseEntry(const json& j, InputEntry& e) {
  if (!j.is_object()) return "an entry must be an object";
  std::string problem = checkOneAction(j);
  if (problem.empty()) problem = readWhen(j, e);
  if (problem.empty()) problem = readAction(j, e);
  return problem;
}

}  // namespace

bool parseInputScript(const std::string& text, const std::string& fileName, InputScript& out,
                      std::string* error) {
  auto refuse = [&](const std::string& problem) {
    if (error) *error = fileName + ": " + problem;
    return false;
  };
  // The last argument turns exceptions off, so bad text comes back as a discarded value.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) return refuse("not valid JSON");
  if (!j.is_array()) return refuse("an input script is a list of entries");
  std::vector<InputEntry> entries;
  for (size_t i = 0; i < j.size(); ++i) {
    InputEntry e;
    std::string problem = parseEntry(j[i], e);
    // The index in the message counts from 0.
    if (!problem.empty()) return refuse("entry " + std::to_string(i) + ": " + problem);
    entries.push_back(e);
  }
  // Reached only when every entry has passed, so a refused script leaves `out` unchanged.
  out.entries = std::move(entries);
  return true;
}

bool loadInputScript(const std::filesystem::path& file, InputScript& out, std::string* error) {
  // Over limits::kDataFileBytes it is refused before any of it is read.
  const auto text = readFileCapped(file, file.string(), limits::kDataFileBytes, error);
  if (!text) return false;
  return parseInputScript(*text, file.string(), out, error);
}

// done_ takes its size from script_, so script_ must be declared before it in the class.
InputPlayer::InputPlayer(InputScript script)
    : script_(std::move(script)), done_(script_.entries.size(), false) {}

// An entry whose moment has passed still counts as due, so one that a long frame jumped over plays
// at the next call. The tolerance lets a sum of frame times that lands a hair under `t` still
// reach it.
bool InputPlayer::due(const InputEntry& e, int64_t frame, double startTime) const {
  if (e.frame) return *e.frame <= frame;
  return startTime + Time::kTolerance >= e.t;
}

// The move goes first, so the pointer is already at p when the press arrives.
void InputPlayer::press(Vec2 p, Input& input) {
  input.pushPointerMove(p);
  input.pushPointerDown(p);
}

double InputPlayer::prepareFrame(int64_t frame, double startTime, double dt, Input& input) {
  // Releases first: a tap is down for exactly one frame.
  for (size_t i = 0; i < releases_.size();) {
    const Release& r = releases_[i];
    // Taps are queued with a frame number, holds with frame 0 and a time instead.
    const bool now = r.frame ? r.frame <= frame : startTime + Time::kTolerance >= r.at;
    if (now) {
      input.pushPointerUp(r.p);
      // Erasing shifts the next release into slot i, so i stays put. r no longer refers to this
      // release afterwards, which is why the pointer goes up first.
      releases_.erase(releases_.begin() + long(i));
    } else {
      ++i;
    }
  }
  using T = InputEntry::Type;
  for (size_t i = 0; i < script_.entries.size(); ++i) {
    const InputEntry& e = script_.entries[i];
    if (done_[i] || !due(e, frame, startTime)) continue;
    // Marked before it plays, so a tap skipped for want of a camera or HUD object is not tried
    // again.
    done_[i] = true;
    switch (e.type) {
      case T::Tap:
        press(e.screen, input);
        // A tap played in frame 10 is released at the start of frame 11.
        releases_.push_back({0, frame + 1, e.screen});
        break;
      case T::TapWorld: {
        auto p = worldToScreen ? worldToScreen(e.world) : std::nullopt;
        if (!p) {
          if (warn) warn("input: world tap skipped, the scene has no main camera");
          break;
        }
        press(*p, input);
        releases_.push_back({0, frame + 1, *p});
        break;
      }
      case T::TapHud: {
        auto p = hudToScreen ? hudToScreen(e.name) : std::nullopt;
        if (!p) {
          if (warn) warn("input: HUD tap skipped, no HUD object '" + e.name + "'");
          break;
        }
        press(*p, input);
        releases_.push_back({0, frame + 1, *p});
        break;
      }
      case T::Hold:
        press(e.screen, input);
        // This frame's releases have already been sent, so even a hold of 0 seconds stays down
        // until the next call.
        releases_.push_back({startTime + e.value, 0, e.screen});
        break;
      case T::KeyDown:
        input.pushKey(e.key, true);
        break;
      case T::KeyUp:
        input.pushKey(e.key, false);
        break;
      case T::Axis:
        input.setAxis(e.name, float(e.value));
        break;
      case T::Hitch:
        // Replaces the length of this frame alone; when several hitches are due together, the last
        // in the script wins.
        dt = e.value;
        break;
    }
  }
  return dt;
}

}  // namespace dc
