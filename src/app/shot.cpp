#include "app/shot.h"

#include <cstdio>
#include <cstdlib>

#include "app/input_script.h"
#include "app/scratch_dir.h"
#include "app/sim.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/storage/data_dir_lock.h"
#include "platform/time/time.h"
#include "render/egl_context.h"
#include "render/render_target.h"
#include "render/renderer.h"
#include "setup/game_setup.h"
#include "setup/session.h"
#include "setup/showcase.h"

namespace dc {

int runShot(const ShotOptions& o) {
  std::string error;
  auto context = gl::EglContext::create(&error);
  if (!context) {
    std::fprintf(stderr, "dashcut shot: no offscreen OpenGL: %s\n", error.c_str());
    return 1;
  }

  ScratchDir scratch("dashcut-shot");
  EngineConfig config;
  config.assetsDir = findAssets(o.assets);
  config.dataDir = o.dataDir ? *o.dataDir : scratch.path();
  config.seed = o.seed;
  config.screen = o.size;
  config.echoLog = true;
  if (config.dataDir.empty()) {
    std::fprintf(stderr, "dashcut shot: no temporary data directory could be made\n");
    return 1;
  }
  InputScript script;
  if (o.input && !loadInputScript(*o.input, script, &error)) {
    std::fprintf(stderr, "dashcut shot: %s\n", error.c_str());
    return 2;
  }

  // The folder's only user until the shot is written (data_dir_lock.h).
  DataDirLock lock(config.dataDir);
  if (!lock.held()) {
    std::fprintf(stderr, "dashcut shot: %s\n", lock.error().c_str());
    return 1;
  }
  GameSession session(config);
  Engine& engine = session.engine();
  if (!session.readBuildList(&error) || !session.openScene(o.scene, o.index, &error)) {
    std::fprintf(stderr, "dashcut shot: %s\n", error.c_str());
    return 1;
  }
  auto renderer = Renderer::create(
      config.assetsDir, [&engine](const std::string& t) { engine.log().line(t); }, &error);
  if (!renderer) {
    std::fprintf(stderr, "dashcut shot: %s\n", error.c_str());
    return 1;
  }

  InputPlayer player(std::move(script));
  player.warn = [&engine](const std::string& text) { engine.log().line(text); };
  player.worldToScreen = [&engine](Vec3 p) { return worldToScreenPoint(engine, p); };
  player.hudToScreen = [&engine](const std::string& path) { return hudScreenPoint(engine, path); };
  // At least one frame, so the scene has started and settled once.
  for (int64_t frame = 1;; ++frame) {
    if (frame > 1 && Time::unscaledClock() + Time::kTolerance >= o.seconds) break;
    const double dt = player.prepareFrame(frame, Time::unscaledClock(), o.dt, engine.input());
    engine.runFrame(dt);
  }
  if (!engine.scene()) {
    std::fprintf(stderr, "dashcut shot: no scene is playing (%s)\n", engine.loadError().c_str());
    return 1;
  }

  gl::RenderTarget target;
  target.resize(int(o.size.x), int(o.size.y));
  renderer->render(*engine.scene(), target);
  if (!writeImage(target.read(), o.out, &error)) {
    std::fprintf(stderr, "dashcut shot: %s\n", error.c_str());
    return 1;
  }
  std::fprintf(stderr, "dashcut shot: wrote %s (%dx%d, %d draws, %zu triangles)\n", o.out.c_str(),
               target.width(), target.height(), renderer->stats().drawCalls,
               renderer->stats().triangles);
  return 0;
}

}  // namespace dc
