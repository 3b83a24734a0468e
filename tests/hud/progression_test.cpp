// Which scene is played, the two stored keys and the progression events.
#include <gtest/gtest.h>

#include <limits>

#include "hud/progression.h"
#include "platform/storage/analytics.h"
#include "platform/storage/settings.h"
#include "play/game_fixture.h"

namespace dc::test {
namespace {

TEST(Loader, FirstLaunchOpensLevelOneAndLogsZero) {
  GameFixture game;
  game.open(0);
  game.frames(1);
  EXPECT_EQ(game.engine.activeBuildIndex(), 1);
  EXPECT_EQ(game.count({R"("kind":"log","text":"0")"}), 1u);
  EXPECT_EQ(game.engine.settings().getInt("CurrentLevel", -1), 1);
  const auto starts = game.lines({R"("kind":"analytics")"});
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_NE(starts[0].find(R"("status":"start","p1":"LevelStart","p2":"1")"), std::string::npos);
  // The reporter started the SDK when the scene started, before its first event.
  EXPECT_TRUE(game.engine.analytics().initialized());
  EXPECT_EQ(game.count({"event sent before initialize"}), 0u);
}

TEST(Loader, OpensTheStoredLevelSceneOrTheFirstForOneThatNamesNone) {
  const struct {
    int32_t stored;
    int opened;
    bool explained;  // one more log line says the stored value named no level
  } cases[] = {{3, 3, false}, {5, 5, false}, {1, 1, false},
               {6, 1, true},  {9, 1, true},  {-2, 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    GameFixture game;
    game.engine.settings().setInt("CurrentLevel", c.stored);
    game.open(0);
    game.frames(1);
    EXPECT_EQ(game.engine.activeBuildIndex(), c.opened);
    const auto logs = game.lines({R"("kind":"log")"});
    ASSERT_EQ(logs.size(), c.explained ? 2u : 1u);
    EXPECT_NE(logs[0].find("\"text\":\"" + std::to_string(c.stored) + "\""), std::string::npos);
    if (c.explained) {
      EXPECT_NE(logs[1].find("names no level scene; opening level 1"), std::string::npos);
    }
    EXPECT_EQ(game.engine.settings().getInt("CurrentLevel", -1), c.opened);
  }
}

TEST(SceneOrder, ContinueOpensTheNextLevelAndRetryTheSameOne) {
  const struct {
    int from;
    bool retry;
    int opened;
  } cases[] = {{1, false, 2}, {2, false, 3}, {4, false, 5},
               {5, false, 1}, {3, true, 3},  {5, true, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + (c.retry ? " retry" : " continue"));
    GameFixture game;
    game.open(c.from);
    if (c.retry)
      game.ui().Retry();
    else
      game.ui().Continue();
    game.frames(3);
    EXPECT_EQ(game.engine.activeBuildIndex(), c.opened);
    EXPECT_EQ(game.engine.settings().getInt("CurrentLevel", -1), c.opened);
  }
}

TEST(SceneOrder, NextLevelWrapsAfterTheLast) {
  EXPECT_EQ(nextLevelScene(0), 1);
  EXPECT_EQ(nextLevelScene(4), 5);
  EXPECT_EQ(nextLevelScene(5), 1);
  EXPECT_EQ(nextLevelScene(7), 1);
}

// The press on a result panel's button is also a tap; it must not reach the
// next attempt's hero as its first tap.
TEST(SceneOrder, TheRetryPressDoesNotSpendAMoveOfTheNewAttempt) {
  GameFixture game;
  game.openVariant(1, [](nlohmann::json& s) { overrideHero(s, "turns", 0); });
  game.tapWorld(onGround(0, 0));
  ASSERT_TRUE(game.ui().losePanel->activeSelf());
  game.tapHud("HUD/LosePanel/Retry");
  game.frames(3);
  ASSERT_EQ(game.count({R"("kind":"scene","index":1)"}), 2u);
  EXPECT_EQ(game.hero().moves, 0);
  EXPECT_EQ(game.count({R"("kind":"trigger","object":"Hero","name":"Hit")"}), 0u);
}

// Looks at the single-instance slots when it first runs: placed first in a
// level, it first-runs before every other component of the scene.
class SlotProbe : public Component {
 public:
  static void declareFields(FieldList<SlotProbe>&) {}
  void start() override {
    auto mine = [this](Component* c) { return c && &c->scene() == &scene(); };
    allNew = mine(TapController::instance.get()) && mine(UiManager::instance.get()) &&
             mine(GameManager::instance.get()) && mine(CameraFollow::instance.get()) &&
             mine(AnalyticsScript::instance.get());
    heroStarted = TapController::instance && TapController::instance->canPlay;
  }
  static inline bool allNew = false;
  static inline bool heroStarted = true;
};

TEST(Registration, ALevelLoadedAfterAnotherHasEverySlotOnItsOwnComponentsBeforeAnyFirstRun) {
  GameFixture game;
  game.engine.components().add<SlotProbe>("SlotProbe");
  game.open(1);
  ASSERT_TRUE(TapController::instance);
  game.openVariant(2, [](nlohmann::json& scene) {
    scene["objects"].insert(
        scene["objects"].begin(),
        nlohmann::json::parse(R"({"id": "probe", "components": [{"type": "SlotProbe"}]})"));
  });
  ASSERT_EQ(game.engine.activeBuildIndex(), 2);
  EXPECT_TRUE(SlotProbe::allNew);
  EXPECT_FALSE(SlotProbe::heroStarted);
}

}  // namespace
}  // namespace dc::test
