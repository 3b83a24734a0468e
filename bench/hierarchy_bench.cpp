// Deep trees: the cost per object should not grow with the depth.
//
// BM_LoadDeepHierarchy/D loads a level file of 12,800 plain objects in chains
// D deep (D up to limits::kHierarchyDepth, past which the file is refused)
// and works out which are active as `dashcut check` does. BM_DeepHierarchy/D
// builds the same count of objects by code in chains D deep, then moves each
// chain's root and reads every object's world pose. The figure to read is
// `objects/s`: about the same at each depth.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/check_rules.h"
#include "app/scratch_dir.h"
#include "platform/base/limits.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/level/level_loader.h"

namespace {

using namespace dc;
namespace fs = std::filesystem;

constexpr int kObjects = 12'800;

std::string chainsFile(int depth) {
  std::string text = R"({"objects": [)";
  for (int i = 0; i < kObjects; ++i) {
    text += i ? ", " : "";
    text += R"({"id": "o)";
    text += std::to_string(i);
    text += '"';
    if (i % depth != 0) {
      text += R"(, "parent": "o)";
      text += std::to_string(i - 1);
      text += '"';
    }
    text += R"(, "position": [0, 1, 0], "rotation": [0, 10, 0]})";
  }
  return text + "]}";
}

void BM_LoadDeepHierarchy(benchmark::State& state) {
  const int depth = int(state.range(0));
  ScratchDir assets("dashcut-bench-hierarchy");
  ScratchDir data("dashcut-bench-hierarchy-data");
  std::ofstream(assets.path() / "chains.json", std::ios::binary) << chainsFile(depth);
  EngineConfig config;
  config.assetsDir = assets.path();
  config.dataDir = data.path();
  config.echoLog = false;
  Engine engine(config);
  size_t active = 0;
  for (auto _ : state) {
    std::string error;
    auto scene = LevelLoader::loadScene(engine, "chains.json", -1, &error);
    if (!scene) {
      state.SkipWithError(error.c_str());
      return;
    }
    const ActiveObjects activity(*scene);
    active = 0;
    for (const auto& o : scene->objects()) active += activity(*o) ? 1 : 0;
    benchmark::DoNotOptimize(active);
  }
  state.counters["objects/s"] =
      benchmark::Counter(double(kObjects), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LoadDeepHierarchy)
    ->Arg(16)
    ->Arg(limits::kHierarchyDepth)
    ->Unit(benchmark::kMillisecond);

void BM_DeepHierarchy(benchmark::State& state) {
  const int depth = int(state.range(0));
  ScratchDir data("dashcut-bench-hierarchy-data");
  EngineConfig config;
  config.dataDir = data.path();
  config.echoLog = false;
  Engine engine(config);
  Scene& scene = engine.startEmptyScene();
  // Bottom up, each new object the parent of the chain so far.
  std::vector<GameObject*> roots, objects;
  for (int c = 0; c < kObjects / depth; ++c) {
    GameObject* below = nullptr;
    for (int i = 0; i < depth; ++i) {
      GameObject& o = scene.createObject("o");
      if (below) {
        below->setParent(&o);
        below->setLocalPosition({0, 1, 0});
        below->setLocalRotation(eulerDegrees({0, 10, 0}));
      }
      objects.push_back(&o);
      below = &o;
    }
    roots.push_back(below);
  }
  float x = 0;
  for (auto _ : state) {
    x += 1;
    for (GameObject* r : roots) r->setLocalPosition({x, 0, 0});
    Vec3 sum{0};
    for (const GameObject* o : objects) sum += o->position() + o->lossyScale() + o->forward();
    benchmark::DoNotOptimize(sum);
  }
  state.counters["objects/s"] =
      benchmark::Counter(double(objects.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DeepHierarchy)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
