// The game's sounds and vibrations at its moments, read from the trace of
// whole attempts at level 1: its committed solution (a win) and a dash into
// its barrel (a failure), with "Sound" and "Haptics" on and off.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/haptics.h"
#include "platform/storage/settings.h"
#include "platform/time/time.h"
#include "play/game_fixture.h"
#include "setup/game_setup.h"
#include "support/run_dashcut.h"

namespace dc::test {
namespace {

struct Played {
  std::string name;
  double pitch = 1;
  bool muted = false;
};

std::vector<Played> sounds(GameFixture& game) {
  std::vector<Played> out;
  for (const std::string& line : game.lines({R"("kind":"sound")"})) {
    const auto j = nlohmann::json::parse(line);
    out.push_back({j["name"], j["pitch"], j.value("muted", false)});
  }
  return out;
}

// The names in order, a run of one name written once.
std::vector<std::string> runs(const std::vector<Played>& played) {
  std::vector<std::string> out;
  for (const Played& p : played)
    if (out.empty() || out.back() != p.name) out.push_back(p.name);
  return out;
}

void playSolution(GameFixture& game, int level, double seconds) {
  std::string error;
  InputScript script;
  ASSERT_TRUE(loadInputScript(
      std::string(DASHCUT_SOURCE_ASSETS) + "/solutions/" + std::to_string(level) + ".json", script,
      &error))
      << error;
  InputPlayer player(std::move(script));
  player.worldToScreen = [&game](Vec3 p) { return worldToScreenPoint(game.engine, p); };
  const int frames = int(seconds * 60);
  for (int frame = 2; frame < frames; ++frame)
    game.engine.runFrame(
        player.prepareFrame(frame, Time::unscaledClock(), kDt, game.engine.input()));
}

TEST(GameFeedback, LevelOnesSolutionSoundsEachMomentInOrder) {
  GameFixture game;
  game.open(1);
  playSolution(game, 1, 10);
  const auto played = sounds(game);
  EXPECT_EQ(runs(played), (std::vector<std::string>{"music", "tap", "whoosh", "cut", "tap",
                                                    "whoosh", "cut", "tap", "whoosh", "cut",
                                                    "coin_land", "coin_pickup", "door", "win"}));
  std::vector<double> cuts, pickups;
  int landings = 0;
  for (const Played& p : played) {
    EXPECT_FALSE(p.muted);
    if (p.name == "cut") cuts.push_back(p.pitch);
    if (p.name == "coin_pickup") pickups.push_back(p.pitch);
    landings += p.name == "coin_land";
  }
  // Each cut of the combo a semitone above the one before.
  ASSERT_EQ(cuts.size(), 3u);
  EXPECT_DOUBLE_EQ(cuts[0], 1);
  EXPECT_NEAR(cuts[1], 1.0595, 1e-3);
  EXPECT_NEAR(cuts[2], 1.1225, 1e-3);
  // Every coin of the three bursts lands, and the pickups climb to an octave and stay.
  EXPECT_EQ(landings, 15);
  ASSERT_EQ(pickups.size(), 15u);
  EXPECT_TRUE(std::is_sorted(pickups.begin(), pickups.end()));
  EXPECT_DOUBLE_EQ(pickups.back(), 2);

  // A buzz per cut and the win's pattern, in the frame of each.
  EXPECT_EQ(game.count({R"("kind":"haptic","pattern":[15])"}), 3u);
  const auto win = game.lines({R"("kind":"haptic","pattern":[30,60,30])"});
  ASSERT_EQ(win.size(), 1u);
  const auto winSound = game.lines({R"("kind":"sound","name":"win")"});
  ASSERT_EQ(winSound.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(win[0])["frame"], nlohmann::json::parse(winSound[0])["frame"]);
  EXPECT_EQ(game.count({R"("object":"HUD/WinPanel","active":true)"}), 1u);

  // The win panel's button clicks as it is pressed.
  game.tapHud("HUD/WinPanel/Continue");
  EXPECT_EQ(game.count({R"("kind":"sound","name":"click")"}), 1u);
  EXPECT_EQ(game.count({R"("kind":"button")"}), 1u);
}

// The tap, the dash into the barrel, its explosion, and the sting and buzz
// as the lose panel shows; the sting is still playing after the retry.
TEST(GameFeedback, ADashIntoTheBarrelExplodesThenStings) {
  GameFixture game;
  game.open(1);
  const Vec3 barrel = game.find("Barrel").position();
  game.tapWorld(onGround(barrel.x, barrel.z));
  game.seconds(4);
  EXPECT_EQ(game.count({R"("object":"HUD/LosePanel","active":true)"}), 1u);
  EXPECT_EQ(runs(sounds(game)),
            (std::vector<std::string>{"music", "tap", "whoosh", "explosion", "sting"}));
  EXPECT_EQ(game.count({R"("kind":"haptic","pattern":[60])"}), 1u);
}

TEST(GameFeedback, SoundAndHapticsOffAreTracedMutedAndStartNothing) {
  const struct { int32_t sound, haptics; } cases[] = {{1, 1}, {0, 1}, {1, 0}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("Sound " + std::to_string(c.sound) + ", Haptics " + std::to_string(c.haptics));
    GameFixture game;
    int buzzes = 0;
    game.engine.haptics().setSink([&buzzes](std::span<const int32_t>) { ++buzzes; });
    game.engine.settings().setInt("Sound", c.sound);
    game.engine.settings().setInt("Haptics", c.haptics);
    game.open(1);
    playSolution(game, 1, 10);
    const auto played = sounds(game);
    ASSERT_EQ(played.size(), 42u);
    for (const Played& p : played) EXPECT_EQ(p.muted, c.sound == 0) << p.name;
    EXPECT_EQ(game.engine.audio().device().started() > 0, c.sound == 1);
    EXPECT_EQ(game.count({R"("kind":"haptic")"}), 4u);
    EXPECT_EQ(game.count({R"("kind":"haptic")", R"("muted":true)"}), c.haptics ? 0u : 4u);
    EXPECT_EQ(buzzes, c.haptics ? 4 : 0);
  }
}

// A change during play holds from the next sound on, without a restart.
TEST(GameFeedback, TurningSoundOffDuringPlayMutesTheNextSound) {
  GameFixture game;
  game.open(1);
  const Vec3 barrel = game.find("Barrel").position();
  game.tapWorld(onGround(barrel.x, barrel.z));
  game.frames(1);
  const int64_t started = game.engine.audio().device().started();
  EXPECT_EQ(started, 3);  // the level's music, the tap and the whoosh
  game.engine.settings().setInt("Sound", 0);
  game.seconds(4);
  EXPECT_EQ(game.engine.audio().device().started(), started);
  EXPECT_EQ(game.count({R"("kind":"sound")", R"("muted":true)"}), 2u);  // explosion, sting
}

// Through the binary: `--set` stores the key before the scene starts, and a
// stored value that is neither 0 nor 1 plays as on, logged once.
TEST(GameFeedback, SetOnTheCommandLineMutesTheRun) {
  TempDir dir;
  const struct {
    const char* set;
    size_t muted;
    size_t logged;
  } cases[] = {{"Sound=0", 42, 0}, {"Sound=7", 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    const auto trace = dir.path() / "trace.jsonl";
    const std::string command = std::string(DASHCUT_BINARY) + " sim --assets " +
                                DASHCUT_SOURCE_ASSETS + " --scene 1 --seconds 10 --set " + c.set +
                                " --input " + DASHCUT_SOURCE_ASSETS + "/solutions/1.json --trace " +
                                trace.string() + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string text = readFile(trace);
    EXPECT_EQ(linesWith(text, R"("kind":"sound")").size(), 42u);
    EXPECT_EQ(linesWith(text, R"("muted":true)").size(), c.muted);
    EXPECT_EQ(linesWith(text, "neither 0 nor 1").size(), c.logged);
  }
}

}  // namespace
}  // namespace dc::test
