// The game through the real binary: boot from the loader, taps, the
// out-of-moves failure and the retry, read from the trace of `dashcut sim`.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "play/game_fixture.h"
#include "support/run_dashcut.h"

namespace dc::test {
namespace {

// Writes the tap script, runs the binary on it and returns the whole trace as text. Both file
// names are built from the given name, so runs that share a directory need different names or the
// later one overwrites the earlier.
std::string sim(const TempDir& dir, const std::string& name, const std::string& args,
                const std::string& input) {
  const auto script = dir.path() / (name + ".input.json");
  const auto trace = dir.path() / (name + ".jsonl");
  // The stream is a temporary, destroyed at the end of this statement, so the script is flushed
  // and closed before the binary opens it.
  std::ofstream(script) << input;
  const std::string command = std::string(DASHCUT_BINARY) + " sim " + args + " --input " +
                              script.string() + " --trace " + trace.string() + " 2>/dev/null";
  const int status = std::system(command.c_str());
  // std::system returns a wait status, whose exit code means something only if the process exited
  // normally; hence WIFEXITED is tested first.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  return readFile(trace);
}

TEST(SimGame, BootsLevelOneDashesFailsOnceOutOfMovesAndRetries) {
  TempDir dir;
  // The first five taps use up the five moves, the one at 4.5 s finds none left and fails the
  // attempt, and the one at 4.8 s must not fail it again. Retry at 5.2 s reloads the level, and
  // the last tap plays its first move.
  const std::string trace = sim(dir, "loop", "--scene 0 --seconds 7", R"([
    {"t": 0.5, "tapWorld": [-1, 2.78, -1]},
    {"t": 1.3, "tapWorld": [1, 2.78, 2]},
    {"t": 2.1, "tapWorld": [-1, 2.78, 5]},
    {"t": 2.9, "tapWorld": [1, 2.78, 8]},
    {"t": 3.7, "tapWorld": [0, 2.78, 11]},
    {"t": 4.5, "tapWorld": [0, 2.78, 12]},
    {"t": 4.8, "tapWorld": [0, 2.78, 12]},
    {"t": 5.2, "tapHud": "HUD/LosePanel/Retry"},
    {"t": 6.0, "tapWorld": [0, 2.78, -2]}
  ])");
  const auto scenes = linesWith(trace, R"("kind":"scene")");
  // The loader, level 1, and level 1 once more after the retry.
  ASSERT_EQ(scenes.size(), 3u);
  EXPECT_NE(scenes[0].find(R"("index":0)"), std::string::npos);
  EXPECT_NE(scenes[1].find(R"("index":1)"), std::string::npos);
  EXPECT_NE(scenes[2].find(R"("index":1)"), std::string::npos);
  EXPECT_EQ(linesWith(trace, R"("kind":"log","text":"0")").size(), 1u);
  EXPECT_EQ(linesWith(trace, R"("status":"start","p1":"LevelStart","p2":"1")").size(), 2u);
  EXPECT_EQ(linesWith(trace, R"("name":"Hit")").size(), 6u);  // five, then one in the retry
  EXPECT_EQ(linesWith(trace, R"("status":"fail","p1":"LevelFail","p2":"1")").size(), 1u);
  EXPECT_EQ(linesWith(trace, R"("object":"HUD/OutOfMovePanel","active":true)").size(), 1u);
  EXPECT_EQ(linesWith(trace, R"("object":"HUD/LosePanel","active":true)").size(), 1u);
  EXPECT_EQ(linesWith(trace, R"("call":"UiManager.Retry")").size(), 1u);
  const auto moves = linesWith(trace, R"("object":"HUD/MainPanel/Moves")");
  ASSERT_FALSE(moves.empty());
  // The reloaded level counts from nothing: its single tap gives 1/5.
  EXPECT_NE(moves.back().find(R"("text":"1/5")"), std::string::npos);
}

// A click in the window is a screen point; a scripted world tap becomes one
// through the main camera. Either way CheckRay casts the same ray.
TEST(SimGame, AScreenTapAndAWorldTapAtTheSamePointDashTheSame) {
  // This point and the tapWorld literal below must stay the same, or the two runs would tap
  // different places.
  const Vec3 world = onGround(1.5f, 3);
  Vec2 pixel;
  {
    GameFixture game;
    game.open(1);
    const auto p = worldToScreenPoint(game.engine, world);
    ASSERT_TRUE(p);
    pixel = *p;
  }
  TempDir dir;
  const std::string args = "--scene 1 --seconds 1 --watch Hero";
  std::ostringstream screenTap;
  // Nine significant digits carry a float through text unchanged. The default six would round the
  // pixel, and the poses below are compared as exact text.
  screenTap.precision(9);
  screenTap << R"([{"t": 0.5, "tap": [)" << pixel.x << ", " << pixel.y << "]}]";
  const auto byWorld = linesWith(
      sim(dir, "world", args, R"([{"t": 0.5, "tapWorld": [1.5, 2.78, 3]}])"), R"("kind":"pose")");
  const auto byScreen = linesWith(sim(dir, "screen", args, screenTap.str()), R"("kind":"pose")");
  ASSERT_FALSE(byWorld.empty());
  EXPECT_EQ(byWorld.back(), byScreen.back());
  EXPECT_NE(byWorld.back(), byWorld.front());  // it did dash
}

}  // namespace
}  // namespace dc::test
