// The shipped scenes: each loads, each level has the structure the game's
// components rely on, and the loader refuses one that leaves a required
// reference empty.
#include <gtest/gtest.h>

#include <set>

#include "platform/animation/animation.h"
#include "platform/camera/camera.h"
#include "platform/hud/text_label.h"
#include "platform/level/level_loader.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/physics.h"
#include "platform/time/tween_preset.h"
#include "play/enemy.h"
#include "play/game_fixture.h"

namespace dc::test {
namespace {

TEST(LevelData, TheBuildListIsTheLoaderAndFiveLevels) {
  GameFixture game;
  // The ASSERT comes before the indexing below: entry 0 is the loader and entry i is level i, so
  // indexes 1 to 5 exist only when the list holds six files.
  ASSERT_EQ(game.engine.buildList().size(), 6u);
  EXPECT_EQ(game.engine.buildList()[0], "scenes/loader.json");
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(game.engine.buildList()[size_t(i)], "scenes/level" + std::to_string(i) + ".json");
  for (const auto& file : game.engine.buildList()) {
    std::string error;
    EXPECT_TRUE(LevelLoader::checkFile(game.engine, file, &error)) << error;
  }
}

// Each level gets a fixture of its own, so nothing done in one scene carries into the next. A
// failed ASSERT returns from the whole test, which leaves the levels after it unchecked; the
// EXPECTs let the loop go on.
TEST(LevelData, EveryLevelIsWiredAsTheGameExpects) {
  for (int level = 1; level <= 5; ++level) {
    SCOPED_TRACE(level);
    GameFixture game;
    game.open(level);
    TapController& hero = game.hero();

    // The trail sits on an object of its own, with its copies as its only children.
    Trail_manager& trail = *hero.hologramTrail;
    // The walk climbs from the trail's parent to the root, so it finds the hero at any height
    // above the trail, not just as the direct parent. It starts above the trail's own object,
    // which is why that one is compared separately after the loop.
    for (GameObject* o = trail.gameObject().parent(); o; o = o->parent())
      EXPECT_NE(o, &hero.gameObject());
    EXPECT_NE(&trail.gameObject(), &hero.gameObject());
    // An empty trail with a count of 0 would satisfy this equality, so the next line also demands
    // at least one copy.
    EXPECT_EQ(trail.gameObject().childCount(), size_t(trail.trail_count));
    EXPECT_GE(trail.trail_count, 1);

    EXPECT_EQ(Camera::main(game.scene())->fieldOfView(), 50);
    // The hero refers to the follow component and Camera::main gives the camera component, so the
    // two can be compared only through the object they share.
    EXPECT_EQ(&hero.mainCamera->gameObject(), &Camera::main(game.scene())->gameObject());

    // Every enemy root is listed once and has the structure the cut relies on.
    std::set<GameObject*> listed;
    for (const auto& root : hero.allEnemies) {
      ASSERT_TRUE(root);
      // insert() reports false in its second member when the pointer is already in the set, which
      // is how a root listed twice is caught.
      EXPECT_TRUE(listed.insert(root.get()).second) << root->name();
      GameObject* contact = nullptr;
      // Only direct children are searched, so an "Enemy" tag deeper in the hierarchy does not
      // count. Without a break, the last tagged child is the one examined.
      for (size_t i = 0; i < root->childCount(); ++i)
        if (root->child(i)->compareTag("Enemy")) contact = root->child(i);
      ASSERT_TRUE(contact) << root->name();
      ASSERT_TRUE(contact->getComponent<Collider>());
      EXPECT_TRUE(contact->getComponent<Collider>()->isTrigger());
      EXPECT_FALSE(hero.mask.contains(contact->layer()));  // taps reach the ground behind
      // The search starts from the contact child and goes upwards, so the Enemy component need not
      // sit on the tagged child itself.
      Enemy* enemy = contact->getComponentInParent<Enemy>();
      ASSERT_TRUE(enemy);
      EXPECT_EQ(enemy->levelText->text(), enemy->Level);
      ASSERT_TRUE(root->getComponent<Animator>());
      EXPECT_TRUE(root->getComponent<Animator>()->hasParameter("Fall"));
    }
    std::vector<Enemy*> enemies;
    for (auto& o : game.scene().objects())
      if (Enemy* e = o->getComponent<Enemy>()) enemies.push_back(e);
    // An Enemy that stands in the scene but was left out of the hero's list makes the two sizes
    // differ. The set holds distinct roots, so a duplicate entry can't make up for a missing one.
    EXPECT_EQ(enemies.size(), listed.size());

    UiManager& ui = game.ui();
    EXPECT_TRUE(ui.mainPanel->activeSelf());
    EXPECT_FALSE(ui.winPanel->activeSelf());
    EXPECT_FALSE(ui.losePanel->activeSelf());
    EXPECT_FALSE(ui.outOfMovePanel->activeSelf());
    EXPECT_TRUE(ui.player == Ref<TapController>(hero));
    EXPECT_FALSE(hero.fireParticles->activeSelf());
    EXPECT_FALSE(hero.navAgent->enabled());
    EXPECT_TRUE(GameManager::instance->door);
    EXPECT_TRUE(AnalyticsScript::instance);
  }
}

TEST(LevelData, ALevelThatLeavesARequiredReferenceEmptyIsRefused) {
  const struct {
    const char* id;
    const char* component;
    const char* field;
  } required[] = {{"hero", "TapController", "rb"},
                  {"hero", "TapController", "animator"},
                  {"hero", "TapController", "hologramTrail"},
                  {"hero", "TapController", "trail"},
                  {"hero", "TapController", "fireParticles"},
                  {"hero", "TapController", "Indicator"},
                  {"hero", "TapController", "mainCamera"},
                  {"hero", "TapController", "sword"},
                  {"hud", "UiManager", "player"},
                  {"hud", "UiManager", "winPanel"},
                  {"hud", "UiManager", "outOfMovePanel"},
                  {"hud", "UiManager", "feverPanel"},
                  {"registry", "GameManager", "soulParticle"},
                  {"registry", "GameManager", "explodeParticles"},
                  {"registry", "GameManager", "finalPos"},
                  {"camera", "CameraFollow", "followObject"},
                  {"afterimages", "Trail_manager", "game_obj_target"},
                  {"enemy1", "Enemy", "sword"},
                  {"enemy1", "Enemy", "levelText"}};
  // Each row loads level 1 afresh with one field set to JSON null, so a refusal can be due to that
  // field alone.
  for (const auto& r : required) {
    SCOPED_TRACE(std::string(r.component) + "." + r.field);
    GameFixture game;
    std::string error;
    EXPECT_FALSE(game.loadVariant(
        1, [&r](nlohmann::json& s) { setField(s, r.id, r.component, r.field, nullptr); }, &error));
    // A refusal for some other reason must not pass, so the message has to name the field, for
    // example "TapController.rb".
    EXPECT_NE(error.find(std::string(r.component) + "." + r.field), std::string::npos) << error;
  }
}

TEST(LevelData, TheReferencesThatMayStayEmptyDo) {
  GameFixture game;
  std::string error;
  ASSERT_TRUE(game.loadVariant(
      1,
      [](nlohmann::json& s) {
        // All six references are emptied in the same load, so the test fails if the loader starts
        // to require even one of them.
        for (const char* field : {"tempIndicator", "navAgent", "swordTrail"})
          overrideHero(s, field, nullptr);
        for (const char* field : {"door", "coin", "lightningParticle"})
          setField(s, "registry", "GameManager", field, nullptr);
      },
      &error))
      << error;
  // Loading alone would not show that the components cope with the empty references, so a frame is
  // run with them before the active scene is checked.
  game.frames(1);
  EXPECT_EQ(game.engine.activeBuildIndex(), 1);
}

}  // namespace
}  // namespace dc::test
