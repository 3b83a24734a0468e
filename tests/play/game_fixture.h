// The real game on a headless engine: the shipped assets and build list, a
// fresh settings store, the trace captured in memory, and taps that take a
// finger's path (a screen point, then the main camera's ray).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "camera/camera_follow.h"
#include "effects/trail_manager.h"
#include "hud/analytics_script.h"
#include "hud/ui_manager.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "play/game_manager.h"
#include "play/tap_controller.h"
#include "setup/game_setup.h"
#include "support/engine_fixture.h"

namespace dc::test {

inline constexpr double kDt = 1.0 / 60;

class GameFixture {
 public:
  TempDir dir;
  Engine engine{testConfig(dir.path())};

  GameFixture() {
    engine.trace().capture();
    setUpGame(engine);
    std::string error;
    EXPECT_TRUE(engine.readBuildList(&error)) << error;
  }

  // Starts the scene at a build index in the next frame, and runs that frame.
  void open(int buildIndex) {
    std::string error;
    ASSERT_TRUE(engine.loadSceneNow(engine.buildList().at(size_t(buildIndex)), buildIndex, &error))
        << error;
    frames(1);
  }

  // A shipped scene changed by `edit` (its JSON), played under its own build index.
  void openVariant(int buildIndex, const std::function<void(nlohmann::json&)>& edit) {
    std::string error;
    ASSERT_TRUE(loadVariant(buildIndex, edit, &error)) << error;
    frames(1);
  }
  bool loadVariant(int buildIndex, const std::function<void(nlohmann::json&)>& edit,
                   std::string* error) {
    nlohmann::json scene =
        readJson(engine.config().assetsDir / engine.buildList().at(size_t(buildIndex)));
    edit(scene);
    return loadJson(scene, buildIndex, error);
  }
  // A scene given as JSON (its templates and models from the shipped assets).
  bool loadJson(const nlohmann::json& scene, int buildIndex, std::string* error) {
    const auto file = dir.path() / ("variant" + std::to_string(variants_++) + ".json");
    std::ofstream(file) << scene.dump(1);
    return engine.loadSceneNow(file, buildIndex, error);
  }
  static nlohmann::json readJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.runFrame(kDt);
  }
  void seconds(double s) { frames(int(std::lround(s / kDt))); }

  // A press that is down for exactly one frame (that frame is run).
  void tapScreen(Vec2 p) {
    engine.input().pushPointerMove(p);
    engine.input().pushPointerDown(p);
    frames(1);
    engine.input().pushPointerUp(p);
  }
  void tapWorld(Vec3 world) {
    const auto p = worldToScreenPoint(engine, world);
    ASSERT_TRUE(p) << "no screen point for the tap";
    tapScreen(*p);
  }
  void tapHud(const std::string& path) {
    const auto p = hudScreenPoint(engine, path);
    ASSERT_TRUE(p) << "no HUD object " << path;
    tapScreen(*p);
  }

  Scene& scene() { return *engine.scene(); }
  GameObject& find(const std::string& path) {
    GameObject* o = engine.scene() ? engine.scene()->find(path) : nullptr;
    EXPECT_TRUE(o) << path;
    return *o;
  }
  TapController& hero() { return *TapController::instance; }
  UiManager& ui() { return *UiManager::instance; }

  // Trace lines holding every one of `parts`.
  std::vector<std::string> lines(const std::vector<std::string>& parts) {
    std::vector<std::string> out;
    std::istringstream in(engine.trace().captured());
    for (std::string line; std::getline(in, line);) {
      bool all = true;
      for (auto& p : parts) all = all && line.find(p) != std::string::npos;
      if (all) out.push_back(line);
    }
    return out;
  }
  size_t count(const std::vector<std::string>& parts) { return lines(parts).size(); }
  static std::string failEvent() { return R"("kind":"analytics","status":"fail")"; }

 private:
  int variants_ = 0;
};

// Sets a field of a component on an object of a scene's JSON: an override
// for an instance, the field itself for a plain object.
inline void setField(nlohmann::json& scene, const std::string& id, const std::string& component,
                     const std::string& field, const nlohmann::json& value) {
  for (auto& o : scene["objects"]) {
    if (o.value("id", "") != id) continue;
    if (o.contains("instance")) {
      nlohmann::json entry = nlohmann::json::object();
      entry["component"] = component;
      entry["field"] = field;
      entry["value"] = value;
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

// The hero's TapController field.
inline void overrideHero(nlohmann::json& scene, const std::string& field,
                         const nlohmann::json& value) {
  setField(scene, "hero", "TapController", field, value);
}

}  // namespace dc::test
