/*
 * Plays a scene offscreen for a set time and draws only the state it ends in. The OpenGL context
 * comes first, then the session, the stored settings, the scene and the renderer; the frame loop
 * advances the game without drawing, and one render into a target is written to the picture file.
 * An unreadable input script ends with status 2, before the session is opened; failures of the
 * context, build list, scene, renderer or picture end with 1.
 */
#include "app/shot.h"

#include <cstdio>
#include <cstdlib>

#include "app/desktop_session.h"
#include "app/input_script.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/storage/settings.h"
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
  // Declared before the renderer and the target, so it is destroyed after them and their OpenGL
  // objects still have a context.
  auto context = gl::EglContext::create(&error);
  if (!context) {
    std::fprintf(stderr, "dashcut shot: no offscreen OpenGL: %s\n", error.c_str());
    return 1;
  }

  DesktopSession desktop({.command = "shot", .assets = o.assets, .dataDir = o.dataDir});
  if (!desktop.ready()) return desktop.fail();
  InputScript script;
  if (o.input && !loadInputScript(*o.input, script, &error)) {
    std::fprintf(stderr, "dashcut shot: %s\n", error.c_str());
    return 2;
  }

  if (!desktop.open({.seed = o.seed, .screen = o.size, .echoLog = true})) return desktop.fail();
  GameSession& session = desktop.session();
  Engine& engine = session.engine();
  if (!session.readBuildList(&error)) {
    std::fprintf(stderr, "dashcut shot: %s\n", error.c_str());
    return 1;
  }
  // Stored before the scene opens, so code that reads settings as it starts sees these values.
  for (auto& [key, value] : o.set) engine.settings().setInt(key, value);
  if (!session.openScene(o.scene, o.index, &error)) {
    std::fprintf(stderr, "dashcut shot: %s\n", error.c_str());
    return 1;
  }
  auto renderer = Renderer::create(
      desktop.assetsDir(), [&engine](const std::string& t) { engine.log().line(t); }, &error);
  if (!renderer) {
    std::fprintf(stderr, "dashcut shot: %s\n", error.c_str());
    return 1;
  }

  // The option's upper bound, 16384 * 16384 = 268435456, fits an int, so the narrowing loses
  // nothing.
  if (o.worldPixels) renderer->settings().worldPixelCap = int(*o.worldPixels);

  InputPlayer player(std::move(script));
  player.warn = [&engine](const std::string& text) { engine.log().line(text); };
  player.worldToScreen = [&engine](Vec3 p) { return worldToScreenPoint(engine, p); };
  player.hudToScreen = [&engine](const std::string& path) { return hudScreenPoint(engine, path); };
  // At least one frame, so the scene has started and settled once.
  for (int64_t frame = 1;; ++frame) {
    // The tolerance absorbs rounding in the summed clock: 60 frames of 1/60 s may add up to
    // slightly under 1, which would otherwise cost a 61st frame.
    if (frame > 1 && Time::unscaledClock() + Time::kTolerance >= o.seconds) break;
    const double dt = player.prepareFrame(frame, Time::unscaledClock(), o.dt, engine.input());
    engine.runFrame(dt);
  }
  // Checked after the loop because a scene can also fail to load while frames run, and the render
  // below dereferences it.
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
