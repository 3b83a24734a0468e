// Whole levels simulated headless, as `dashcut sim` runs them: the shipped
// levels played with their committed solutions from the load to the win
// panel, and a generated arena of 10, 100 or 1,000 enemies played for 10 s,
// to show how a frame's cost grows with the enemies standing. Every frame
// runs what a headless frame runs: physics, navigation, tweens, sequences,
// animation poses, the afterimage bakes and the HUD (its rectangles and
// labels; glyph layout and quads belong to the renderer, see render_bench).
//
// The time reported is the frames' alone, in the thread's CPU time (one core;
// preemption on a shared machine does not count, nor does waiting on the disk
// when a win writes the store); the load (reading the scene and building its
// objects) and the scene's start (the first frame: every awake and start, the
// navmesh bake) are counters of their own. The figure to read is
// `x_realtime` (frames per second / 60; goal: 500 or more).
//
// Allocations are counted frame by frame over the frames of play (the one
// after the start to the panel's): a frame that writes the settings store or
// the analytics outbox allocates for that I/O and is counted apart. The goal
// is none in every other frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "app/assets_dir.h"
#include "app/input_script.h"
#include "app/scratch_dir.h"
#include "effects/trail_manager.h"
#include "hud/ui_manager.h"
#include "platform/core/engine.h"
#include "platform/core/ref.h"
#include "platform/core/scene.h"
#include "platform/render_data/mesh.h"
#include "platform/storage/analytics.h"
#include "platform/storage/settings.h"
#include "platform/time/time.h"
#include "play/tap_controller.h"
#include "setup/game_setup.h"

namespace {

using namespace dc;
namespace fs = std::filesystem;

constexpr double kDt = 1.0 / 60;
constexpr int kLevels = 5;
// A shipped solution that has not won in this long has failed.
constexpr int64_t kMaxLevelFrames = 60 * 60;
constexpr int64_t kArenaFrames = 10 * 60;

// The thread's CPU time: the machine is shared, and time spent preempted by
// other work is not the game's.
double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// What one play measured.
struct Play {
  double loadSeconds = 0;
  double startSeconds = 0;
  double frameSeconds = 0;
  int64_t frames = 0;
  size_t allocations = 0;      // in every frame of play
  size_t playAllocations = 0;  // in the frames that wrote nothing to the disk
  size_t worstAllocations = 0;
  int64_t worstFrame = 0;  // the first frame with the most of them; 0 when none allocated
  int64_t ioFrames = 0;    // frames that wrote the settings store or the outbox
  size_t ioAllocations = 0;
  int cuts = 0;
  int afterimagesBaked = 0;
  bool won = false;
  std::string skipped;  // the first input entry the player could not apply
};

// Afterimage copies holding a bake of the hero's pose: a play where none does
// has not measured the bakes.
int bakedAfterimages(const TapController& hero) {
  const Trail_manager* trail = hero.hologramTrail.get();
  if (!trail) return 0;
  int baked = 0;
  const GameObject& pool = trail->gameObject();
  for (size_t i = 0; i < pool.childCount(); ++i)
    if (const auto* filter = pool.child(i)->getComponent<MeshFilter>())
      baked += filter->mesh() && !filter->mesh()->positions.empty();
  return baked;
}

// Loads `scene` under `buildIndex` and plays it with `script` at 1/60 s, as
// `dashcut sim` does, until the win panel shows or `maxFrames` have run
// (`untilWin` false: exactly `maxFrames`). False with `error` when the scene
// is refused.
bool play(const fs::path& scene, int buildIndex, InputScript script, int64_t maxFrames,
          bool untilWin, Play& out, std::string* error) {
  ScratchDir scratch("dashcut-bench-level");
  EngineConfig config;
  config.assetsDir = findAssets(std::nullopt);
  config.dataDir = scratch.path();
  config.echoLog = false;
  Engine engine(config);
  setUpGame(engine);
  if (!engine.readBuildList(error)) return false;

  const double loadStart = cpuSeconds();
  if (!engine.loadSceneNow(scene, buildIndex, error)) return false;
  out.loadSeconds = cpuSeconds() - loadStart;

  InputPlayer player(std::move(script));
  player.worldToScreen = [&engine](Vec3 p) { return worldToScreenPoint(engine, p); };
  player.hudToScreen = [&engine](const std::string& path) { return hudScreenPoint(engine, path); };
  player.warn = [&out](const std::string& text) {
    if (out.skipped.empty()) out.skipped = text;
  };

  const double startStart = cpuSeconds();
  engine.runFrame(player.prepareFrame(1, Time::unscaledClock(), kDt, engine.input()));
  out.startSeconds = cpuSeconds() - startStart;
  const UiManager* ui = UiManager::instance.get();
  const Ref<GameObject> winPanel = ui ? ui->winPanel : Ref<GameObject>();

  const double framesStart = cpuSeconds();
  int64_t frame = 2;
  for (; frame <= maxFrames; ++frame) {
    const double dt = player.prepareFrame(frame, Time::unscaledClock(), kDt, engine.input());
    const uint64_t settingsBefore = engine.settings().revision();
    const uint64_t eventsBefore = engine.analytics().eventsStored();
    const size_t allocationsBefore = dc::bench::allocations();
    engine.runFrame(dt);
    const size_t allocations = dc::bench::allocations() - allocationsBefore;
    out.allocations += allocations;
    if (engine.settings().revision() != settingsBefore ||
        engine.analytics().eventsStored() != eventsBefore) {
      ++out.ioFrames;
      out.ioAllocations += allocations;
    } else {
      out.playAllocations += allocations;
      if (allocations > out.worstAllocations) {
        out.worstAllocations = allocations;
        out.worstFrame = frame;
      }
    }
    if (untilWin && winPanel && winPanel->activeSelf()) break;
  }
  out.frameSeconds = cpuSeconds() - framesStart;
  out.frames = std::min(frame, maxFrames) - 1;
  out.won = winPanel && winPanel->activeSelf();
  if (const TapController* hero = TapController::instance.get()) {
    out.cuts = hero->enemyKilled;
    out.afterimagesBaked = bakedAfterimages(*hero);
  }
  return true;
}

// Plays once per iteration and reports the frames' CPU time (as manual time) and
// the counters, averaged over the plays.
void measure(benchmark::State& state, const std::function<bool(Play&, std::string*)>& once) {
  Play total;
  int64_t plays = 0;
  for (auto _ : state) {
    Play p;
    std::string error;
    if (!once(p, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    if (!p.skipped.empty()) {
      state.SkipWithError(p.skipped.c_str());
      return;
    }
    if (p.afterimagesBaked == 0) {
      state.SkipWithError("no afterimage was baked: the trail did not run");
      return;
    }
    state.SetIterationTime(p.frameSeconds);
    total.loadSeconds += p.loadSeconds;
    total.startSeconds += p.startSeconds;
    total.frameSeconds += p.frameSeconds;
    total.frames += p.frames;
    total.allocations += p.allocations;
    total.playAllocations += p.playAllocations;
    total.ioFrames += p.ioFrames;
    total.ioAllocations += p.ioAllocations;
    if (p.worstAllocations > total.worstAllocations) {
      total.worstAllocations = p.worstAllocations;
      total.worstFrame = p.worstFrame;
    }
    total.cuts += p.cuts;
    ++plays;
  }
  if (plays == 0 || total.frameSeconds <= 0) return;
  const double fps = double(total.frames) / total.frameSeconds;
  state.counters["fps"] = fps;
  state.counters["x_realtime"] = fps * kDt;
  state.counters["frames"] = double(total.frames) / double(plays);
  state.counters["us/frame"] = 1e6 / fps;
  state.counters["load_ms"] = 1e3 * total.loadSeconds / double(plays);
  state.counters["start_ms"] = 1e3 * total.startSeconds / double(plays);
  state.counters["allocs/frame"] = double(total.allocations) / double(total.frames);
  // Per play: the frames of play without disk writes, the worst of them, and
  // the writing frames apart.
  state.counters["play_allocs"] = double(total.playAllocations) / double(plays);
  state.counters["worst_allocs"] = double(total.worstAllocations);
  state.counters["worst_frame"] = double(total.worstFrame);
  state.counters["io_frames"] = double(total.ioFrames) / double(plays);
  state.counters["io_allocs"] = double(total.ioAllocations) / double(plays);
  state.counters["cuts"] = double(total.cuts) / double(plays);
}

// ---- the shipped levels

fs::path solutionFile(int level) {
  return findAssets(std::nullopt) / "solutions" / (std::to_string(level) + ".json");
}

// Each level whose solution is committed; the levels are being redesigned, so
// the list is read from what is shipped when the benchmark starts.
void shippedLevels(benchmark::internal::Benchmark* b) {
  std::error_code ec;
  for (int level = 1; level <= kLevels; ++level)
    if (fs::exists(solutionFile(level), ec)) b->Arg(level);
}

void BM_ShippedLevel(benchmark::State& state) {
  const int level = int(state.range(0));
  measure(state, [level](Play& p, std::string* error) {
    InputScript script;
    if (!loadInputScript(solutionFile(level), script, error)) return false;
    const fs::path scene =
        findAssets(std::nullopt) / "scenes" / ("level" + std::to_string(level) + ".json");
    if (!play(scene, level, std::move(script), kMaxLevelFrames, true, p, error)) return false;
    if (!p.won) {
      *error = "level " + std::to_string(level) + ": its solution did not reach the win panel";
      return false;
    }
    return true;
  });
}
BENCHMARK(BM_ShippedLevel)->Apply(shippedLevels)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- the generated arena

constexpr int kColumns = 10;
constexpr float kColumnStep = 2;
constexpr float kRowStep = 3;
constexpr float kFirstRowZ = 4;

float rowZ(int row) {
  return kFirstRowZ + kRowStep * float(row);
}

std::string vec3(float x, float y, float z) {
  char text[64];
  std::snprintf(text, sizeof text, "[%g, %g, %g]", x, y, z);
  return text;
}

// A level of `enemies` in rows of ten, 2 m apart across and 3 m between rows,
// built from the shipped templates as the levels are: the hero, the camera
// rig, the HUD, the afterimages, the game manager with an exit and a door
// beyond the last row, on one walkable ground that holds them all.
std::string arenaScene(int enemies, int rows) {
  const float length = rowZ(rows - 1) + 16;  // from 4 m behind the hero to past the door
  const float exitZ = rowZ(rows - 1) + 5;
  std::string ids;
  std::string enemyObjects;
  for (int i = 0; i < enemies; ++i) {
    const std::string id = "enemy" + std::to_string(i);
    const float x = -9 + kColumnStep * float(i % kColumns);
    ids += (i ? ", \"" : "\"") + id + "\"";
    enemyObjects += ",\n    {\"id\": \"" + id + "\", \"instance\": \"templates/enemy.json\", " +
                    "\"position\": " + vec3(x, 0, rowZ(i / kColumns)) + "}";
  }
  return R"({"objects": [
    {"id": "camera", "name": "Main Camera", "instance": "templates/camera_rig.json",
     "overrides": [{"component": "CameraFollow", "field": "followObject", "value": "hero"}]},
    {"id": "hero", "name": "Hero", "instance": "templates/hero.json", "position": [0, 0, -4],
     "overrides": [{"component": "TapController", "field": "turns", "value": 1000},
                   {"component": "TapController", "field": "hologramTrail", "value": "afterimages"},
                   {"component": "TapController", "field": "mainCamera", "value": "camera"},
                   {"component": "TapController", "field": "allEnemies", "value": [)" +
         ids + R"(]}]},
    {"id": "afterimages", "name": "Afterimages", "instance": "templates/trail_manager.json",
     "overrides": [{"component": "Trail_manager", "field": "game_obj_target",
                    "value": {"id": "hero", "path": "Body"}}]},
    {"id": "hud", "name": "HUD", "instance": "templates/hud.json",
     "overrides": [{"component": "UiManager", "field": "player", "value": "hero"}]},
    {"id": "manager", "name": "GameManager", "components": [{"type": "GameManager", "fields": {
      "soulParticle": "templates/effects/soul.json", "lightningParticle": null,
      "explodeParticles": "templates/effects/explosion.json", "coin": null, "finalPos": "exit",
      "door": {"id": "door", "path": "Door", "component": "TweenPreset"}}}]},
    {"id": "reporter", "name": "Analytics", "components": [{"type": "AnalyticsScript"}]},
    {"id": "ground", "name": "Ground", "tag": "Ground", "layer": 9, "components": [
      {"type": "BoxCollider", "fields": {"center": )" +
         vec3(0, -0.15f, length / 2 - 8) + R"(, "size": )" + vec3(24, 0.3f, length) + R"(}},
      {"type": "NavMeshWalkable"}]},
    {"id": "exit", "name": "Exit", "position": )" +
         vec3(0, 0, exitZ) + R"(},
    {"id": "door", "name": "Door", "position": )" +
         vec3(0, 0, exitZ + 2.5f) + R"(, "components": [
      {"type": "Model", "fields": {"model": "models/door.gltf"}}]},
    {"id": "doorLeaf", "name": "Door", "parent": "door", "components": [
      {"type": "TweenPreset", "fields": {"id": "Open", "kind": "localRotate", "to": [0, -100, 0],
                                         "duration": 0.8, "ease": "OutQuad"}}]})" +
         enemyObjects + "\n  ]}\n";
}

// A tap every half second from 0.4 s, across the arena from side to side,
// each one row further on until the last row, which is then swept to and fro.
InputScript arenaTaps(int rows, double seconds) {
  InputScript script;
  int tap = 0;
  for (double t = 0.4; t < seconds; t += 0.5, ++tap) {
    InputEntry e;
    e.type = InputEntry::Type::TapWorld;
    e.t = t;
    e.world = Vec3(tap % 2 ? -9 : 9, 0, rowZ(std::min(tap, rows - 1)));
    script.entries.push_back(e);
  }
  return script;
}

void BM_GeneratedArena(benchmark::State& state) {
  const int enemies = int(state.range(0));
  const int rows = (enemies + kColumns - 1) / kColumns;
  ScratchDir dir("dashcut-bench-arena");
  const fs::path scene = dir.path() / "arena.json";
  std::ofstream(scene) << arenaScene(enemies, rows);
  measure(state, [&](Play& p, std::string* error) {
    // Played under level 1's build index: the HUD and analytics read it.
    return play(scene, 1, arenaTaps(rows, double(kArenaFrames) * kDt), kArenaFrames, false, p,
                error);
  });
  state.counters["enemies"] = enemies;
}
BENCHMARK(BM_GeneratedArena)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
