// Cuts on the first level without aiming a dash: the hero's contact handler
// called with an enemy's contact collider, as the physics step calls it. Cuts
// made between two frames are cuts in one frame, with no drain between them.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/physics/physics.h"
#include "play/game_fixture.h"

namespace dc::test {

inline Collider& contactOf(GameFixture& game, const std::string& enemy) {
  return *game.find(enemy + "/Trigger").getComponent<Collider>();
}

inline void cut(GameFixture& game, const std::string& enemy) {
  game.hero().onTriggerEnter(contactOf(game, enemy));
}

// Level 1 with these enemies instead of its own ("Enemy 1" … in order), all
// listed with the hero.
inline void placeEnemies(nlohmann::json& scene, const std::vector<Vec3>& at) {
  auto& objects = scene["objects"];
  for (auto it = objects.begin(); it != objects.end();)
    it = it->value("instance", "") == "templates/enemy.json" ? objects.erase(it) : it + 1;
  nlohmann::json listed = nlohmann::json::array();
  for (size_t i = 0; i < at.size(); ++i) {
    const std::string id = "enemy" + std::to_string(i + 1);
    objects.push_back({{"id", id},
                       {"name", "Enemy " + std::to_string(i + 1)},
                       {"instance", "templates/enemy.json"},
                       {"position", {at[i].x, at[i].y, at[i].z}}});
    listed.push_back(id);
  }
  for (auto& o : objects) {
    if (o.value("id", "") != "hero") continue;
    auto& overrides = o["overrides"];
    for (auto it = overrides.begin(); it != overrides.end();)
      it = (*it)["field"] == "allEnemies" ? overrides.erase(it) : it + 1;
  }
  overrideHero(scene, "allEnemies", listed);
}

// The scaled time of a trace line.
inline double timeOf(const std::string& line) {
  return nlohmann::json::parse(line)["t"].get<double>();
}
inline double realTimeOf(const std::string& line) {
  return nlohmann::json::parse(line)["rt"].get<double>();
}

}  // namespace dc::test
