// The hero's contact handler on the first level: an enemy cut outside fever
// and in fever, two enemies in one step, an enemy touched again, contacts
// while play is stopped, and the defeat that follows a cut.
#include <gtest/gtest.h>

#include "effects/cash_generator.h"
#include "platform/animation/animation.h"
#include "platform/hud/hud.h"
#include "platform/hud/text_label.h"
#include "platform/time/time.h"
#include "play/cut_helpers.h"
#include "play/enemy.h"

namespace dc::test {
namespace {

// Fragments of the trace's JSON lines, in raw strings so that the quotes stand unescaped. Key
// order and spacing have to match what the trace writes.
const std::string kHitLog = R"("kind":"log","text":"Hit")";
const std::string kComplete = R"("kind":"analytics","status":"complete")";

// Objects of that name on show: the effects made ahead for the cuts to come
// wait hidden.
size_t shown(Scene& scene, const std::string& name) {
  size_t n = 0;
  // The condition is a bool and adds 0 or 1; alive() comes first, so a dead object is not asked
  // for anything more.
  for (auto& o : scene.objects()) n += o->alive() && o->activeInHierarchy() && o->name() == name;
  return n;
}

// Five, so that one cut leaves four standing and the end of the level does not mix into what the
// test measures.
void fiveEnemies(nlohmann::json& s) {
  placeEnemies(s,
               {onGround(-4, 2), onGround(-2, 4), onGround(0, 6), onGround(2, 8), onGround(4, 10)});
}

TEST(EnemyContact, ACutMarksCountsAndUnlistsTheEnemyAndPlaysItsDefeat) {
  GameFixture game;
  game.open(1);
  TapController& hero = game.hero();
  GameObject& root = game.find("Enemy 2");
  GameObject& contact = game.find("Enemy 2/Trigger");
  Enemy* enemy = root.getComponent<Enemy>();
  // Taken before the cut, because the raw pointer keeps its value when the component goes; the
  // check after the cut asks the Ref, and the pointer is not dereferenced.
  const Ref<Enemy> enemyRef(enemy);

  cut(game, "Enemy 2");
  EXPECT_TRUE(enemy == nullptr || !enemyRef) << "its Enemy component is gone";
  EXPECT_TRUE(contact.compareTag("Untagged"));
  EXPECT_TRUE(contact.alive());
  EXPECT_TRUE(root.alive());
  EXPECT_EQ(hero.enemyKilled, 1);
  EXPECT_EQ(game.ui().enemyCounterText->text(), "1/3");
  EXPECT_EQ(game.count({kHitLog}), 1u);
  // Only this enemy's sword strikes.
  EXPECT_EQ(game.count({R"("kind":"preset")", R"("id":"Cut")"}), 1u);
  // The same count as for the whole scene, so the single strike belongs to this enemy.
  EXPECT_EQ(game.count({R"("kind":"preset","object":"Enemy 2/)", R"("id":"Cut")"}), 1u);
  // Asserted because the two lines below index the list. The middle enemy was cut, so they also
  // show that the others keep their order.
  ASSERT_EQ(hero.allEnemies.size(), 2u);
  EXPECT_TRUE(hero.allEnemies[0] == Ref<GameObject>(game.find("Enemy 1")));
  EXPECT_TRUE(hero.allEnemies[1] == Ref<GameObject>(game.find("Enemy 3")));
  EXPECT_EQ(game.count({R"("kind":"trigger","object":"Enemy 2","name":"Fall")"}), 1u);
  EXPECT_EQ(shown(game.scene(), "Soul"), 1u);
  // Outside fever: the meter gains 0.3 and drains over 8 s; the combo stays.
  EXPECT_FLOAT_EQ(game.ui().comboFill->fillAmount(), 0.3f);
  EXPECT_EQ(hero.fillTimer, 8);
  EXPECT_EQ(hero.combo, 1);
  EXPECT_EQ(hero.coins.size(), 1u) << "the burst's first coin comes at once";
  // The rest of the burst follows at one coin a frame or faster: one at once, and all five after
  // four more frames.
  game.frames(4);
  EXPECT_EQ(hero.coins.size(), 5u);

  // Enemies still stand: no clear, no slow motion; 0.5 s on, normal speed.
  game.seconds(0.5);
  EXPECT_TRUE(hero.canPlay);
  EXPECT_EQ(game.count({R"("kind":"timescale","value":0.3)"}), 0u);
  EXPECT_EQ(game.count({R"("kind":"timescale","value":1)"}), 2u) << "scale, then its step";
  EXPECT_EQ(root.getComponent<CashGenerator>()->currentPos, 5);
}

TEST(EnemyContact, ACutInFeverRaisesTheComboInsteadOfTheMeter) {
  GameFixture game;
  game.openVariant(1, fiveEnemies);
  // Fever is switched on directly, without filling the meter. No frame runs between reading the
  // meter and the cut, so the exact comparison below has no drain to allow for.
  game.hero().feverMode = true;
  const float before = game.ui().comboFill->fillAmount();
  cut(game, "Enemy 1");
  EXPECT_EQ(game.ui().comboFill->fillAmount(), before);
  EXPECT_EQ(game.hero().combo, 2);
  EXPECT_EQ(game.hero().fillTimer, 2);
  EXPECT_EQ(game.ui().comboText->text(), "2X");
}

// The two cases share their checks because the counts are read after each has been set up: one
// starts with a hit already logged, the other with none, and neither may gain another.
TEST(EnemyContact, NothingHappensForACutEnemyOrWhilePlayIsStopped) {
  const struct {
    const char* what;
    bool cutBefore;
    bool stopPlay;
  } cases[] = {{"an enemy already cut, touched again", true, false},
               {"a standing enemy while play is stopped", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameFixture game;
    game.open(1);
    if (c.cutBefore) cut(game, "Enemy 1");
    if (c.stopPlay) game.hero().canPlay = false;
    const size_t hits = game.count({kHitLog});
    const size_t listed = game.hero().allEnemies.size();
    const int killed = game.hero().enemyKilled;
    cut(game, "Enemy 1");
    game.frames(1);
    EXPECT_EQ(game.count({kHitLog}), hits);
    EXPECT_EQ(game.hero().allEnemies.size(), listed);
    EXPECT_EQ(game.hero().enemyKilled, killed);
    // A cut enemy has lost this component, so the flag is checked only for the standing one, which
    // must not be marked while play is stopped.
    if (Enemy* enemy = game.find("Enemy 1").getComponent<Enemy>()) {
      EXPECT_FALSE(enemy->collided);
    }
  }
}

TEST(EnemyContact, ASecondEnemyColliderTouchedAfterTheCutDoesNothing) {
  GameFixture game;
  game.open(1);
  // A second contact collider under the same enemy. cut() touches "Enemy 1/Trigger" and this one
  // is passed by hand afterwards, still tagged "Enemy", so it is not the tag that stops a second
  // kill.
  GameObject& second = game.scene().createObject("Trigger 2", &game.find("Enemy 1"));
  second.setTag("Enemy");
  auto& collider = second.addComponent<CapsuleCollider>();
  collider.setTrigger(true);
  cut(game, "Enemy 1");
  game.hero().onTriggerEnter(collider);
  EXPECT_EQ(game.hero().enemyKilled, 1);
  EXPECT_EQ(game.count({kHitLog}), 1u);
  EXPECT_TRUE(second.compareTag("Enemy")) << "only the touched collider is re-tagged";
}

TEST(HazardContact, WhilePlayIsStoppedBarrelsAndObstaclesAreIgnored) {
  GameFixture game;
  game.open(1);
  game.hero().canPlay = false;
  for (const char* hazard : {"Barrel", "Obstacle"})
    game.hero().onTriggerEnter(*game.find(hazard).getComponent<Collider>());
  // Long enough for a delayed result to show: the barrel dash in the feedback tests has its lose
  // panel up within the same four seconds.
  game.seconds(4);
  EXPECT_TRUE(game.find("Barrel").alive());
  EXPECT_TRUE(game.hero().canWin);
  EXPECT_TRUE(game.hero().animator->enabled());
  EXPECT_EQ(game.count({GameFixture::failEvent()}), 0u);
  EXPECT_FALSE(game.ui().losePanel->activeSelf());
}

TEST(EnemyContact, TwoEnemiesInOneStepTheLastClearsTheLevelOnce) {
  GameFixture game;
  game.openVariant(1, [](nlohmann::json& s) {
    placeEnemies(s, {onGround(-1, 2), onGround(1, 2)});
  });
  // No frame runs between the two calls, so both contacts fall in one step and the list is empty
  // before any delayed work starts.
  cut(game, "Enemy 1");
  cut(game, "Enemy 2");
  EXPECT_EQ(game.hero().enemyKilled, 2);
  EXPECT_TRUE(game.hero().allEnemies.empty());
  // The two waits lie either side of the lift: 0.1 s after the cuts play is still on, and 0.25 s
  // after them it has stopped.
  game.seconds(0.1);
  EXPECT_TRUE(game.hero().canPlay) << "the lift is 0.2 s after the last cut";
  game.seconds(0.15);
  EXPECT_FALSE(game.hero().canPlay);
  game.seconds(8);
  EXPECT_EQ(game.count({kComplete}), 1u);
  // Two bursts of five coins each, so ending the level does not cut either burst short.
  EXPECT_EQ(game.count({R"("kind":"log","text":"Reached")"}), 10u);
  EXPECT_TRUE(game.ui().winPanel->activeSelf());
}

// From 0.5 s after the last cut the game runs at 0.3 for 1 s of real time;
// then the camera catches up and normal speed returns.
TEST(EnemyContact, TheLastCutSlowsTheGameThenTheCameraAdvances) {
  GameFixture game;
  game.openVariant(1, [](nlohmann::json& s) { placeEnemies(s, {onGround(0, 6)}); });
  GameObject& camera = game.find("Main Camera");
  // cut() makes no dash, so the hero is put where the dash would have ended; the camera's expected
  // z, 6 plus its offset, is measured from here.
  game.hero().gameObject().setPosition(onGround(0, 6));
  cut(game, "Enemy 1");
  // Both clocks are kept because they part once the game slows. One real second at 0.3 adds only
  // 0.3 s of scaled time, so normal speed returns 0.5 + 0.3 = 0.8 s after the cut on this clock
  // and 0.5 + 1 = 1.5 s after it on the real one.
  const double cutAt = Time::clock();
  const double cutAtReal = Time::unscaledClock();
  game.seconds(2);
  // The physics step shrinks with the scale, 0.02 * 0.3 = 0.006.
  const auto slow = game.lines({R"("kind":"timescale","value":0.3,"step":0.006)"});
  const auto normal = game.lines({R"("kind":"timescale","value":1,"step":0.02)"});
  ASSERT_EQ(slow.size(), 1u);
  ASSERT_GE(normal.size(), 1u);
  EXPECT_NEAR(timeOf(slow[0]) - cutAt, 0.5, 1e-6);
  EXPECT_NEAR(realTimeOf(normal[0]) - realTimeOf(slow[0]), 1, 1e-6);
  EXPECT_NEAR(timeOf(normal[0]) - cutAt, 0.8, 1e-6);
  EXPECT_NEAR(realTimeOf(normal[0]) - cutAtReal, 1.5, 1e-6);
  EXPECT_FLOAT_EQ(camera.position().z, 6 + game.hero().mainCamera->offset.z);
}

}  // namespace
}  // namespace dc::test
