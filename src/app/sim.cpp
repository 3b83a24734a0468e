/*
 * Runs a scene without drawing it, one fixed step at a time, and can record what happens in a
 * trace. The input script is read before the session opens; the trace, settings and scene follow
 * in that order, and then the loop feeds scripted input to the engine until the frame or time
 * limit. After a frame the engine calls back to add pose lines for watched objects. A bad script
 * or trace path ends with status 2, a bad build list or scene with 1.
 */
#include "app/sim.h"

#include <cstdio>
#include <fstream>

#include "app/desktop_session.h"
#include "app/input_script.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/storage/settings.h"
#include "platform/time/time.h"
#include "setup/game_setup.h"
#include "setup/session.h"

namespace dc {

namespace {

void tracePose(Engine& engine, const std::string& path) {
  Scene* scene = engine.scene();
  GameObject* o = scene ? scene->find(path) : nullptr;
  // A watched object may not exist yet or may be destroyed already; it then gets no line for this
  // frame, and the run goes on.
  if (!o || !o->alive()) return;
  auto line = engine.trace().line("pose");
  line.str("object", path).vec3("position", o->position()).quat("rotation", o->rotation());
  line.vec3("scale", o->lossyScale());
  if (auto fov = watchedFieldOfView(*o)) line.num("fov", *fov);
}

}  // namespace

int runSim(const SimOptions& o, const std::string& note) {
  DesktopSession desktop({.command = "sim", .assets = o.assets, .dataDir = o.dataDir});
  if (!desktop.ready()) return desktop.fail();

  InputScript script;
  std::string error;
  if (o.input && !loadInputScript(*o.input, script, &error)) {
    std::fprintf(stderr, "dashcut sim: %s\n", error.c_str());
    return 2;
  }

  if (!desktop.open({.seed = o.seed, .screen = o.screen, .echoLog = true})) return desktop.fail();
  GameSession& session = desktop.session();
  Engine& engine = session.engine();
  // Opened before the scene, so the trace is ready for whatever is recorded while it loads.
  if (o.trace && !engine.trace().open(o.trace->string())) {
    std::fprintf(stderr, "dashcut sim: cannot write the trace to %s\n", o.trace->c_str());
    return 2;
  }
  if (!session.readBuildList(&error)) {
    std::fprintf(stderr, "dashcut sim: %s\n", error.c_str());
    return 1;
  }
  for (auto& [key, value] : o.set) engine.settings().setInt(key, value);

  if (!session.openScene(o.scene, o.index, &error)) {
    std::fprintf(stderr, "dashcut sim: %s\n", error.c_str());
    return 1;
  }
  if (!note.empty()) std::fprintf(stderr, "%s\n", note.c_str());

  InputPlayer player(std::move(script));
  player.warn = [&engine](const std::string& text) { engine.log().line(text); };
  player.worldToScreen = [&engine](Vec3 p) { return worldToScreenPoint(engine, p); };
  player.hudToScreen = [&engine](const std::string& path) { return hudScreenPoint(engine, path); };
  // The callback holds references to the engine and the options, both of which outlive the loop.
  engine.afterFrame = [&engine, &o] {
    for (const auto& path : o.watch) tracePose(engine, path);
  };

  // The 0.0 is a placeholder: with a frame count given, the time test below is skipped.
  const double seconds = o.seconds.value_or(o.frames ? 0.0 : kSimDefaultSeconds);
  for (int64_t frame = 1;; ++frame) {
    if (o.frames && frame > *o.frames) break;
    // The default 10 s at 1/60 s takes 600 frames. Zero seconds runs none, unlike the picture
    // command, which plays at least one.
    if (!o.frames && Time::unscaledClock() + Time::kTolerance >= seconds) break;
    const double dt = player.prepareFrame(frame, Time::unscaledClock(), o.dt, engine.input());
    engine.runFrame(dt);
  }
  engine.trace().close();
  return 0;
}

}  // namespace dc
