// The five shipped levels. Each is played through the real binary with its
// committed solution: one start, one completion, the win panel, every enemy
// cut, and the hero walked out to the level's exit; a level edit that makes
// its solution stale fails here before a player meets it. Each level's data
// also keeps the design rules that the loader has no way to know.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/render_data/mesh.h"
#include "platform/time/tween_preset.h"
#include "play/cut_helpers.h"
#include "play/enemy.h"
#include "play/game_fixture.h"
#include "support/run_dashcut.h"

namespace dc::test {
namespace {

std::string replaySolution(const TempDir& dir, int level) {
  const auto trace = dir.path() / ("level" + std::to_string(level) + ".jsonl");
  const std::string command =
      std::string(DASHCUT_BINARY) + " sim --assets " + DASHCUT_SOURCE_ASSETS + " --scene " +
      std::to_string(level) + " --seconds 14 --watch Hero --input " + DASHCUT_SOURCE_ASSETS +
      "/solutions/" + std::to_string(level) + ".json --trace " + trace.string() + " 2>/dev/null";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  return readFile(trace);
}

Vec3 vec3At(const std::string& line, const char* key) {
  const auto v = nlohmann::json::parse(line)[key];
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

TEST(ShippedLevels, EachCommittedSolutionWinsItsLevel) {
  const struct {
    int level;
    int enemies;
    bool fever;  // the solution's cuts come close enough to fill the meter
  } levels[] = {{1, 3, false}, {2, 5, true}, {3, 6, true}, {4, 7, true}, {5, 10, true}};
  for (const auto& c : levels) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    TempDir dir;
    const std::string trace = replaySolution(dir, c.level);
    EXPECT_EQ(linesWith(trace, R"("p1":"LevelStart")").size(), 1u);
    EXPECT_EQ(linesWith(trace, R"("p1":"LevelComplete")").size(), 1u);
    EXPECT_EQ(linesWith(trace, R"("p1":"LevelFail")").size(), 0u);
    EXPECT_EQ(linesWith(trace, R"("object":"HUD/WinPanel","active":true)").size(), 1u);
    EXPECT_EQ(linesWith(trace, R"("object":"HUD/LosePanel","active":true)").size(), 0u);

    const auto counter = linesWith(trace, R"("object":"HUD/MainPanel/Enemies")");
    ASSERT_FALSE(counter.empty());
    const std::string all = std::to_string(c.enemies) + "/" + std::to_string(c.enemies);
    EXPECT_NE(counter.back().find("\"text\":\"" + all + "\""), std::string::npos) << counter.back();
    if (c.fever) {
      EXPECT_FALSE(linesWith(trace, R"("id":"Fever")").empty());
    }

    // The ending walks the hero to the exit: it is on the navmesh and reachable.
    const auto walk = linesWith(trace, R"("kind":"nav","object":"Hero","enabled":true)");
    const auto poses = linesWith(trace, R"("kind":"pose","object":"Hero")");
    ASSERT_FALSE(walk.empty());
    ASSERT_FALSE(poses.empty());
    const Vec3 exit = vec3At(walk.back(), "destination");
    const Vec3 end = vec3At(poses.back(), "position");
    EXPECT_LT(glm::length(Vec3{end.x - exit.x, 0, end.z - exit.z}), 0.2f)
        << "the hero stops at " << end.x << ", " << end.z;
  }
}

// The height of the ground's top under a point, from straight above.
float groundUnder(GameFixture& game, Vec3 at) {
  RaycastHit hit;
  const Ray down{{at.x, 100, at.z}, {0, -1, 0}};
  EXPECT_TRUE(PhysicsWorld::of(game.scene())->raycast(down, 200, game.hero().mask, &hit))
      << "no ground under " << at.x << ", " << at.z;
  return hit.point.y;
}

// The lowest drawn point of an object and its children.
float lowestDrawn(GameObject& o) {
  std::vector<MeshFilter*> filters;
  o.getComponentsInChildren(filters);
  EXPECT_FALSE(filters.empty()) << o.path() << " draws nothing";
  float lowest = 1e9f;
  for (MeshFilter* filter : filters) {
    const Mat4 toWorld = filter->gameObject().localToWorld();
    for (const Vec3& p : filter->mesh()->positions)
      lowest = std::min(lowest, Vec3(toWorld * Vec4(p, 1)).y);
  }
  return lowest;
}

// The game puts a tap's marker and a cut enemy's landed coins at fixed
// heights: each level's ground has its top just under them, and what stands
// in the level stands on that top.
TEST(ShippedLevels, EachLevelsGroundLiesJustUnderTheMarkerAndTheLandedCoins) {
  for (int level = 1; level <= 5; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    GameFixture game;
    game.open(level);
    for (auto& o : game.scene().objects()) {
      const bool stands = o->compareTag("Barrel") || o->compareTag("Obstacle") ||
                          o->compareTag("Player") || o->getComponent<Enemy>() ||
                          o->name() == "Door";
      if (!stands || o->parent()) continue;
      EXPECT_NEAR(o->position().y, groundUnder(game, o->position()), 1e-4) << o->name();
    }
    EXPECT_NEAR(groundUnder(game, game.hero().gameObject().position()), kGroundTop, 1e-4);

    game.tapWorld(onGround(0, -3));
    ASSERT_TRUE(game.hero().tempIndicator);
    const float marker = lowestDrawn(*game.hero().tempIndicator);
    const float under = groundUnder(game, game.hero().tempIndicator->position());
    EXPECT_GT(marker, under + 0.005f) << "the marker's ring fights the ground";
    EXPECT_LT(marker, under + 0.05f) << "the marker's ring floats";

    cut(game, "Enemy 1");
    game.seconds(1.5);  // the burst's jumps land
    ASSERT_EQ(game.hero().coins.size(), 5u);
    for (const Ref<GameObject>& coin : game.hero().coins) {
      ASSERT_TRUE(coin);
      EXPECT_NEAR(lowestDrawn(*coin), groundUnder(game, coin->position()), 0.01f)
          << "a landed coin rests on the ground";
    }
  }
}

// What the level files promise beyond the wiring the loader checks: hazards
// that a tap passes through and the walk out goes round, a camera that starts
// where its first advance would put it, and an exit the hero can walk to.
TEST(ShippedLevels, EachLevelKeepsItsHazardsCameraAndExitAsDesigned) {
  for (int level = 1; level <= 5; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    GameFixture game;
    game.open(level);
    TapController& hero = game.hero();

    size_t hazards = 0;
    for (auto& o : game.scene().objects()) {
      if (!o->compareTag("Barrel") && !o->compareTag("Obstacle")) continue;
      ++hazards;
      ASSERT_TRUE(o->getComponent<Collider>()) << o->name();
      EXPECT_TRUE(o->getComponent<Collider>()->isTrigger()) << o->name();
      EXPECT_FALSE(hero.mask.contains(o->layer())) << o->name();
      EXPECT_TRUE(o->getComponent<NavMeshObstacle>()) << o->name();
    }
    EXPECT_GE(hazards, 2u);

    const CameraFollow& camera = *hero.mainCamera;
    EXPECT_FLOAT_EQ(camera.gameObject().position().z,
                    hero.gameObject().position().z + camera.offset.z);

    GameManager& registry = *GameManager::instance;
    ASSERT_TRUE(registry.door);
    EXPECT_EQ(registry.door->id, "Open");
    NavMeshAgent& agent = *hero.navAgent;
    agent.setEnabled(true);
    const Vec3 exit = registry.finalPos->position();
    ASSERT_TRUE(agent.setDestination(exit));
    ASSERT_FALSE(agent.pathCorners().empty());
    EXPECT_LT(glm::length(agent.pathCorners().back() - exit), 0.1f);
  }
}

}  // namespace
}  // namespace dc::test
