// The failure sequences of a barrel and an obstacle on the first level: the
// dash stopped, the barrel exploded, the knock-back, the frozen pose and the
// dropped sword, the slow motion, and the lose panel with one failure event.
// The contact handler's part (clearing `canPlay` and starting the sequence on
// the hero) is done here by hand.
#include <gtest/gtest.h>

#include <string>

#include "platform/animation/animation.h"
#include "platform/time/time.h"
#include "play/explosion.h"
#include "play/game_fixture.h"
#include "play/obstacle.h"

namespace dc::test {
namespace {

const std::string kExit = R"("kind":"trigger","object":"Hero","name":"Exit")";
const std::string kSlowMotion = R"("kind":"timescale","value":0.3,"step":0.006)";

GameObject* findAlive(Scene& scene, const std::string& name) {
  for (auto& o : scene.objects())
    if (o->alive() && o->name() == name) return o.get();
  return nullptr;
}

TEST(Hazard, TouchedDuringADashItStopsTheHeroKnocksItBackAndFailsTheLevelInSlowMotion) {
  const struct {
    const char* tag;
    bool explodes;
  } cases[] = {{"Barrel", true}, {"Obstacle", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    GameFixture game;
    game.openVariant(1, [](nlohmann::json& s) {
      setField(s, "registry", "GameManager", "explodeParticles",
               "templates/effects/explosion.json");
    });
    GameObject& hazard = game.scene().createObject(c.tag);
    hazard.setTag(c.tag);
    const Vec3 hazardAt = onGround(1.5f, -1);
    hazard.setPosition(hazardAt);
    const Ref<GameObject> hazardRef(hazard);

    game.tapWorld(onGround(1, -1));
    game.frames(3);
    TapController& hero = game.hero();
    GameObject& body = hero.gameObject();
    const Vec3 stopped = body.position();
    const Vec3 swordAt = hero.sword->position();
    ASSERT_NE(stopped, (onGround(0, -4))) << "the dash is under way";

    hero.canPlay = false;
    hero.startSequence(c.explodes ? Explosion(hero, hazard) : Obstacle(hero, hazard));
    EXPECT_FALSE(hero.canPlay);
    EXPECT_FALSE(hero.canWin) << "the level's clear stops before the walk and the win panel";
    EXPECT_EQ(bool(hazardRef), !c.explodes);
    GameObject* explosion = findAlive(game.scene(), "Explosion");
    EXPECT_EQ(explosion != nullptr, c.explodes);
    if (explosion) {
      EXPECT_EQ(explosion->position(), hazardAt);
      EXPECT_EQ(explosion->parent(), nullptr);
    }
    EXPECT_FALSE(hero.trail->activeSelf());
    EXPECT_EQ(hero.hologramTrail->trail_alpha, 0);
    EXPECT_FALSE(hero.animator->enabled());
    EXPECT_EQ(hero.sword->parent(), nullptr);
    EXPECT_EQ(hero.sword->position(), swordAt);

    // 0.2 s of scaled time, most of it in slow motion.
    game.frames(40);
    EXPECT_EQ(body.position(), (stopped + Vec3{0, 2, -2}));
    EXPECT_EQ(game.count({kExit}), 0u) << "the stopped dash never completes";
    EXPECT_EQ(game.count({kSlowMotion}), 1u);
    EXPECT_EQ(hero.sword->position(), swordAt) << "the sword no longer follows the hero";

    // A 0.01 s pause (one frame), then 1 s at 0.3: 200 frames, 3.35 s of real time.
    game.frames(160);
    EXPECT_EQ(game.count({GameFixture::failEvent()}), 0u);
    EXPECT_FALSE(game.ui().losePanel->activeSelf());
    game.frames(1);
    EXPECT_EQ(game.count({GameFixture::failEvent(), R"("p1":"LevelFail","p2":"1")"}), 1u);
    EXPECT_TRUE(game.ui().losePanel->activeSelf());
    EXPECT_FALSE(game.ui().mainPanel->activeSelf());
    EXPECT_FALSE(game.ui().winPanel->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);

    game.seconds(2);
    EXPECT_EQ(game.count({GameFixture::failEvent()}), 1u);
    EXPECT_EQ(body.position(), (stopped + Vec3{0, 2, -2})) << "the hero stays frozen";
  }
}

TEST(Hazard, TheKnockBackIsAlongTheHerosParentSpace) {
  GameFixture game;
  game.open(1);
  TapController& hero = game.hero();
  GameObject& body = hero.gameObject();
  GameObject& platform = game.scene().createObject("Platform");
  platform.setPosition({3, 1, 2});
  platform.setRotation(eulerDegrees({0, 90, 0}));
  body.setParent(&platform);
  const Vec3 local = body.localPosition();
  hero.startSequence(Obstacle(hero, platform));
  game.seconds(1);
  EXPECT_LT(glm::length(body.localPosition() - (local + Vec3{0, 2, -2})), 1e-5f);
}

}  // namespace
}  // namespace dc::test
