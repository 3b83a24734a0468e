// Out of line so that the scene edits and the trace's JSON reading are
// compiled once, not in every test that cuts.
#include "play/cut_helpers.h"

namespace dc::test {

void placeEnemies(nlohmann::json& scene, const std::vector<Vec3>& at) {
  auto& objects = scene["objects"];
  // erase returns the element after the one removed, so the iterator moves on by itself only when
  // nothing was erased.
  for (auto it = objects.begin(); it != objects.end();)
    it = it->value("instance", "") == "templates/enemy.json" ? objects.erase(it) : it + 1;
  nlohmann::json listed = nlohmann::json::array();
  for (size_t i = 0; i < at.size(); ++i) {
    const std::string id = "enemy" + std::to_string(i + 1);
    // Ids and names count from 1: at[0] becomes "enemy1", named "Enemy 1", the name that cut()
    // looks up.
    objects.push_back({{"id", id},
                       {"name", "Enemy " + std::to_string(i + 1)},
                       {"instance", "templates/enemy.json"},
                       {"position", {at[i].x, at[i].y, at[i].z}}});
    listed.push_back(id);
  }
  for (auto& o : objects) {
    if (o.value("id", "") != "hero") continue;
    auto& overrides = o["overrides"];
    // Old lists could still name enemies erased above, so they go before the new one is set.
    for (auto it = overrides.begin(); it != overrides.end();)
      it = (*it)["field"] == "allEnemies" ? overrides.erase(it) : it + 1;
  }
  overrideHero(scene, "allEnemies", listed);
}

double timeOf(const std::string& line) {
  return nlohmann::json::parse(line)["t"].get<double>();
}
// Keeps pace with real time through slow motion, where "t" gains only 0.3 s a second at a scale of
// 0.3.
double realTimeOf(const std::string& line) {
  return nlohmann::json::parse(line)["rt"].get<double>();
}

}  // namespace dc::test
