// The afterimage trail: the pool, the placement at each interval and the
// fade, on a hero model of its own and in the first level's dashes.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/trail_control.h"
#include "platform/render_data/material.h"
#include "platform/render_data/mesh.h"
#include "platform/render_data/skinned_mesh.h"
#include "platform/time/tween.h"
#include "play/game_fixture.h"

namespace dc::test {
namespace {

struct TrailTest : ::testing::Test {
  GameFixture game;
  Trail_manager* manager = nullptr;

  void open(const std::function<void(nlohmann::json& manager, nlohmann::json& scene)>& edit = {}) {
    auto scene = GameFixture::readJson(std::string(DASHCUT_TEST_DATA) + "/game/trail.json");
    for (auto& o : scene["objects"])
      if (o["id"] == "afterimages" && edit) edit(o["components"][0]["fields"], scene);
    std::string error;
    ASSERT_TRUE(game.loadJson(scene, 1, &error)) << error;
    game.frames(1);
    manager = game.scene().findComponent<Trail_manager>();
    ASSERT_TRUE(manager);
  }
  GameObject& hero() { return game.find("Hero"); }
  GameObject& body() { return game.find("Hero/Body"); }
  std::vector<GameObject*> copies() {
    std::vector<GameObject*> out;
    for (size_t i = 0; i < manager->gameObject().childCount(); ++i)
      if (manager->gameObject().child(i)->getComponent<Trail_control>())
        out.push_back(manager->gameObject().child(i));
    return out;
  }
  static Material& material(GameObject& copy) {
    return *copy.getComponent<MeshRenderer>()->material();
  }
  // How many times a copy was shown.
  size_t placements(const std::string& copy) {
    return game.count({R"("kind":"active","object":"Afterimages/)" + copy + R"(","active":true)"});
  }
  // The hero walks steadily along z.
  void walk(float toZ, float seconds) {
    game.scene().tweens().move(hero(), {0, 0, toZ}, seconds).ease(Ease::Linear);
  }
};

TEST_F(TrailTest, ThePoolIsMadeOnceAsHiddenCopiesWithMaterialsOfTheirOwn) {
  open();
  const auto pool = copies();
  ASSERT_EQ(pool.size(), 3u);
  const auto* skin = body().getComponent<SkinnedMeshRenderer>();
  ASSERT_TRUE(skin && skin->material());
  for (size_t i = 0; i < pool.size(); ++i) {
    GameObject& copy = *pool[i];
    EXPECT_EQ(copy.name(), "trail" + std::to_string(i));
    EXPECT_EQ(copy.parent(), &manager->gameObject());
    auto* renderer = copy.getComponent<MeshRenderer>();
    ASSERT_TRUE(renderer && copy.getComponent<MeshFilter>());
    EXPECT_FALSE(renderer->castShadows);
    Material& m = material(copy);
    EXPECT_EQ(m.shader().name, "Lumaveil/trail");
    EXPECT_EQ(m.getColor("color_fresnel_emission"), (Color{0.3f, 0.85f, 1, 1}));
    EXPECT_EQ(m.getTexture("main_texture"), skin->material()->mainTexture());
    if (i > 0) {
      EXPECT_NE(&m, &material(*pool[i - 1]));
    }
  }
  // The first step compares against the origin, so it placed copy 0 at once;
  // the others wait, hidden.
  EXPECT_TRUE(pool[0]->activeSelf());
  EXPECT_FALSE(pool[1]->activeSelf());
  EXPECT_FALSE(pool[2]->activeSelf());
}

TEST_F(TrailTest, AMovingCharacterLeavesACopyPerIntervalInItsPoseThatFadesAndHides) {
  open();
  walk(-3.5f, 0.15f);  // moves through the second and third steps, then stands
  game.seconds(0.1);   // the second step
  GameObject& copy = *copies()[1];
  ASSERT_TRUE(copy.activeSelf());
  EXPECT_EQ(copy.position(), body().position());
  EXPECT_EQ(copy.rotation(), body().rotation());
  ASSERT_TRUE(copy.getComponent<MeshFilter>()->mesh());
  EXPECT_GT(copy.getComponent<MeshFilter>()->mesh()->vertexCount(), 0u);
  game.frames(1);
  const float first = material(copy).getFloat("alpha");
  EXPECT_NEAR(first, 0.3f * (1 - 2 * kDt), 1e-6);
  game.frames(1);
  EXPECT_LT(material(copy).getFloat("alpha"), first);
  // 0.3 shrinking by 1/30 a frame first falls below 0.01 at the 101st fade.
  game.frames(98);
  EXPECT_TRUE(copy.activeSelf());
  game.frames(1);
  EXPECT_FALSE(copy.activeSelf());
  EXPECT_LT(material(copy).getFloat("alpha"), 0.01f);
}

TEST_F(TrailTest, AStandingCharacterLeavesNoCopyWhileTheRingGoesOn) {
  open();
  game.seconds(1);
  EXPECT_EQ(placements("trail0"), 1u);  // the first step, against the origin
  EXPECT_EQ(placements("trail1") + placements("trail2"), 0u);
  // Ten steps have passed while standing: the ring went on, so moving again
  // places copy 11 % 3 = 2 next.
  walk(4, 2);
  game.seconds(0.1);
  EXPECT_EQ(placements("trail2"), 1u);
  EXPECT_EQ(placements("trail1"), 0u);
}

TEST_F(TrailTest, ACharacterAtTheOriginAtTheFirstStepLeavesNoCopy) {
  open([](nlohmann::json&, nlohmann::json& scene) { scene["objects"][0]["position"] = {0, 0, 0}; });
  EXPECT_EQ(placements("trail0"), 0u);
}

TEST_F(TrailTest, APoolOfOneReusesItsOnlyCopy) {
  open([](nlohmann::json& f, nlohmann::json&) { f["trail_count"] = 1; });
  walk(4, 2);  // 4 units a second: 0.4 a step
  game.seconds(0.55);
  ASSERT_EQ(copies().size(), 1u);
  GameObject& copy = *copies()[0];
  const float behind = body().position().z - copy.position().z;
  EXPECT_GE(behind, 0);
  EXPECT_LE(behind, 0.4f + 1e-4f);
  const float z = copy.position().z;
  game.seconds(0.1);
  EXPECT_NEAR(copy.position().z - z, 0.4f, 1e-4);  // placed again, a step further on
}

TEST_F(TrailTest, NoPoolAndNoStepsForACountBelowOne) {
  for (int count : {0, -2}) {
    SCOPED_TRACE(count);
    open([count](nlohmann::json& f, nlohmann::json&) { f["trail_count"] = count; });
    walk(4, 2);
    game.seconds(0.5);
    EXPECT_EQ(manager->gameObject().childCount(), 0u);
    EXPECT_EQ(game.scene().sequences().runningCount(), 0u);
  }
}

TEST_F(TrailTest, AtAlphaZeroACopyIsStillPlacedAndHidesAtItsFirstFade) {
  open([](nlohmann::json& f, nlohmann::json&) { f["trail_alpha"] = 0; });
  walk(4, 2);
  game.seconds(0.1);
  GameObject& copy = *copies()[1];
  EXPECT_TRUE(copy.activeSelf());
  game.frames(1);
  EXPECT_FALSE(copy.activeSelf());
  EXPECT_EQ(material(copy).getFloat("alpha"), 0);
}

// The copies are found by the handles the manager made, and the ring stays
// inside the pool it made.
TEST_F(TrailTest, AnotherChildOfTheManagerOrACountChangedAfterTheStartIsHarmless) {
  open([](nlohmann::json&, nlohmann::json& scene) {
    scene["objects"].push_back(
        nlohmann::json::parse(R"({"id": "extra", "name": "Extra", "parent": "afterimages"})"));
  });
  GameObject& extra = game.find("Afterimages/Extra");
  ASSERT_EQ(manager->gameObject().child(0), &extra);
  manager->trail_count = 10;
  walk(6, 3);
  game.seconds(1.05);
  EXPECT_EQ(extra.position(), Vec3(0));
  EXPECT_TRUE(extra.activeSelf());
  for (const char* copy : {"trail0", "trail1", "trail2"}) EXPECT_GE(placements(copy), 1u) << copy;
  EXPECT_EQ(copies().size(), 3u);
}

TEST(TrailInLevel, ADashLeavesCopiesAtPointThreeThatFadeAndBetweenDashesNone) {
  GameFixture game;
  game.open(1);
  game.seconds(0.2);
  const size_t before = game.count({R"("object":"Afterimages/trail)", R"("active":true)"});
  game.tapWorld(onGround(0, 4));
  game.seconds(0.15);
  std::vector<Material*> shown;
  for (size_t i = 0; i < game.find("Afterimages").childCount(); ++i) {
    GameObject& copy = *game.find("Afterimages").child(i);
    if (copy.activeSelf()) shown.push_back(copy.getComponent<MeshRenderer>()->material().get());
  }
  ASSERT_FALSE(shown.empty());
  // Each copy shown started at 0.3 and has faded a whole number of frames
  // since: alpha = 0.3 (1 - rate dt)^k.
  const double perFrame = 1 - game.hero().hologramTrail->trail_disappear_speed * kDt;
  for (Material* m : shown) {
    const double k = std::log(m->getFloat("alpha") / 0.3) / std::log(perFrame);
    EXPECT_GE(k, 1 - 1e-3);
    EXPECT_NEAR(k, std::round(k), 1e-3);
  }
  EXPECT_GT(game.count({R"("object":"Afterimages/trail)", R"("active":true)"}), before);
  // After the dash the hero stands: the copies fade out and none follow.
  game.seconds(2);
  for (size_t i = 0; i < game.find("Afterimages").childCount(); ++i)
    EXPECT_FALSE(game.find("Afterimages").child(i)->activeSelf());
}

}  // namespace
}  // namespace dc::test
