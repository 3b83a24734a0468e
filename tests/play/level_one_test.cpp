// What the first level gives the cut, the ending and the hazards: a coin
// burst with its markers on every enemy, the effect templates, the exit door
// and a reachable final position, a barrel and an obstacle, and the HUD's
// collect animation.
#include <gtest/gtest.h>

#include "effects/cash_generator.h"
#include "effects/collect_anim.h"
#include "platform/hud/text_label.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/physics.h"
#include "platform/time/tween_preset.h"
#include "play/game_fixture.h"

namespace dc::test {
namespace {

TEST(LevelData, EveryEnemyOfEveryLevelBurstsOntoFiveMarkers) {
  for (int level = 1; level <= 5; ++level) {
    SCOPED_TRACE(level);
    GameFixture game;
    game.open(level);
    for (const auto& root : game.hero().allEnemies) {
      auto* cash = root->getComponent<CashGenerator>();
      ASSERT_TRUE(cash) << root->name();
      EXPECT_TRUE(cash->coin);
      ASSERT_GE(int(cash->positions.size()) - cash->currentPos, 5) << root->name();
      for (size_t i = size_t(cash->currentPos); i < size_t(cash->currentPos) + 5; ++i)
        EXPECT_TRUE(cash->positions[i]) << root->name() << " marker " << i;
    }
  }
}

TEST(LevelData, LevelOneHasItsEffectsExitHazardsAndCollectAnimation) {
  GameFixture game;
  game.open(1);
  GameManager& registry = *GameManager::instance;
  EXPECT_EQ(registry.soulParticle.path(), "templates/effects/soul.json");
  EXPECT_EQ(registry.explodeParticles.path(), "templates/effects/explosion.json");
  TapController& hero = game.hero();
  EXPECT_EQ(hero.fireParticles->parent(), &hero.gameObject());
  EXPECT_FALSE(hero.fireParticles->activeSelf());

  ASSERT_TRUE(registry.door);
  EXPECT_EQ(registry.door->id, "Open");
  // The final position is on the navmesh: the hero can walk there.
  NavMeshAgent& agent = *hero.navAgent;
  agent.setEnabled(true);
  const Vec3 target = registry.finalPos->position();
  ASSERT_TRUE(agent.setDestination(target));
  ASSERT_FALSE(agent.pathCorners().empty());
  EXPECT_LT(glm::length(agent.pathCorners().back() - target), 0.1f);

  for (const char* hazard : {"Barrel", "Obstacle"}) {
    SCOPED_TRACE(hazard);
    GameObject& o = game.find(hazard);
    EXPECT_TRUE(o.compareTag(hazard));
    ASSERT_TRUE(o.getComponent<Collider>());
    EXPECT_TRUE(o.getComponent<Collider>()->isTrigger());
    EXPECT_FALSE(hero.mask.bits & (1u << o.layer())) << "a tap reaches the ground behind it";
  }

  CollectAnim& collect = *CollectAnim::instance;
  EXPECT_EQ(&collect.gameObject(), &game.find("HUD/MainPanel/Collect"));
  EXPECT_EQ(collect.endTarget.get(), &game.ui().coinText->gameObject());
}

}  // namespace
}  // namespace dc::test
