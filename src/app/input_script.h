// Input scripts for headless runs: a JSON list of timed entries (the format
// is in docs/levels.md, "Input scripts").
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/input.h"

namespace dc {

struct InputEntry {
  enum class Type { Tap, TapWorld, TapHud, Hold, KeyDown, KeyUp, Axis, Hitch };
  Type type = Type::Tap;
  std::optional<int64_t> frame;  // the entry applies in this frame (1 is the first) ...
  double t = 0;                  // ... or in the first frame starting at or after t
  Vec2 screen{0};
  Vec3 world{0};
  std::string name;  // HUD path or axis name
  Key key = Key::A;
  double value = 0;  // hold duration, axis value or hitch length
};

struct InputScript {
  std::vector<InputEntry> entries;
};

// Parses a script; false with the message in `error` on a malformed file.
bool parseInputScript(const std::string& text, const std::string& fileName, InputScript& out,
                      std::string* error);
bool loadInputScript(const std::filesystem::path& file, InputScript& out, std::string* error);
std::optional<Key> keyFromName(std::string_view name);

// Feeds a script into the engine's input frame by frame.
class InputPlayer {
 public:
  // Screen point of a world point (through the main camera) and the centre of
  // a HUD object; each empty when the scene has no camera or no such object.
  std::function<std::optional<Vec2>(Vec3)> worldToScreen;
  std::function<std::optional<Vec2>(const std::string&)> hudToScreen;
  std::function<void(const std::string&)> warn;

  explicit InputPlayer(InputScript script);
  // Before frame `frame`, which starts at unscaled time `startTime`: pushes the
  // due entries into `input` and returns the frame's length (a hitch changes it).
  double prepareFrame(int64_t frame, double startTime, double dt, Input& input);

 private:
  struct Release {
    double at;      // unscaled time of the release, or
    int64_t frame;  // the frame of the release
    Vec2 p;
  };
  bool due(const InputEntry& e, int64_t frame, double startTime) const;
  void press(Vec2 p, Input& input);

  InputScript script_;
  std::vector<bool> done_;
  std::vector<Release> releases_;
};

}  // namespace dc
