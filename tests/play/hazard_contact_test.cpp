// Hazards reached through the hero's contact handler on the first level: a
// barrel or an obstacle touched during a dash ends the attempt once, and a
// hazard touched just after the last cut leaves the coins counted but no win.
#include <gtest/gtest.h>

#include "platform/animation/animation.h"
#include "platform/hud/text_label.h"
#include "play/cut_helpers.h"

namespace dc::test {
namespace {

// The step is the normal 0.02 s scaled with time: 0.02 * 0.3 = 0.006.
const std::string kSlowMotion = R"("kind":"timescale","value":0.3,"step":0.006)";
const std::string kLoseShown = R"("kind":"active","object":"HUD/LosePanel","active":true)";
const std::string kWinShown = R"("kind":"active","object":"HUD/WinPanel","active":true)";
const std::string kHeroExit = R"("kind":"trigger","object":"Hero","name":"Exit")";

// A name match is not enough, since the list may still hold an object that is no longer alive.
bool aliveNamed(Scene& scene, const std::string& name) {
  for (auto& o : scene.objects())
    if (o->alive() && o->name() == name) return true;
  return false;
}

TEST(HazardContact, TouchedDuringADashItStopsTheHeroAndFailsTheLevelOnceInSlowMotion) {
  const struct {
    const char* id;
    const char* name;
    bool explodes;
  } cases[] = {{"barrel", "Barrel", true}, {"obstacle", "Obstacle", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameFixture game;
    const Vec3 hazardAt = onGround(2, -1);
    // Both hazards are first moved off the path, then the one under test is put on it. The last
    // move wins, so the order matters. The hero starts at (0, -4) and the tap is at (4, 2), which
    // makes (2, -1) the middle of the dash.
    game.openVariant(1, [&](nlohmann::json& s) {
      moveObject(s, "barrel", onGround(5, 12));
      moveObject(s, "obstacle", onGround(-5, 12));
      moveObject(s, c.id, hazardAt);
    });
    TapController& hero = game.hero();
    game.tapWorld(onGround(4, 2));
    // Stops at the frame of contact, so the position read below is where the dash ended, before
    // the knock-back has run its course. Without a contact it gives up after 20 frames, a third of
    // a second.
    for (int i = 0; i < 20 && hero.canPlay; ++i) game.frames(1);
    ASSERT_FALSE(hero.canPlay);
    const Vec3 stopped = hero.gameObject().position();
    EXPECT_LT(stopped.x, 2) << "short of the tapped point";
    EXPECT_FALSE(hero.canWin);
    EXPECT_EQ(aliveNamed(game.scene(), c.name), !c.explodes);
    EXPECT_EQ(aliveNamed(game.scene(), "Explosion"), c.explodes);
    EXPECT_FALSE(hero.animator->enabled()) << "the pose freezes";
    EXPECT_EQ(hero.sword->parent(), nullptr) << "the sword is dropped";
    // Knocked back 2 up and 2 back from where the dash stopped, in 0.2 s of
    // scaled time, nearly all of it in slow motion.
    game.seconds(0.7);
    // 0.2 s at a scale of 0.3 takes 0.2 / 0.3 = 0.67 s of real time, just inside the 0.7 s run
    // above.
    EXPECT_LT(glm::length(hero.gameObject().position() - (stopped + Vec3{0, 2, -2})), 1e-4f);

    game.seconds(3.5);
    EXPECT_EQ(game.count({kHeroExit}), 0u) << "the stopped dash never completes";
    const auto slow = game.lines({kSlowMotion});
    const auto fail = game.lines({GameFixture::failEvent(), R"("p1":"LevelFail","p2":"1")"});
    ASSERT_EQ(slow.size(), 1u);
    ASSERT_EQ(fail.size(), 1u);
    // One scaled second at 0.3 lasts 1 / 0.3 = 3.33 s of real time; the tolerance is a little over
    // one frame (0.017 s).
    EXPECT_NEAR(realTimeOf(fail[0]) - realTimeOf(slow[0]), 3.33, 0.02);
    EXPECT_EQ(game.count({kLoseShown}), 1u);
    EXPECT_EQ(game.count({kWinShown}), 0u);
    // Counts failure events whatever their payload, so a second one with other parameters would
    // show here.
    EXPECT_EQ(game.count({GameFixture::failEvent()}), 1u);
  }
}

TEST(HazardContact, ABarrelAndAnObstacleInOneDashActOnce) {
  GameFixture game;
  game.openVariant(1, [](nlohmann::json& s) {
    // Both hazards share one spot on the straight path from (0, -4) to (0, 1), so a single dash
    // meets the two together.
    moveObject(s, "barrel", onGround(0, -1));
    moveObject(s, "obstacle", onGround(0, -1));
  });
  game.tapWorld(onGround(0, 1));
  game.seconds(5);
  EXPECT_EQ(game.count({kSlowMotion}), 1u);
  EXPECT_EQ(game.count({GameFixture::failEvent()}), 1u);
  EXPECT_EQ(game.count({kLoseShown}), 1u);
}

TEST(HazardContact, AHazardJustAfterTheLastCutLeavesTheCoinsCountedButNoWin) {
  GameFixture game;
  game.open(1);
  for (const char* enemy : {"Enemy 1", "Enemy 2", "Enemy 3"}) cut(game, enemy);
  game.seconds(0.1);
  // Play closes with the coins' lift, 0.2 s after the last cut, so the contact has to come before
  // that.
  ASSERT_TRUE(game.hero().canPlay);
  // Calls the handler directly, so the hero needs no dash to the barrel and no dash adds an Exit
  // of its own to the count below.
  game.hero().onTriggerEnter(*game.find("Barrel").getComponent<Collider>());
  game.seconds(8);
  EXPECT_EQ(game.count({R"("kind":"log","text":"Reached")"}), 15u);
  // 15 coins at 10 each.
  EXPECT_EQ(game.ui().coinText->text(), "150");
  EXPECT_EQ(game.count({kHeroExit}), 1u) << "the ending stops after its Exit";
  EXPECT_EQ(game.count({R"("kind":"nav","object":"Hero")"}), 0u);
  EXPECT_EQ(game.count({kWinShown}), 0u);
  EXPECT_EQ(game.count({kLoseShown}), 1u);
  EXPECT_EQ(game.count({GameFixture::failEvent()}), 1u);
  EXPECT_EQ(game.count({R"("kind":"analytics","status":"complete")"}), 0u);
  // No write to the stored level at all, so the failed attempt does not raise it.
  EXPECT_EQ(game.count({R"("kind":"settings","key":"Level")"}), 0u);
}

}  // namespace
}  // namespace dc::test
