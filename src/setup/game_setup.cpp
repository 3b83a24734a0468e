#include "setup/game_setup.h"

#include "platform/audio/audio_setup.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/engine_services.h"
#include "platform/core/scene.h"
#include "platform/hud/hud.h"
#include "play/feedback.h"
#include "setup/demo_director.h"
#include "setup/game_registry.h"
#include "setup/showcase.h"

namespace dc {

void setUpGame(Engine& engine) {
  registerGameComponents(engine.components());
  engine.components().add<DemoDirector>("DemoDirector");
  registerShowcase(engine.components());
  installEngineServices(engine);
  // Last: the audio reads no other service, and its frame end only keeps time.
  installAudio(engine, gameSounds());
}

// Through the main camera, so a scripted world tap takes a finger's path: a
// screen point, then the camera's ray. Without a camera, or for a point
// behind it, there is no screen point; the runner says so and skips the tap.
std::optional<Vec2> worldToScreenPoint(Engine& engine, Vec3 world) {
  Scene* scene = engine.scene();
  Camera* camera = scene ? Camera::main(*scene) : nullptr;
  if (!camera) return std::nullopt;
  const auto p = camera->worldToScreenPoint(world);
  if (!p) return std::nullopt;
  return Vec2{p->x, p->y};
}

std::optional<Vec2> hudScreenPoint(Engine& engine, const std::string& path) {
  Scene* scene = engine.scene();
  if (!scene) return std::nullopt;
  return hudScreenCentre(*scene, path);
}

std::optional<double> watchedFieldOfView(const GameObject& object) {
  const Camera* camera = object.getComponent<Camera>();
  if (!camera) return std::nullopt;
  return camera->fieldOfView();
}

}  // namespace dc
