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

// The top of the shipped levels' ground. The game puts tap markers, sketched
// paths and landed coins at fixed heights just above it, so a tap, a hero or
// an enemy placed by a test stands at this height too.
inline constexpr float kGroundTop = 2.78f;
inline Vec3 onGround(float x, float z) {
  return {x, kGroundTop, z};
}

class GameFixture {
 public:
  TempDir dir;
  Engine engine;

  // The invariant digit grouping, as every headless run has it.
  GameFixture() : GameFixture(DigitGrouping{}) {}
  // The game as the window or the phone's page plays it for a player whose
  // locale groups digits so.
  explicit GameFixture(const DigitGrouping& grouping);

  // Starts the scene at a build index in the next frame, and runs that frame.
  void open(int buildIndex);

  // A shipped scene changed by `edit` (its JSON), played under its own build index.
  void openVariant(int buildIndex, const std::function<void(nlohmann::json&)>& edit);
  bool loadVariant(int buildIndex, const std::function<void(nlohmann::json&)>& edit,
                   std::string* error);
  // A scene given as JSON (its templates and models from the shipped assets).
  bool loadJson(const nlohmann::json& scene, int buildIndex, std::string* error);
  static nlohmann::json readJson(const std::filesystem::path& file);

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.runFrame(kDt);
  }
  void seconds(double s) { frames(int(std::lround(s / kDt))); }

  // A press that is down for exactly one frame (that frame is run).
  void tapScreen(Vec2 p);
  void tapWorld(Vec3 world);
  void tapHud(const std::string& path);

  Scene& scene() { return *engine.scene(); }
  GameObject& find(const std::string& path);
  TapController& hero() { return *TapController::instance; }
  UiManager& ui() { return *UiManager::instance; }

  // Trace lines holding every one of `parts`.
  std::vector<std::string> lines(const std::vector<std::string>& parts);
  size_t count(const std::vector<std::string>& parts) { return lines(parts).size(); }
  static std::string failEvent() { return R"("kind":"analytics","status":"fail")"; }

 private:
  int variants_ = 0;
};

// Sets a field of a component on an object of a scene's JSON: an override
// for an instance, the field itself for a plain object.
void setField(nlohmann::json& scene, const std::string& id, const std::string& component,
              const std::string& field, const nlohmann::json& value);

// The hero's TapController field.
void overrideHero(nlohmann::json& scene, const std::string& field, const nlohmann::json& value);

// Places an object of a scene's JSON elsewhere.
void moveObject(nlohmann::json& scene, const std::string& id, Vec3 to);

}  // namespace dc::test
