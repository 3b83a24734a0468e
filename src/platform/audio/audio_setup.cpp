/*
 * Links the engine's audio and haptics to the life of a scene through a small system that each
 * scene owns. The sounds are loaded once, at install, and shared by the scenes.
 */
#include "platform/audio/audio_setup.h"

#include <memory>

#include "platform/audio/audio.h"
#include "platform/audio/haptics.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_system.h"
#include "platform/time/time.h"

namespace dc {

namespace {

class SceneAudio : public SceneSystem {
 public:
  SceneAudio(Engine& engine, const Scene& scene) : engine_(engine), scene_(scene) {}
  // The scene's address is the owner mark: only sounds played with this same pointer are stopped
  // here.
  ~SceneAudio() override { engine_.audio().stopOwnedBy(&scene_); }
  void sceneStarted() override {
    engine_.audio().refreshSettings();
    engine_.haptics().refreshSettings();
  }
  void frameEnd() override { engine_.audio().update(Time::unscaledDelta()); }

 private:
  Engine& engine_;
  const Scene& scene_;
};

}  // namespace

void installAudio(Engine& engine, std::span<const SoundEntry> sounds) {
  engine.audio().loadSounds(engine.config().assetsDir / "sounds", sounds);
  engine.addSystemFactory(kAudioService, [&engine](Scene& scene) {
    return std::make_unique<SceneAudio>(engine, scene);
  });
}

}  // namespace dc
