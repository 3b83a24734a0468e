// The bytes as a scene file, loaded as a level with the shipped templates and
// models and played for half a second with two taps, as `dashcut sim` plays
// one. A refused file is fine; a crash, a sanitizer report or a hang is not.
// Whatever text the quick JSON reader takes must read as nlohmann reads it,
// node kinds included, and its scan must take the same texts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/input_script.h"
#include "fuzz_support.h"
#include "platform/core/engine.h"
#include "platform/storage/json_quick.h"
#include "platform/time/time.h"
#include "setup/game_setup.h"

namespace {

constexpr int kFrames = 30;
constexpr double kFrameTime = 1.0 / 60;

// A tap on the screen and one on the ground ahead of the origin, through the
// camera as a player's finger goes: both reach the hero, the HUD and the
// camera's screen-point code.
dc::InputScript twoTaps() {
  dc::InputScript script;
  dc::InputEntry tap;
  tap.type = dc::InputEntry::Type::Tap;
  tap.frame = 3;
  tap.screen = {540, 1100};
  script.entries.push_back(tap);
  dc::InputEntry world;
  world.type = dc::InputEntry::Type::TapWorld;
  world.frame = 15;
  world.world = {1, 0, 5};
  script.entries.push_back(world);
  return script;
}

bool sameDocument(const nlohmann::json& a, const nlohmann::json& b) {
  if (a.type() != b.type() || a.size() != b.size()) return false;
  if (a.is_object()) {
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
      if (i.key() != j.key() || !sameDocument(*i, *j)) return false;
    return true;
  }
  if (a.is_array()) {
    for (size_t i = 0; i < a.size(); ++i)
      if (!sameDocument(a[i], b[i])) return false;
    return true;
  }
  return a == b;
}

struct TakesAll : dc::QuickJsonVisitor {
  bool quickValue() override { return true; }
  bool quickOpen(char) override { return true; }
  void quickClose() override {}
  void quickKey(std::string_view) override {}
  bool quickInteger(bool) override { return true; }
};

void quickReaderAgrees(std::string_view text) {
  nlohmann::json quick;
  TakesAll all;
  const bool taken = dc::parseQuickJson(text, quick);
  if (dc::scanQuickJson(text, all) != taken) std::abort();
  if (!taken) return;
  const nlohmann::json slow = nlohmann::json::parse(text, nullptr, false);
  // -0.0 and 0.0 are == and both kinds are float: their bits must agree too.
  if (slow.is_discarded() || !sameDocument(quick, slow) || quick.dump() != slow.dump())
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quickReaderAgrees(dc::fuzz::bytesOf(data, size));
  const auto file = dc::fuzz::writeScratchFile("level.json", dc::fuzz::bytesOf(data, size));
  auto session = dc::fuzz::makeGameSession();
  dc::Engine& engine = session->engine();
  std::string error;
  if (!engine.loadSceneNow(file, 1, &error)) return 0;

  dc::InputPlayer player(twoTaps());
  player.worldToScreen = [&](dc::Vec3 p) { return dc::worldToScreenPoint(engine, p); };
  player.hudToScreen = [&](const std::string& path) { return dc::hudScreenPoint(engine, path); };
  player.warn = [](const std::string&) {};
  for (int frame = 1; frame <= kFrames; ++frame) {
    const double dt =
        player.prepareFrame(frame, dc::Time::unscaledClock(), kFrameTime, engine.input());
    engine.runFrame(dt);
  }
  return 0;
}
