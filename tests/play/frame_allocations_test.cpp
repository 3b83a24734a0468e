// A frame of play touches no heap: each shipped level, played headless with
// its committed solution at 1/60 s, allocates nothing from the frame after
// its start to the frame its win panel shows. The frames that store the
// result (the settings store, the analytics outbox) write to the disk and may
// allocate for it; every other frame must not. No trace is open, as in a
// player's game: a trace's lines are built only for a reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "app/input_script.h"
#include "hud/ui_manager.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/storage/analytics.h"
#include "platform/storage/settings.h"
#include "platform/time/time.h"
#include "setup/game_setup.h"
#include "support/engine_fixture.h"

namespace dc::test {
namespace {

constexpr double kDt = 1.0 / 60;
constexpr int64_t kMaxFrames = 60 * 60;

struct FrameAllocations {
  int64_t frame;
  size_t count;
  std::string firstFrom;  // the stack of the frame's first allocation
};

struct PlayedLevel {
  bool won = false;
  int64_t panelFrame = 0;
  std::vector<int64_t> ioFrames;            // frames that wrote the store or the outbox
  std::vector<FrameAllocations> allocated;  // the other frames that allocated
};

PlayedLevel playCounting(int level) {
  PlayedLevel out;
  TempDir dir;
  Engine engine(testConfig(dir.path()));
  setUpGame(engine);
  std::string error;
  EXPECT_TRUE(engine.readBuildList(&error)) << error;
  InputScript script;
  EXPECT_TRUE(loadInputScript(
      std::string(DASHCUT_SOURCE_ASSETS) + "/solutions/" + std::to_string(level) + ".json", script,
      &error))
      << error;
  if (!engine.loadSceneNow(engine.buildList().at(size_t(level)), level, &error)) {
    ADD_FAILURE() << error;
    return out;
  }
  InputPlayer player(std::move(script));
  player.worldToScreen = [&engine](Vec3 p) { return worldToScreenPoint(engine, p); };
  player.hudToScreen = [&engine](const std::string& path) { return hudScreenPoint(engine, path); };
  player.warn = [](const std::string& text) { ADD_FAILURE() << text; };

  // The start frame bakes the navmesh and starts every component: not a frame of play.
  engine.runFrame(player.prepareFrame(1, Time::unscaledClock(), kDt, engine.input()));
  const Ref<GameObject> winPanel = UiManager::instance->winPanel;
  for (int64_t frame = 2; frame <= kMaxFrames; ++frame) {
    const double dt = player.prepareFrame(frame, Time::unscaledClock(), kDt, engine.input());
    const uint64_t settingsBefore = engine.settings().revision();
    const uint64_t eventsBefore = engine.analytics().eventsStored();
    bench::keepNextAllocationStack();
    const size_t before = bench::allocations();
    engine.runFrame(dt);
    const size_t count = bench::allocations() - before;
    if (engine.settings().revision() != settingsBefore ||
        engine.analytics().eventsStored() != eventsBefore)
      out.ioFrames.push_back(frame);
    else if (count > 0)
      out.allocated.push_back({frame, count, bench::keptAllocationStack()});
    if (winPanel && winPanel->activeSelf()) {
      out.won = true;
      out.panelFrame = frame;
      break;
    }
  }
  return out;
}

// The first of our own functions on an allocation's stack: what allocated.
std::string allocator(const std::string& stack) {
  for (size_t at = 0; at < stack.size();) {
    const size_t end = std::min(stack.find('\n', at), stack.size());
    const std::string line = stack.substr(at, end - at);
    if (const size_t name = line.find("dc::"); name != std::string::npos)
      return line.substr(name, line.find('(', name) - name);
    at = end + 1;
  }
  return "?";
}

// Each frame that allocated, with what allocated first in it, and the first
// one's stack down to the frame.
std::string describe(const std::vector<FrameAllocations>& frames) {
  std::string out;
  for (const FrameAllocations& f : frames)
    out += "frame " + std::to_string(f.frame) + ": " + std::to_string(f.count) + ", first by " +
           allocator(f.firstFrom) + "\n";
  if (frames.empty()) return out;
  const std::string& stack = frames[0].firstFrom;
  const size_t frameLine = stack.find("Engine::runFrame");
  out += "the first allocation of frame " + std::to_string(frames[0].frame) + ":\n" +
         stack.substr(0, stack.find('\n', frameLine));
  return out;
}

// Disabled while the animator's triggers and the HUD's button lookup still
// allocate (its message names them): enable it with their fix.
TEST(FrameAllocations, EachShippedLevelPlaysItsSolutionWithoutTouchingTheHeap) {
  for (int level = 1; level <= 5; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const PlayedLevel played = playCounting(level);
    ASSERT_TRUE(played.won) << "the solution did not reach the win panel";
    EXPECT_TRUE(played.allocated.empty()) << describe(played.allocated);
    // The store and the outbox are written once, in the frame the panel shows.
    EXPECT_EQ(played.ioFrames, std::vector<int64_t>{played.panelFrame});
  }
}

}  // namespace
}  // namespace dc::test
