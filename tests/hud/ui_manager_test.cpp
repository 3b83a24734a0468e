// The HUD's counters and panels, and the progression events it and the
// level's ending report.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "platform/hud/text_label.h"
#include "platform/storage/settings.h"
#include "play/game_fixture.h"

namespace dc::test {
namespace {

std::string text(const Ref<TextLabel>& label) {
  return label->text();
}

// Which component runs first follows from the order of the scene's object list, so the test moves
// the "hud" object to either end of it. The expected texts are the same for both, so the HUD may
// not count on the hero having run before it.
TEST(Hud, ShowsTheTotalsReadWhenItFirstRunsWhateverTheOrderOfFirstRuns) {
  for (bool hudFirst : {false, true}) {
    SCOPED_TRACE(hudFirst ? "HUD before the hero" : "HUD after the hero");
    GameFixture game;
    game.openVariant(1, [hudFirst](nlohmann::json& scene) {
      auto& objects = scene["objects"];
      // value() gives "" for an object without an id, where indexing a missing key would be an
      // error. The level must hold an object called "hud" for the lines below to work.
      auto hud = std::find_if(objects.begin(), objects.end(),
                              [](auto& o) { return o.value("id", "") == "hud"; });
      // Copied before the erase, which makes the iterator invalid. begin() and end() are then
      // asked for again on the shortened list.
      nlohmann::json moved = *hud;
      objects.erase(hud);
      objects.insert(hudFirst ? objects.begin() : objects.end(), moved);
    });
    EXPECT_EQ(text(game.ui().turnCounter), "0/5");
    EXPECT_EQ(text(game.ui().enemyCounterText), "0/3");
    EXPECT_EQ(text(game.ui().coinText), "0");
    EXPECT_EQ(text(game.ui().levelText), "LEVEL: 1");
  }
}

TEST(Hud, TheLevelLabelShowsTheStoredLevel) {
  const struct {
    int32_t stored;  // 0: nothing stored
    const char* label;
    int32_t currentLevel;
  } cases[] = {{0, "LEVEL: 1", 1}, {1, "LEVEL: 1", 1}, {2, "LEVEL: 2", 2}, {7, "LEVEL: 7", 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    GameFixture game;
    // The setting is stored before the level opens, so that the label's first text can already
    // come from it.
    if (c.stored) game.engine.settings().setInt("Level", c.stored);
    game.open(1);
    EXPECT_EQ(text(game.ui().levelText), c.label);
    EXPECT_EQ(game.ui().currentLevel, c.currentLevel);
    // A single trace line for the label means no default text is written before the stored level.
    EXPECT_EQ(game.count({R"("kind":"text","object":"HUD/MainPanel/LevelText")"}), 1u);
  }
}

TEST(Hud, GameOverReportsOneFailureAndSwitchesToTheLosePanel) {
  GameFixture game;
  game.open(1);
  ASSERT_TRUE(game.ui().mainPanel->activeSelf());
  game.ui().GameOver();
  EXPECT_EQ(game.count({GameFixture::failEvent(), R"("p1":"LevelFail","p2":"1")"}), 1u);
  EXPECT_FALSE(game.ui().mainPanel->activeSelf());
  EXPECT_TRUE(game.ui().losePanel->activeSelf());
  EXPECT_FALSE(game.ui().winPanel->activeSelf());
  // The HUD's own call leaves play as it is; ending play is the tap handler's part.
  EXPECT_TRUE(game.hero().canPlay);
}

TEST(Hud, ALevelWithNoMovesStartsAtZeroOfZeroAndFailsAtTheFirstTap) {
  GameFixture game;
  // With no turns to spend, the first tap finds the moves used up. It must report exactly one
  // failure, although two panels open.
  game.openVariant(1, [](nlohmann::json& s) { overrideHero(s, "turns", 0); });
  EXPECT_EQ(text(game.ui().turnCounter), "0/0");
  game.tapWorld(onGround(0, 0));
  EXPECT_EQ(game.count({GameFixture::failEvent()}), 1u);
  EXPECT_TRUE(game.ui().losePanel->activeSelf());
  EXPECT_TRUE(game.ui().outOfMovePanel->activeSelf());
}

// The number reported is the level reached, not the one just finished: from 1, two completions
// report "2" and then "3". At the largest int32_t the number stays put, so kMax - 1 completed
// twice reports kMax both times instead of overflowing.
TEST(Progression, EveryCompletionAdvancesStoresAndReportsTheLevel) {
  const int32_t kMax = std::numeric_limits<int32_t>::max();
  const struct {
    int32_t stored;
    int calls;
    std::vector<std::string> reported;
  } cases[] = {{1, 1, {"2"}},
               {1, 2, {"2", "3"}},
               {7, 1, {"8"}},
               {kMax - 1, 2, {std::to_string(kMax), std::to_string(kMax)}},
               {kMax, 1, {std::to_string(kMax)}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    GameFixture game;
    game.engine.settings().setInt("Level", c.stored);
    game.open(1);
    for (int i = 0; i < c.calls; ++i) AnalyticsScript::instance->LevelCompleteAnalytics();
    const auto events = game.lines({R"("status":"complete","p1":"LevelComplete")"});
    // Stops the test on a mismatch, because the loop below uses the event's index on c.reported
    // too.
    ASSERT_EQ(events.size(), c.reported.size());
    for (size_t i = 0; i < events.size(); ++i)
      EXPECT_NE(events[i].find("\"p2\":\"" + c.reported[i] + "\""), std::string::npos) << i;
    // The fallback 0 is no case's expected level, so a missing setting fails here.
    EXPECT_EQ(game.engine.settings().getInt("Level", 0), std::stoll(c.reported.back()));
    EXPECT_EQ(std::to_string(AnalyticsScript::instance->level), c.reported.back());
  }
}

TEST(Progression, AFailureChangesNothingSoTheRetryStartsWithTheSameNumber) {
  GameFixture game;
  game.engine.settings().setInt("Level", 4);
  game.open(2);
  AnalyticsScript::instance->LevelFailedAnalytics();
  AnalyticsScript::instance->LevelFailedAnalytics();
  const auto fails = game.lines({GameFixture::failEvent()});
  ASSERT_EQ(fails.size(), 2u);
  // Compared from "kind" onwards, because what stands before it on a trace line may differ between
  // two otherwise equal events.
  EXPECT_EQ(fails[0].substr(fails[0].find("\"kind\"")), fails[1].substr(fails[1].find("\"kind\"")));
  EXPECT_EQ(game.engine.settings().getInt("Level", 0), 4);
  game.ui().Retry();
  game.frames(3);
  // One start comes from open() and one from Retry(). Both carry the stored 4, although the scene
  // opened is number 2.
  EXPECT_EQ(game.count({R"("status":"start","p1":"LevelStart","p2":"4")"}), 2u);
}

TEST(Progression, ARelaunchReopensTheLevelSceneStartedLast) {
  TempDir store;
  // Each call builds an engine on the same folder and destroys it on return, so only what was
  // stored there reaches the next launch. The checks inside are EXPECTs because ASSERT cannot be
  // used in a function that returns a value.
  auto launch = [&store](int buildIndex, int frames) {
    Engine engine(testConfig(store.path()));
    setUpGame(engine);
    std::string error;
    EXPECT_TRUE(engine.readBuildList(&error));
    EXPECT_TRUE(engine.loadSceneNow(engine.buildList()[size_t(buildIndex)], buildIndex, &error))
        << error;
    for (int i = 0; i < frames; ++i) engine.runFrame(kDt);
    return engine.activeBuildIndex();
  };
  ASSERT_EQ(launch(3, 1), 3);
  // Opened at index 0, the game must have moved on to scene 3 by the end of the second frame.
  EXPECT_EQ(launch(0, 2), 3);
}

}  // namespace
}  // namespace dc::test
