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
void placeEnemies(nlohmann::json& scene, const std::vector<Vec3>& at);

// The scaled time of a trace line.
double timeOf(const std::string& line);
double realTimeOf(const std::string& line);

}  // namespace dc::test
