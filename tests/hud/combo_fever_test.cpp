// The combo meter and fever mode, fed by cuts on the first level: the 32-bit
// fill and threshold, the multiplier in fever, the drains and the fever end
// (also with no fever on), and the camera's fever zoom.
#include <gtest/gtest.h>

#include "platform/camera/camera.h"
#include "platform/hud/hud.h"
#include "platform/hud/text_label.h"
#include "platform/time/time.h"
#include "play/cut_helpers.h"

namespace dc::test {
namespace {

const std::string kFever = R"("kind":"preset","object":"HUD/MainPanel/FeverPanel","id":"Fever")";
const std::string kNormal = R"("kind":"preset","object":"HUD/MainPanel/FeverPanel","id":"Normal")";

// Five enemies standing apart, so three cuts leave the level uncleared.
void fiveEnemies(nlohmann::json& s) {
  placeEnemies(s,
               {onGround(-4, 2), onGround(-2, 4), onGround(0, 6), onGround(2, 8), onGround(4, 10)});
}

float fill(GameFixture& game) {
  return game.ui().comboFill->fillAmount();
}

float fieldOfView(GameFixture& game) {
  return Camera::main(game.scene())->fieldOfView();
}

TEST(Fever, ThreeCutsInOneFrameStartItWithThirtyTwoBitSums) {
  GameFixture game;
  game.openVariant(1, fiveEnemies);
  for (const char* enemy : {"Enemy 1", "Enemy 2", "Enemy 3"}) cut(game, enemy);
  // As 32-bit floats three steps of 0.3 pass 0.9; as doubles they fall short.
  const float sum = 0.3f + 0.3f + 0.3f;
  ASSERT_GE(sum, 0.9f);
  ASSERT_LT(0.3 + 0.3 + 0.3, 0.9);
  EXPECT_EQ(fill(game), sum);
  EXPECT_TRUE(game.hero().feverMode);
  EXPECT_TRUE(game.hero().fireParticles->activeSelf());
  EXPECT_EQ(game.count({kFever}), 1u);
  // The cut that starts fever has not shown the multiplier.
  EXPECT_FALSE(game.ui().comboText->gameObject().activeSelf());
  EXPECT_EQ(game.hero().fillTimer, 8);
}

TEST(Fever, WithDrainTimeBetweenThreeCutsItNeedsAFourth) {
  GameFixture game;
  game.openVariant(1, fiveEnemies);
  for (const char* enemy : {"Enemy 1", "Enemy 2", "Enemy 3"}) {
    cut(game, enemy);
    game.frames(1);
  }
  EXPECT_LT(fill(game), 0.9f);
  EXPECT_GT(fill(game), 0.85f);
  EXPECT_FALSE(game.hero().feverMode);
  EXPECT_EQ(game.count({kFever}), 0u);
  cut(game, "Enemy 4");
  EXPECT_EQ(fill(game), 1) << "the meter holds at 1";
  EXPECT_TRUE(game.hero().feverMode);
}

TEST(Fever, ACutInFeverAddsNothingRaisesTheComboAndShortensTheDrain) {
  GameFixture game;
  game.openVariant(1, fiveEnemies);
  for (const char* enemy : {"Enemy 1", "Enemy 2", "Enemy 3"}) cut(game, enemy);
  game.seconds(1);
  const float before = fill(game);
  ASSERT_TRUE(game.hero().feverMode);
  ASSERT_EQ(game.hero().combo, 1) << "no drain has completed yet";
  cut(game, "Enemy 4");
  EXPECT_EQ(fill(game), before);
  EXPECT_EQ(game.hero().combo, 2);
  EXPECT_EQ(game.hero().fillTimer, 2);
  EXPECT_TRUE(game.ui().comboText->gameObject().activeSelf());
  EXPECT_EQ(game.ui().comboText->text(), "2X");
  // The fill has drained below 0.9, so fever is not started again.
  EXPECT_EQ(game.count({kFever}), 1u);
  const std::string cutAt = game.lines({R"("kind":"log","text":"Hit")"}).back();

  game.seconds(2.1);
  const auto normal = game.lines({kNormal});
  ASSERT_EQ(normal.size(), 1u);
  EXPECT_NEAR(timeOf(normal[0]) - timeOf(cutAt), 2, 1e-6);
  EXPECT_FALSE(game.hero().feverMode);
  EXPECT_EQ(game.hero().combo, 0);
}

TEST(Fever, ItEndsEightSecondsAfterTheCutThatStartedItWhenNoCutFollows) {
  GameFixture game;
  game.openVariant(1, fiveEnemies);
  for (const char* enemy : {"Enemy 1", "Enemy 2", "Enemy 3"}) cut(game, enemy);
  const double startedAt = Time::clock();
  game.seconds(7.9);
  EXPECT_TRUE(game.hero().feverMode);
  EXPECT_EQ(game.count({kNormal}), 0u);
  game.seconds(0.2);
  const auto normal = game.lines({kNormal});
  ASSERT_EQ(normal.size(), 1u);
  EXPECT_NEAR(timeOf(normal[0]) - startedAt, 8, 1e-6);
  EXPECT_FALSE(game.hero().feverMode);
  EXPECT_FALSE(game.hero().fireParticles->activeSelf());
  EXPECT_EQ(game.hero().combo, 0);
  EXPECT_FALSE(game.ui().comboText->gameObject().activeSelf());
  EXPECT_EQ(fill(game), 0);
}

TEST(Fever, TheEndOfADrainRunsTheFeverEndWithNoFeverOn) {
  GameFixture game;
  game.openVariant(1, fiveEnemies);
  cut(game, "Enemy 1");
  EXPECT_FLOAT_EQ(fill(game), 0.3f);
  game.seconds(8.1);
  EXPECT_EQ(game.count({kNormal}), 1u);
  EXPECT_EQ(game.hero().combo, 0);
  EXPECT_FALSE(game.hero().feverMode);
  EXPECT_FALSE(game.ui().comboText->gameObject().activeSelf());
  EXPECT_EQ(fieldOfView(game), 50);
  EXPECT_EQ(fill(game), 0);

  // After a completed drain the first cut in fever shows 1X.
  for (const char* enemy : {"Enemy 2", "Enemy 3", "Enemy 4"}) cut(game, enemy);
  ASSERT_TRUE(game.hero().feverMode);
  cut(game, "Enemy 5");
  EXPECT_EQ(game.ui().comboText->text(), "1X");
}

TEST(Fever, TheCameraZoomsToFortySevenAndBackToFifty) {
  GameFixture game;
  game.openVariant(1, fiveEnemies);
  for (const char* enemy : {"Enemy 1", "Enemy 2", "Enemy 3"}) cut(game, enemy);
  game.seconds(0.1);
  EXPECT_LT(fieldOfView(game), 50);
  EXPECT_GT(fieldOfView(game), 47);
  game.seconds(0.3);
  EXPECT_EQ(fieldOfView(game), 47);
  game.seconds(7.6);  // the fever's end, 8 s after it started
  ASSERT_FALSE(game.hero().feverMode);
  game.seconds(0.3);
  EXPECT_EQ(fieldOfView(game), 50);
}

}  // namespace
}  // namespace dc::test
