// The level's ending on the first level: its timeline from the last cut, one
// ending per won attempt however many runs of the clear find the level
// cleared, every coin gathered (also at 10 frames a second), and the stored
// level over three wins.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>

#include "platform/base/locale_grouping.h"
#include "platform/hud/text_label.h"
#include "platform/storage/settings.h"
#include "platform/time/time.h"
#include "play/cut_helpers.h"

namespace dc::test {
namespace {

// Logged once for each coin gathered, so counting these lines counts coins.
const std::string kReached = R"("kind":"log","text":"Reached")";
const std::string kComplete = R"("kind":"analytics","status":"complete")";
const std::string kHeroExit = R"("kind":"trigger","object":"Hero","name":"Exit")";
const std::string kWinShown = R"("kind":"active","object":"HUD/WinPanel","active":true)";

// Skips references that no longer point to a coin. The raw pointers are meant for use at once,
// before another frame can remove one.
std::vector<GameObject*> coinsOf(TapController& hero) {
  std::vector<GameObject*> out;
  for (auto& coin : hero.coins)
    if (coin) out.push_back(coin.get());
  return out;
}

// Plays a script of world taps (the shipped solution's format) from now on.
void playTaps(GameFixture& game, const nlohmann::json& taps) {
  // Script time already played, in seconds. A tap given by frame is converted first: frame 31 is
  // (31 - 1) / 60 = 0.5 s.
  double now = 0;
  for (const auto& tap : taps) {
    // Frame 1 starts at 0 s.
    const double t =
        tap.contains("frame") ? (tap["frame"].get<double>() - 1) * kDt : tap["t"].get<double>();
    // Waits only for what is left until this tap. A negative difference runs no frames, since the
    // loop in `frames` does not start.
    game.seconds(t - now);
    const auto& p = tap["tapWorld"];
    game.tapWorld({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
    // The tap itself ran one frame, which the next wait must not count again.
    now = t + kDt;
  }
}

nlohmann::json solution() {
  return GameFixture::readJson(std::filesystem::path(DASHCUT_SOURCE_ASSETS) / "solutions/1.json");
}

TEST(LevelClear, FromTheLastCutCoinsRiseFlyAndCountThenTheHeroWalksOutAndWins) {
  GameFixture game;
  game.open(1);
  TapController& hero = game.hero();
  cut(game, "Enemy 1");
  // The cuts are more than 0.5 s apart, so the clear started by an earlier cut does not find the
  // level cleared; the timeline below hangs on the last cut alone.
  game.seconds(0.6);
  cut(game, "Enemy 2");
  game.seconds(0.6);
  cut(game, "Enemy 3");
  // Two origins are needed because slow motion holds back the scaled clock but not the real one.
  // The ending's steps are measured on the first, the length of the slow motion on the second.
  const double cutAt = Time::clock();
  const double cutAtReal = Time::unscaledClock();

  // Four frames, about 0.07 s, let the last burst drop its coins while the lift at 0.2 s is still
  // ahead.
  game.frames(4);
  ASSERT_EQ(hero.coins.size(), 15u);
  while (Time::clock() < cutAt + 0.2 - 1e-9) game.frames(1);
  // The 1e-9 in the wait absorbs rounding in the summed clock, which could otherwise cost one
  // frame too many.
  EXPECT_FALSE(hero.canPlay) << "play stops with the lift, 0.2 s after the last cut";
  while (Time::clock() < cutAt + 0.4 - 1e-9) game.frames(1);
  for (GameObject* coin : coinsOf(hero)) EXPECT_EQ(coin->position().y, 3.5f) << "risen";

  // Enough for the win at 6.2 s: about 7.4 s of real time will have passed since the cut, and the
  // second of slow motion counts as only 0.3 s, which leaves 6.7 s on the scaled clock.
  game.seconds(7);
  const auto reached = game.lines({kReached});
  ASSERT_EQ(reached.size(), 15u);
  for (const auto& line : reached) EXPECT_NEAR(timeOf(line) - cutAt, 1.2, 1e-6);
  const auto coinTexts = game.lines({R"("kind":"text","object":"HUD/MainPanel/Coins")"});
  ASSERT_EQ(coinTexts.size(), 16u);  // "0" at the start, then +10 per coin
  EXPECT_NE(coinTexts.back().find(R"("text":"150")"), std::string::npos);
  EXPECT_TRUE(hero.coins.empty());
  EXPECT_EQ(hero.coinsEarned, 150);

  // Slow motion from 0.5 s, for 1 s of real time.
  const auto slow = game.lines({R"("kind":"timescale","value":0.3,"step":0.006)"});
  ASSERT_EQ(slow.size(), 1u);
  EXPECT_NEAR(timeOf(slow[0]) - cutAt, 0.5, 1e-6);
  // Zero means not found yet. Lines with the normal scale may also precede the slow motion, so
  // only the first one after it counts; if there is none, the zero fails the check below.
  double normalAgain = 0;
  for (const auto& line : game.lines({R"("kind":"timescale","value":1,"step":0.02)"}))
    if (normalAgain == 0 && realTimeOf(line) > realTimeOf(slow[0])) normalAgain = realTimeOf(line);
  // Slow motion starts 0.5 s after the cut, when both clocks still agree, and lasts 1 s of real
  // time.
  EXPECT_NEAR(normalAgain - cutAtReal, 1.5, 1e-6);

  // The way out at 3.2 s, and one ending at 6.2 s.
  const auto exits = game.lines({kHeroExit});
  ASSERT_EQ(exits.size(), 1u) << "no dash ended; only the ending's Exit";
  EXPECT_NEAR(timeOf(exits[0]) - cutAt, 3.2, 1e-6);
  const auto walk = game.lines(
      {R"("kind":"nav","object":"Hero","enabled":true,"destination":[0,2.77999997,13])"});
  ASSERT_EQ(walk.size(), 1u);
  EXPECT_NEAR(timeOf(walk[0]) - cutAt, 3.2, 1e-6);
  EXPECT_GE(game.count({R"("kind":"flag","object":"Hero","name":"Run","value":true)"}), 1u)
      << "the walk runs";
  const auto door = game.lines({R"("kind":"preset","object":"Door/Door","id":"Open")"});
  ASSERT_EQ(door.size(), 1u);
  EXPECT_NEAR(timeOf(door[0]) - cutAt, 3.2, 1e-6);

  const auto level = game.lines({R"("kind":"settings","key":"Level","value":2)"});
  const auto win = game.lines({kWinShown});
  const auto complete = game.lines({kComplete, R"("p1":"LevelComplete","p2":"2")"});
  ASSERT_EQ(win.size(), 1u);
  ASSERT_EQ(complete.size(), 1u);
  ASSERT_FALSE(level.empty());
  EXPECT_NEAR(timeOf(win[0]) - cutAt, 6.2, 1e-6);
  EXPECT_NEAR(timeOf(complete[0]) - cutAt, 6.2, 1e-6);
  EXPECT_NEAR(timeOf(level.front()) - cutAt, 6.2, 1e-6);
  EXPECT_EQ(game.count({kComplete}), 1u);
  // The level may be written more than once, but as many writes carry the value 2 as there are
  // writes, so no other value was stored.
  EXPECT_EQ(game.count({R"("kind":"settings","key":"Level")"}), level.size());
  EXPECT_EQ(game.ui().currentLevel, 2);
  EXPECT_FALSE(game.ui().mainPanel->activeSelf());
  EXPECT_FALSE(game.ui().losePanel->activeSelf());
}

TEST(LevelClear, ThreeWinsFromAFreshStoreRaiseTheLevelByOneEach) {
  // One fixture for all three wins: the settings store has to outlive each reopening of the scene
  // for the level to climb.
  GameFixture game;
  for (int win = 1; win <= 3; ++win) {
    SCOPED_TRACE(win);
    game.open(1);
    EXPECT_EQ(game.ui().levelText->text(), "LEVEL: " + std::to_string(win));
    playTaps(game, solution());
    game.seconds(8);
    EXPECT_TRUE(game.ui().winPanel->activeSelf());
    EXPECT_EQ(game.engine.settings().getInt("Level", 1), win + 1);
  }
  // A start reports the level being played and a completion the one it leads to, so starts run 1,
  // 2, 3 and completions 2, 3, 4. The closing quote in the pattern keeps "1" from matching "10".
  for (const char* level : {"1", "2", "3"})
    EXPECT_EQ(
        game.count({R"("status":"start","p1":"LevelStart","p2":")" + std::string(level) + "\""}),
        1u);
  const auto complete = game.lines({kComplete});
  ASSERT_EQ(complete.size(), 3u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_NE(complete[i].find("\"p2\":\"" + std::to_string(i + 2) + "\""), std::string::npos);
  EXPECT_EQ(game.engine.settings().getInt("Level", 1), 4);
  // Three wins of 15 coins; the capture spans all of them.
  EXPECT_EQ(game.count({kReached}), 45u);
}

// Three cuts within 0.5 s give three runs of the clear that find the level
// cleared; the first plays the ending, the others only gather.
TEST(LevelClear, ALastDashThroughThreeEnemiesEndsTheLevelOnceWithEveryCoin) {
  GameFixture game;
  game.openVariant(1, [](nlohmann::json& s) {
    // All three stand on the straight line from the hero's start to the tap, so one dash cuts them
    // in turn.
    placeEnemies(s, {onGround(0, -1), onGround(0, 1), onGround(0, 3)});
  });
  game.tapWorld(onGround(0, 5));
  game.seconds(9);
  const auto hits = game.lines({R"("kind":"log","text":"Hit")"});
  ASSERT_EQ(hits.size(), 3u);
  // Checks the premise of the test: with hits further apart, the runs of the clear would not
  // overlap and a single ending would prove nothing.
  EXPECT_LT(timeOf(hits[2]) - timeOf(hits[0]), 0.5);
  EXPECT_EQ(game.count({kComplete}), 1u);
  EXPECT_EQ(game.count({kWinShown}), 1u);
  EXPECT_EQ(game.count({R"("kind":"preset","object":"Door/Door","id":"Open")"}), 1u);
  EXPECT_EQ(game.count(
                {R"("kind":"nav","object":"Hero","enabled":true,"destination":[0,2.77999997,13])"}),
            1u);
  // One "Exit" at the dash's end, one from the ending.
  EXPECT_EQ(game.count({kHeroExit}), 2u);
  // Three enemies drop 5 coins each, and a coin gathered by two runs would push this past 15.
  EXPECT_EQ(game.count({kReached}), 15u);
  EXPECT_EQ(game.hero().coinsEarned, 150);
  EXPECT_TRUE(game.hero().coins.empty());
  EXPECT_EQ(game.engine.settings().getInt("Level", 1), 2);
}

// At 10 frames a second the last burst is still dropping coins when the first
// lift comes; the later run of the clear lifts those, so none is left behind.
TEST(LevelClear, AtTenFramesASecondEveryCoinOfATwoEnemyFinishIsGathered) {
  GameFixture game;
  game.openVariant(1, [](nlohmann::json& s) { placeEnemies(s, {onGround(0, 0), onGround(0, 2)}); });
  const auto p = worldToScreenPoint(game.engine, onGround(0, 4));
  ASSERT_TRUE(p);
  // The tap is spelled out because `tapScreen` would run its frame at 1/60 s, and here the press
  // has to last one frame of 0.1 s.
  game.engine.input().pushPointerMove(*p);
  game.engine.input().pushPointerDown(*p);
  game.engine.runFrame(0.1);
  game.engine.input().pushPointerUp(*p);
  // 100 frames of 0.1 s make 10 s, past the end of the ending.
  for (int i = 0; i < 100; ++i) game.engine.runFrame(0.1);
  EXPECT_EQ(game.count({R"("kind":"log","text":"Hit")"}), 2u);
  EXPECT_EQ(game.count({kReached}), 10u);
  // Two enemies, 5 coins each, 10 per coin.
  EXPECT_EQ(game.hero().coinsEarned, 100);
  EXPECT_TRUE(game.hero().coins.empty());
  EXPECT_EQ(game.count({kComplete}), 1u);
  EXPECT_TRUE(game.ui().winPanel->activeSelf());
}

TEST(LevelClear, AStoredLevelAtTheLimitStaysThere) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  GameFixture game;
  // Stored before the scene opens, so the attempt starts at the limit. Adding one to the largest
  // int32_t would overflow, so the win has to leave the value alone.
  game.engine.settings().setInt("Level", kMax);
  game.open(1);
  for (const char* enemy : {"Enemy 1", "Enemy 2", "Enemy 3"}) cut(game, enemy);
  game.seconds(7);
  // The completion event carries the unraised level, 2147483647, where a win otherwise reports the
  // next one.
  EXPECT_EQ(game.count({kComplete, R"("p2":"2147483647")"}), 1u);
  EXPECT_EQ(game.engine.settings().getInt("Level", 1), kMax);
  EXPECT_EQ(game.ui().currentLevel, kMax);
}

TEST(LevelClear, TheCoinLabelGroupsItsDigitsAsTheEnginesLocaleDoes) {
  const struct {
    const char* locale;
    DigitGrouping grouping;
    const char* shown;  // after 15 coins on top of 990
  } cases[] = {{"invariant", DigitGrouping{}, "1,140"},
               {"de", digitGroupingFor("de-DE"), "1.140"},
               {"fr", digitGroupingFor("fr-FR"), "1\u202f140"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    GameFixture game(c.grouping);
    // 990 + 15 * 10 = 1140: the total reaches four digits, the first length at which a thousands
    // separator appears.
    game.openVariant(1, [](nlohmann::json& s) { overrideHero(s, "coinsEarned", 990); });
    for (const char* enemy : {"Enemy 1", "Enemy 2", "Enemy 3"}) cut(game, enemy);
    game.seconds(7);
    const auto coinTexts = game.lines({R"("kind":"text","object":"HUD/MainPanel/Coins")"});
    ASSERT_EQ(coinTexts.size(), 16u);
    // The label opens at "0" even though the hero starts with 990; the total shows only once coins
    // are counted.
    EXPECT_NE(coinTexts.front().find(R"("text":"0")"), std::string::npos);
    EXPECT_NE(coinTexts.back().find(std::string(R"("text":")") + c.shown + "\""), std::string::npos)
        << coinTexts.back();
  }
}

TEST(LevelClear, TheShippedSolutionWinsLevelOneInTheHeadlessRunner) {
  TempDir dir;
  const auto trace = dir.path() / "solution.jsonl";
  // The macro and the path after it are adjacent string literals, joined at compile time, so the
  // macro must expand to a literal.
  const std::string command = std::string(DASHCUT_BINARY) + " sim --scene 1 --seconds 10 --input " +
                              DASHCUT_SOURCE_ASSETS "/solutions/1.json --trace " + trace.string() +
                              " 2>/dev/null";
  const int status = std::system(command.c_str());
  // `std::system` returns a wait status, not an exit code: WIFEXITED rules out an end by signal
  // before the code is read.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  std::ifstream in(trace);
  size_t complete = 0, reached = 0, failed = 0;
  for (std::string line; std::getline(in, line);) {
    // Each comparison adds 0 or 1, so these count matching lines, not matches within a line.
    complete += line.find(R"("p1":"LevelComplete","p2":"2")") != std::string::npos;
    reached += line.find(kReached) != std::string::npos;
    failed += line.find(GameFixture::failEvent()) != std::string::npos;
  }
  EXPECT_EQ(complete, 1u);
  EXPECT_EQ(reached, 15u);
  EXPECT_EQ(failed, 0u);
}

}  // namespace
}  // namespace dc::test
