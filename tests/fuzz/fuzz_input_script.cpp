// The bytes as an input script: parsed as `dashcut sim --input` parses one
// and, when accepted, played into the engine's input for four seconds of
// frames (hitches change a frame's length, holds release by time).
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/input_script.h"
#include "fuzz_support.h"
#include "platform/core/input.h"

namespace {

constexpr int kFrames = 240;
constexpr double kFrameTime = 1.0 / 60;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dc::InputScript script;
  std::string error;
  if (!dc::parseInputScript(std::string(dc::fuzz::bytesOf(data, size)), "script.json", script,
                            &error))
    return 0;

  // A camera that maps the ground plane straight onto the screen, and a HUD
  // that has only the objects whose path starts with "HUD".
  dc::InputPlayer player(std::move(script));
  player.worldToScreen = [](dc::Vec3 p) { return std::optional<dc::Vec2>({p.x, p.z}); };
  player.hudToScreen = [](const std::string& path) {
    return path.starts_with("HUD") ? std::optional<dc::Vec2>({10, 20}) : std::nullopt;
  };
  player.warn = [](const std::string&) {};
  dc::Input input;
  double clock = 0;
  for (int frame = 1; frame <= kFrames; ++frame) {
    clock += player.prepareFrame(frame, clock, kFrameTime, input);
    input.beginFrame();
  }
  return 0;
}
