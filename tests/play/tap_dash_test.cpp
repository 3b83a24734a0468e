// Tap-to-dash on the first level: the move budget, the dash, the marker, the
// out-of-moves failure, and the per-frame upkeep of the hero's controller.
#include <gtest/gtest.h>

#include "platform/animation/animation.h"
#include "platform/hud/text_label.h"
#include "platform/navigation/nav_agent.h"
#include "platform/render_data/sprite.h"
#include "play/game_fixture.h"

namespace dc::test {
namespace {

// The trace shows a dash only through the hero's animator triggers: Hit is fired when it starts
// and Exit when it completes. The tests count these lines and subtract their frame numbers to
// measure dashes.
const std::string kHit = R"("kind":"trigger","object":"Hero","name":"Hit")";
const std::string kExit = R"("kind":"trigger","object":"Hero","name":"Exit")";

// Compared exactly, component by component. If the game greyed its used markers differently,
// markers() would no longer find the hidden ones.
constexpr Color kRetiredTint{0.5f, 0.5f, 0.5f, 1};

// The markers the taps have placed, in the order they were placed: the one
// shown and the earlier ones, hidden and greyed. The markers made ahead for
// the taps to come wait hidden in their own colour.
std::vector<GameObject*> markers(Scene& scene) {
  // A hidden marker counts only when it is grey, since that is what tells a used one from one
  // still waiting. Destroyed objects are skipped, and a marker without a sprite counts only while
  // it is shown.
  std::vector<GameObject*> out;
  for (auto& o : scene.objects()) {
    if (!o->alive() || o->name() != "Tap Marker") continue;
    const auto* sprite = o->getComponent<SpriteRenderer>();
    if (o->activeSelf() || (sprite && sprite->color == kRetiredTint)) out.push_back(o.get());
  }
  return out;
}

// The frame number of a trace line.
int64_t frameOf(const std::string& line) {
  // Reads the number after the line's first colon, and stoll stops at the first character that is
  // not a digit, so ":42,..." gives 42. This holds only while the frame number is the first value
  // on a trace line.
  return std::stoll(line.substr(line.find(':') + 1));
}

// turns counts down while moves counts up, so three taps take them from 3 and 0 to 0 and 3, and
// the counter text shows the moves against the budget. The fourth tap is the one that fails the
// attempt.
TEST(TapBudget, ThreeMovesDashThreeTimesThenFailOnceAndStop) {
  GameFixture game;
  game.openVariant(1, [](nlohmann::json& s) { overrideHero(s, "turns", 3); });
  for (Vec3 p : {onGround(0, -2), onGround(1, 0), onGround(-1, 1)}) {
    game.tapWorld(p);
    game.seconds(0.5);
  }
  EXPECT_EQ(game.hero().turns, 0);
  EXPECT_EQ(game.hero().moves, 3);
  EXPECT_EQ(game.ui().turnCounter->text(), "3/3");
  EXPECT_EQ(game.count({kHit}), 3u);
  // Running out is noticed only at the next tap: the last dash could still cut.
  EXPECT_TRUE(game.hero().canPlay);
  EXPECT_TRUE(game.hero().canWin);
  EXPECT_EQ(game.count({GameFixture::failEvent()}), 0u);

  game.tapWorld(onGround(0, 3));
  EXPECT_TRUE(game.ui().outOfMovePanel->activeSelf());
  EXPECT_TRUE(game.ui().losePanel->activeSelf());
  EXPECT_FALSE(game.ui().mainPanel->activeSelf());
  EXPECT_EQ(game.count({GameFixture::failEvent(), R"("p1":"LevelFail","p2":"1")"}), 1u);
  EXPECT_FALSE(game.hero().canPlay);
  EXPECT_FALSE(game.hero().canWin);

  // Later taps, the lose panel's own button among them, do nothing more.
  const size_t panelLines = game.count({R"("kind":"active")"});
  game.tapWorld(onGround(0, 3));
  game.tapScreen(*hudScreenPoint(game.engine, "HUD/LosePanel/Title"));
  EXPECT_EQ(game.count({GameFixture::failEvent()}), 1u);
  // Compared with the count taken before the extra taps, so even a panel hidden and shown again
  // would be noticed.
  EXPECT_EQ(game.count({R"("kind":"active")"}), panelLines);
  EXPECT_EQ(game.hero().turns, 0);
  EXPECT_EQ(game.hero().moves, 3);
  EXPECT_EQ(game.count({kHit}), 3u);
}

// The last move heads for a barrel (the hazard contact test's path, which
// explodes it within a few frames). The tap after it fails the attempt once,
// whether the dash is still under way or has ended short of the barrel; a
// dash under way stops where the hero is and never reaches it.
TEST(TapBudget, TheTapAfterTheLastMoveStopsADashUnderWayWhereTheHeroIs) {
  // The hero starts at (0, -4) and the barrel is moved to (2, -1), exactly halfway to (4, 2), so
  // the first dash would run through it. The second target, (1, -2.5), lies on the same line a
  // quarter of the way along, so that dash ends before the barrel.
  const struct {
    const char* what;
    Vec3 dashTo;
    int framesBeforeFailing;
    bool stopped;
  } cases[] = {{"during a dash through the barrel", onGround(4, 2), 3, true},
               {"after a dash that ended short of it", onGround(1, -2.5f), 30, false}};
  const std::string loseShown = R"("kind":"active","object":"HUD/LosePanel","active":true)";
  const std::string slowMotion = R"("kind":"timescale","value":0.3)";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameFixture game;
    game.openVariant(1, [](nlohmann::json& s) {
      overrideHero(s, "turns", 1);
      moveObject(s, "barrel", onGround(2, -1));
    });
    // A Ref tests false once its object is destroyed, so holding one from before the dash lets the
    // end of the test ask whether the barrel exploded. A plain pointer would dangle.
    const Ref<GameObject> barrel(game.find("Barrel"));
    TapController& hero = game.hero();
    game.tapWorld(c.dashTo);
    game.frames(c.framesBeforeFailing);
    // Read before the failing tap, so the exact comparison five seconds later also rules out any
    // movement caused by the tap itself.
    const Vec3 atTheFailure = hero.gameObject().position();
    game.tapWorld(onGround(0, 0));
    EXPECT_TRUE(game.ui().outOfMovePanel->activeSelf());
    EXPECT_FALSE(hero.canPlay);
    EXPECT_FALSE(hero.canWin);

    // Long enough for anything left running to show itself: a surviving dash would move the hero,
    // log Exit or set off the barrel.
    game.seconds(5);
    EXPECT_EQ(hero.gameObject().position(), atTheFailure);
    // The full dash is about 7.2 units long, so three frames in the hero is still more than 1 from
    // its target, while the short dash has arrived.
    EXPECT_EQ(glm::length(atTheFailure - c.dashTo) > 1, c.stopped);
    EXPECT_EQ(game.count({kExit}), c.stopped ? 0u : 1u) << "a stopped dash never completes";
    EXPECT_TRUE(barrel) << "no explosion";
    EXPECT_EQ(game.count({slowMotion}), 0u);
    EXPECT_EQ(game.count({GameFixture::failEvent(), R"("p1":"LevelFail","p2":"1")"}), 1u);
    EXPECT_EQ(game.count({GameFixture::failEvent()}), 1u);
    EXPECT_EQ(game.count({loseShown}), 1u);
  }
}

// Once the last enemy is down the ending is under way; a tap with no moves
// left must not put the lose panel over it.
TEST(TapBudget, WithTheLevelClearedAnOutOfMovesTapDoesNothing) {
  GameFixture game;
  game.openVariant(1, [](nlohmann::json& s) { overrideHero(s, "turns", 0); });
  // Emptying the list makes the level count as cleared without playing any cuts. With turns at 0,
  // the tap below would otherwise fail the attempt.
  game.hero().allEnemies.clear();
  game.tapWorld(onGround(0, 0));
  EXPECT_EQ(game.count({GameFixture::failEvent()}), 0u);
  EXPECT_FALSE(game.ui().outOfMovePanel->activeSelf());
  EXPECT_FALSE(game.ui().losePanel->activeSelf());
  EXPECT_TRUE(game.ui().mainPanel->activeSelf());
  EXPECT_TRUE(game.hero().canPlay);
  // canPlay and canWin still being true shows that the failure was never entered, not merely that
  // its panels stayed hidden.
  EXPECT_TRUE(game.hero().canWin);
}

TEST(TapBudget, WhilePlayIsStoppedATapDoesNothingAtAll) {
  GameFixture game;
  game.open(1);
  // Moves are still available here, so only this flag can be what stops the tap. The unchanged
  // counters show that it is tested before a move is spent.
  game.hero().canPlay = false;
  game.tapWorld(onGround(0, 0));
  game.seconds(0.5);
  EXPECT_EQ(game.hero().moves, 0);
  EXPECT_EQ(game.hero().turns, 5);
  EXPECT_EQ(game.count({kHit}), 0u);
  EXPECT_EQ(game.count({GameFixture::failEvent()}), 0u);
  EXPECT_FALSE(game.ui().outOfMovePanel->activeSelf());
}

// There are two ways to miss: the ray meets nothing at all, or it meets something that is not
// ground. Both cost a move, taking the counters from 0 and 5 to 1 and 4, but place no marker and
// start no dash.
TEST(TapMiss, ATapOffTheGroundSpendsAMoveAndDoesNothingElse) {
  const struct {
    const char* what;
    Vec3 tap;
    bool enemiesInMask;
  } cases[] = {{"past the ground's edge", onGround(9, 2), false},
               {"on an enemy's collider on a masked layer", {-2, kGroundTop + 1, 2}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameFixture game;
    game.open(1);
    // Adds layer 10 to those the tap's ray can hit, so the ray stops at the enemy's collider
    // instead of passing through to the ground behind.
    if (c.enemiesInMask) game.hero().mask.bits |= 1u << 10;
    const Vec3 start = game.hero().gameObject().position();
    game.tapWorld(c.tap);
    game.seconds(0.5);
    EXPECT_EQ(game.hero().moves, 1);
    EXPECT_EQ(game.hero().turns, 4);
    EXPECT_EQ(game.ui().turnCounter->text(), "1/5");
    EXPECT_EQ(game.count({kHit}), 0u);
    EXPECT_EQ(game.hero().gameObject().position(), start);
    EXPECT_TRUE(markers(game.scene()).empty());
    EXPECT_FALSE(game.hero().tempIndicator);
    // A dash raises the trail's alpha to 0.3, so zero means that none began.
    EXPECT_EQ(game.hero().hologramTrail->trail_alpha, 0);
  }
}

TEST(TapMarker, TwoGroundTapsLeaveOneVisibleMarkerAndOneHiddenGreyOne) {
  GameFixture game;
  game.open(1);
  game.tapWorld(onGround(1, -2));
  game.seconds(0.5);
  game.tapWorld(onGround(-1.5f, 1));
  const auto all = markers(game.scene());
  ASSERT_EQ(all.size(), 2u);
  // markers() keeps the order of placement, so index 0 is the marker that the second tap retired.
  GameObject& first = *all[0];
  GameObject& second = *all[1];
  EXPECT_FALSE(first.activeSelf());
  EXPECT_EQ(first.getComponent<SpriteRenderer>()->color, kRetiredTint);
  EXPECT_FALSE(first.getComponent<Animator>()->enabled());
  EXPECT_TRUE(second.activeSelf());
  EXPECT_TRUE(second.getComponent<Animator>()->enabled());
  EXPECT_NE(second.getComponent<SpriteRenderer>()->color, kRetiredTint);
  // The marker's height is fixed at 2.8 whatever the ray hits, while x and z follow the tap and
  // get a small tolerance.
  EXPECT_FLOAT_EQ(second.position().y, 2.8f);
  EXPECT_NEAR(second.position().x, -1.5f, 1e-3);
  EXPECT_NEAR(second.position().z, 1, 1e-3);
  EXPECT_FLOAT_EQ(first.position().y, 2.8f);
  EXPECT_TRUE(game.hero().tempIndicator == Ref<GameObject>(second));
}

TEST(Dash, EveryDashTakesDashSpeedSecondsAndLandsOnTheTappedPoint) {
  // One target is 0.5 units from the start at (0, -4) and the other about 16.5, yet both dashes
  // must last equally long: dashSpeed is a duration in seconds, not a velocity.
  const Vec3 targets[] = {onGround(0, -3.5f), onGround(4, 12)};
  for (Vec3 target : targets) {
    SCOPED_TRACE(target.z);
    GameFixture game;
    game.open(1);
    const float dashSpeed = game.hero().dashSpeed;
    game.tapWorld(target);
    EXPECT_FLOAT_EQ(game.hero().hologramTrail->trail_alpha, 0.3f);
    game.seconds(dashSpeed + 0.1);
    const auto hit = game.lines({kHit}), exit = game.lines({kExit});
    ASSERT_EQ(hit.size(), 1u);
    ASSERT_EQ(exit.size(), 1u);
    // The quotient is rounded, not truncated, because a float division that lands just under a
    // whole number would otherwise lose a frame.
    EXPECT_EQ(frameOf(exit[0]) - frameOf(hit[0]), std::lround(dashSpeed / kDt));
    const GameObject& hero = game.hero().gameObject();
    EXPECT_NEAR(hero.position().x, target.x, 1e-3);
    EXPECT_NEAR(hero.position().y, kGroundTop, 1e-4);
    EXPECT_NEAR(hero.position().z, target.z, 1e-3);
    EXPECT_EQ(game.hero().hologramTrail->trail_alpha, 0);
    // The hero faces where it went.
    const Vec3 start = onGround(0, -4);
    const Vec3 way = glm::normalize(target - start);
    // The dot product of two unit vectors is 1 when they point the same way; this tolerance allows
    // an error of about 0.8 degrees.
    EXPECT_NEAR(glm::dot(hero.forward(), way), 1, 1e-4);
  }
}

TEST(Dash, ATapDuringADashStartsAnotherFromWhereTheHeroIsAndBothEnd) {
  GameFixture game;
  game.open(1);
  const int dashFrames = int(std::lround(game.hero().dashSpeed / kDt));
  game.tapWorld(onGround(3, 2));
  game.frames(5);
  game.tapWorld(onGround(-2, 6));
  // Counted from the second tap, this outlasts both dashes, as the first began five frames
  // earlier.
  game.frames(dashFrames + 2);
  const auto hit = game.lines({kHit}), exit = game.lines({kExit});
  ASSERT_EQ(hit.size(), 2u);
  ASSERT_EQ(exit.size(), 2u);
  // The second tap does not cancel the first dash: each runs its full length and fires its own
  // Exit. As they last equally long they finish in the order they began, so exit i belongs to hit
  // i, and the hero ends on the later target.
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(frameOf(exit[i]) - frameOf(hit[i]), dashFrames) << i;
  EXPECT_NEAR(game.hero().gameObject().position().x, -2, 1e-3);
  EXPECT_NEAR(game.hero().gameObject().position().z, 6, 1e-3);
  EXPECT_EQ(game.hero().moves, 2);
}

TEST(Dash, TheEndOfADashAdvancesTheCameraWhereTheLevelAllowsIt) {
  for (bool canMoveCam : {true, false}) {
    SCOPED_TRACE(canMoveCam);
    GameFixture game;
    game.openVariant(
        1, [canMoveCam](nlohmann::json& s) { overrideHero(s, "canMoveCam", canMoveCam); });
    GameObject& camera = game.find("Main Camera");
    const Vec3 before = camera.position();
    game.tapWorld(onGround(1, 3));
    // The camera sets off only when the dash ends, so the wait covers both durations one after the
    // other, with a little to spare.
    game.seconds(game.hero().dashSpeed + game.hero().mainCamera->followSpeed + 0.1);
    const Vec3 after = camera.position();
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    // Only z may change. An advance puts the camera at its offset from the hero's final z, and
    // without one it stays exactly where it was.
    const float expected =
        canMoveCam ? game.hero().gameObject().position().z + game.hero().mainCamera->offset.z
                   : before.z;
    EXPECT_FLOAT_EQ(after.z, expected);
  }
}

TEST(Upkeep, DestroyedEnemiesLeaveTheListInTheSameFrameAndTheRestKeepTheirOrder) {
  GameFixture game;
  game.open(1);
  auto& list = game.hero().allEnemies;
  ASSERT_EQ(list.size(), 3u);
  // Copied out before the destruction because list is a reference to the hero's live vector, which
  // shrinks under the test.
  const Ref<GameObject> first = list[0];
  game.scene().destroy(*list[1]);
  game.scene().destroy(*list[2]);
  // The two destroyed entries are neighbours, so a removal loop that stepped on after erasing
  // would skip the second and leave it for a later frame.
  game.frames(1);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_TRUE(list[0] == first);
}

TEST(Upkeep, AnEmptyEntryCountsInTheTotalAndLeavesTheListAtTheFirstFrame) {
  GameFixture game;
  game.openVariant(1, [](nlohmann::json& s) {
    overrideHero(s, "allEnemies", nlohmann::json::parse(R"(["enemy1", null, "enemy2", "enemy3"])"));
  });
  // The total was taken from the list while it still held the null, giving 4, and is not reduced
  // when the entry goes. Opening the level is enough for the removal, so no further frame is run
  // here.
  EXPECT_EQ(game.ui().enemyCounterText->text(), "0/4");
  EXPECT_EQ(game.hero().allEnemies.size(), 3u);
}

TEST(Upkeep, RunFollowsTheNavigationAgentsSpeed) {
  GameFixture game;
  game.open(1);
  NavMeshAgent& agent = *game.hero().navAgent;
  Animator& animator = *game.hero().animator;
  agent.setEnabled(true);
  // Enabled but without a destination, the agent stands still, so Run must stay off: the flag
  // follows movement, not whether the agent is enabled.
  game.frames(2);
  EXPECT_FALSE(animator.getBool("Run"));
  ASSERT_TRUE(agent.setDestination(onGround(0, 6)));
  // The target is 10 units from the start, so after 0.3 s the hero should be walking and not yet
  // there.
  game.seconds(0.3);
  EXPECT_TRUE(animator.getBool("Run"));
}

}  // namespace
}  // namespace dc::test
