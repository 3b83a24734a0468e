// A running engine with an empty scene, a fresh data directory and the trace
// captured in memory, for tests that step frames at a fixed frame time.
#pragma once

#include <filesystem>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/navigation/navigation_setup.h"
#include "platform/physics/physics_setup.h"

namespace dc::test {

// A directory under the system's temp folder, removed with the fixture.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

EngineConfig testConfig(const std::filesystem::path& dataDir);

struct EngineFixture {
  TempDir dir;
  Engine engine{testConfig(dir.path())};

  // `physics`: every scene gets a physics world and navigation.
  explicit EngineFixture(bool startScene = true, bool physics = false) {
    engine.trace().capture();
    if (physics) {
      installPhysics(engine);
      installNavigation(engine);
    }
    if (startScene) engine.startEmptyScene();
  }
  Scene& scene() { return *engine.scene(); }
  void frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) engine.runFrame(dt);
  }
  const std::string& trace() { return engine.trace().captured(); }
};

}  // namespace dc::test
