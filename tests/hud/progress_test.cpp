// The progress kept across launches and the win panel that shows it: the
// coin wallet, the stars of a win against the level's par, the best stars
// that only rise, and stored values changed from outside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hud/progress.h"
#include "hud/win_summary.h"
#include "platform/hud/text_label.h"
#include "platform/storage/settings.h"
#include "platform/time/time.h"
#include "play/cut_helpers.h"
#include "play/game_fixture.h"
#include "play/obstacle.h"
#include "support/run_dashcut.h"

namespace dc::test {
namespace {

const Vec3 kLevelOneStart = onGround(0, -4);

// Level 1's committed solution after `wasted` taps on the hero's own start
// (a dash that goes nowhere), half a second apart; the solution's taps come
// as much later as the wasted ones took.
void playLevelOne(GameFixture& game, int wasted) {
  const nlohmann::json solution =
      GameFixture::readJson(std::filesystem::path(DASHCUT_SOURCE_ASSETS) / "solutions/1.json");
  for (int i = 0; i < wasted; ++i) {
    game.tapWorld(kLevelOneStart);
    game.frames(29);
  }
  double now = 0;
  for (const auto& tap : solution) {
    const double t = (tap["frame"].get<double>() - 1) * kDt;
    game.seconds(t - now);
    const auto& p = tap["tapWorld"];
    game.tapWorld({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
    now = t + kDt;
  }
  game.seconds(8);
  ASSERT_TRUE(game.ui().winPanel->activeSelf());
}

int32_t stored(GameFixture& game, const std::string& key) {
  return game.engine.settings().getInt(key, -100);
}

std::string label(GameFixture& game, const std::string& path) {
  return game.find(path).getComponent<TextLabel>()->text();
}

TEST(Progress, StarsCountTheMovesAgainstParAndScaleInOneAfterAnother) {
  const struct {
    int wasted;
    int32_t stars;
    const char* moves;
  } cases[] = {
      {0, 3, "MOVES 3/5   PAR 3"}, {1, 2, "MOVES 4/5   PAR 3"}, {2, 1, "MOVES 5/5   PAR 3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wasted);
    GameFixture game;
    game.open(1);
    ASSERT_EQ(game.hero().par, 3);
    playLevelOne(game, c.wasted);
    EXPECT_EQ(stored(game, "Stars1"), c.stars);
    EXPECT_EQ(label(game, "HUD/WinPanel/Summary/Moves"), c.moves);
    EXPECT_EQ(label(game, "HUD/WinPanel/Summary/AllClear"), "") << "only after the last level";

    // The reveal again from the start, in slow motion: it keeps to unscaled time.
    WinSummary& summary = *WinSummary::instance;
    for (const Ref<GameObject>& star : summary.stars) star->setLocalScale(Vec3(0));
    summary.Show(game.hero(), {c.stars, c.stars, 150});
    Time::setTimeScale(0.1f);
    std::vector<double> shownAt(3, -1);
    const double from = Time::unscaledClock();
    for (int frame = 0; frame < 120; ++frame) {
      game.frames(1);
      for (size_t i = 0; i < 3; ++i)
        if (shownAt[i] < 0 && summary.stars[i]->localScale().x > 0)
          shownAt[i] = Time::unscaledClock() - from;
    }
    for (int32_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const bool earned = i < c.stars;
      EXPECT_EQ(summary.stars[size_t(i)]->localScale(), Vec3(earned ? 1.0f : 0.0f));
      if (earned) {
        EXPECT_NEAR(shownAt[size_t(i)], summary.revealDelay + float(i) * summary.revealStep, 0.02);
      }
    }
  }
}

TEST(Progress, TheWalletGathersTwoWinsAndNothingOfAFailedAttempt) {
  GameFixture game;
  game.open(1);
  playLevelOne(game, 0);
  EXPECT_EQ(stored(game, "Coins"), 150);
  EXPECT_EQ(label(game, "HUD/WinPanel/Summary/Coins"), "+150");
  game.tapHud("HUD/WinPanel/Continue");
  game.frames(1);
  EXPECT_EQ(game.scene().buildIndex(), 2);
  game.open(1);  // level 1 again rather than level 2: the same solution wins it
  playLevelOne(game, 1);
  EXPECT_EQ(stored(game, "Coins"), 300);
  EXPECT_EQ(label(game, "HUD/WinPanel/Summary/Total"), "TOTAL 300");
  // The second run of the clear shows the panel again and banks nothing more.
  EXPECT_EQ(game.count({R"("kind":"settings","key":"Coins")"}), 2u);

  // Every enemy cut, every coin gathered, then an obstacle: no win.
  game.open(1);
  for (const char* enemy : {"Enemy 1", "Enemy 2", "Enemy 3"}) cut(game, enemy);
  GameObject& wall = game.scene().createObject("Obstacle");
  wall.setTag("Obstacle");
  TapController& hero = game.hero();
  hero.startSequence(Obstacle(hero, wall));
  game.seconds(8);
  EXPECT_EQ(hero.coinsEarned, 150);
  EXPECT_FALSE(game.ui().winPanel->activeSelf());
  EXPECT_EQ(stored(game, "Coins"), 300);
}

TEST(Progress, TheBestStarsOfALevelOnlyRise) {
  GameFixture game;
  const struct {
    int wasted;
    int32_t best;
  } wins[] = {{1, 2}, {0, 3}, {2, 3}};
  for (const auto& win : wins) {
    SCOPED_TRACE(win.wasted);
    game.open(1);
    playLevelOne(game, win.wasted);
    EXPECT_EQ(stored(game, "Stars1"), win.best);
  }
  EXPECT_EQ(game.count({R"("kind":"settings","key":"Stars1")"}), 2u)
      << "a worse win writes nothing";
}

TEST(Progress, AStoredValueOutOfItsRangeReadsItsDefaultAndIsLoggedOnce) {
  const struct {
    const char* key;
    int32_t value;
    int32_t reads;
  } cases[] = {{"Stars1", 7, 0},
               {"Stars2", -1, 0},
               {"Coins", -5, 0},
               {"Stars3", 3, 3},
               {"Coins", 2147483647, 2147483647}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.value));
    EngineFixture f;
    Settings& settings = f.engine.settings();
    settings.setInt(c.key, c.value);
    settings.setInt("Stars4", 2);
    settings.setInt("Level", 9);
    for (int read = 0; read < 3; ++read) {
      const int32_t got = std::string(c.key) == "Coins"
                              ? storedCoins(settings)
                              : storedStars(settings, std::string(c.key).back() - '0');
      EXPECT_EQ(got, c.reads);
    }
    EXPECT_EQ(storedStars(settings, 4), 2);
    EXPECT_EQ(settings.getInt("Level", 1), 9);
    const size_t logged = linesWith(f.trace(), std::string("settings: ") + c.key + " holds").size();
    EXPECT_EQ(logged, c.reads == c.value ? 0u : 1u);
  }
  // A wallet that read as empty takes the next win's coins from nothing.
  EngineFixture f;
  f.engine.settings().setInt("Coins", -5);
  EXPECT_EQ(addCoins(f.engine.settings(), 40), 40);
  EXPECT_EQ(addCoins(f.engine.settings(), 2147483647), 2147483647) << "held at the limit";
}

TEST(Progress, ParBelowOneIsRefusedWithTheLevel) {
  GameFixture game;
  std::string error;
  EXPECT_FALSE(game.loadVariant(
      1, [](nlohmann::json& s) { overrideHero(s, "par", 0); }, &error));
  EXPECT_NE(error.find("field 'par': must be 1 or more"), std::string::npos) << error;
}

}  // namespace
}  // namespace dc::test
