// Out of line so that the scene files' JSON reading and writing is compiled
// once, not in every test of the game.
#include "play/game_fixture.h"

#include <fstream>
#include <sstream>

namespace dc::test {

namespace {

// Takes the config by value and returns it, so the constructor can set the grouping inside its
// initializer list, before the engine is built from it.
EngineConfig groupedConfig(EngineConfig config, const DigitGrouping& grouping) {
  config.digitGrouping = grouping;
  return config;
}

}  // namespace

GameFixture::GameFixture(const DigitGrouping& grouping)
    : engine(groupedConfig(testConfig(dir.path()), grouping)) {
  // Capture starts before setup and the build list, so whatever those two steps trace can be found
  // by `lines` too.
  engine.trace().capture();
  setUpGame(engine);
  std::string error;
  EXPECT_TRUE(engine.readBuildList(&error)) << error;
}

void GameFixture::open(int buildIndex) {
  std::string error;
  // A failed ASSERT leaves only this helper: the frame below is skipped, but the calling test goes
  // on.
  ASSERT_TRUE(engine.loadSceneNow(engine.buildList().at(size_t(buildIndex)), buildIndex, &error))
      << error;
  frames(1);
}

void GameFixture::openVariant(int buildIndex, const std::function<void(nlohmann::json&)>& edit) {
  std::string error;
  ASSERT_TRUE(loadVariant(buildIndex, edit, &error)) << error;
  frames(1);
}

bool GameFixture::loadVariant(int buildIndex, const std::function<void(nlohmann::json&)>& edit,
                              std::string* error) {
  // Read from disk on each call, so an edit made for one variant does not carry over to the next.
  nlohmann::json scene =
      readJson(engine.config().assetsDir / engine.buildList().at(size_t(buildIndex)));
  edit(scene);
  return loadJson(scene, buildIndex, error);
}

bool GameFixture::loadJson(const nlohmann::json& scene, int buildIndex, std::string* error) {
  // The counter gives each load its own file: variant0.json, then variant1.json.
  const auto file = dir.path() / ("variant" + std::to_string(variants_++) + ".json");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the engine reads it.
  std::ofstream(file) << scene.dump(1);
  return engine.loadSceneNow(file, buildIndex, error);
}

nlohmann::json GameFixture::readJson(const std::filesystem::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}

void GameFixture::tapScreen(Vec2 p) {
  engine.input().pushPointerMove(p);
  engine.input().pushPointerDown(p);
  frames(1);
  // Pushed after the frame has run, so a caller that needs the release handled must run another
  // frame.
  engine.input().pushPointerUp(p);
}

void GameFixture::tapWorld(Vec3 world) {
  const auto p = worldToScreenPoint(engine, world);
  ASSERT_TRUE(p) << "no screen point for the tap";
  tapScreen(*p);
}

void GameFixture::tapHud(const std::string& path) {
  const auto p = hudScreenPoint(engine, path);
  ASSERT_TRUE(p) << "no HUD object " << path;
  tapScreen(*p);
}

GameObject& GameFixture::find(const std::string& path) {
  GameObject* o = engine.scene() ? engine.scene()->find(path) : nullptr;
  EXPECT_TRUE(o) << path;
  return *o;
}

std::vector<std::string> GameFixture::lines(const std::vector<std::string>& parts) {
  std::vector<std::string> out;
  std::istringstream in(engine.trace().captured());
  for (std::string line; std::getline(in, line);) {
    bool all = true;
    // Plain substring matches in any order over the whole capture; counts therefore add up across
    // scenes opened in one fixture.
    for (auto& p : parts) all = all && line.find(p) != std::string::npos;
    if (all) out.push_back(line);
  }
  return out;
}

void setField(nlohmann::json& scene, const std::string& id, const std::string& component,
              const std::string& field, const nlohmann::json& value) {
  for (auto& o : scene["objects"]) {
    if (o.value("id", "") != id) continue;
    if (o.contains("instance")) {
      nlohmann::json entry = nlohmann::json::object();
      entry["component"] = component;
      entry["field"] = field;
      entry["value"] = value;
      // A missing "overrides" key is created as null here, and push_back turns it into an array.
      o["overrides"].push_back(entry);
      return;
    }
    for (auto& c : o["components"])
      if (c["type"] == component) {
        c["fields"][field] = value;
        return;
      }
  }
  ADD_FAILURE() << "no " << component << " on '" << id << "'";
}

void overrideHero(nlohmann::json& scene, const std::string& field, const nlohmann::json& value) {
  setField(scene, "hero", "TapController", field, value);
}

// Moves each object with this id, and leaves the scene unchanged when none has it.
void moveObject(nlohmann::json& scene, const std::string& id, Vec3 to) {
  for (auto& o : scene["objects"])
    if (o.value("id", "") == id) o["position"] = {to.x, to.y, to.z};
}

}  // namespace dc::test
