// One frame of 1,000 running move tweens: our tween update beside the same
// work driven by tweeny (Debian's header-only tween library), in the same run,
// and the allocations a steady frame makes (the goal is none).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/time/time.h"
#include "platform/time/tween.h"

#ifdef DASHCUT_HAVE_TWEENY
#include <tweeny.h>
#endif

namespace {

using namespace dc;

constexpr int kTweens = 1000;
// Long enough that no tween ends while the benchmark runs.
constexpr float kDuration = 86400.0f;

// An engine with an empty scene of kTweens objects.
struct Bench {
  EngineConfig config;
  std::unique_ptr<Engine> engine;
  std::vector<GameObject*> objects;

  explicit Bench(const char* name) {
    config.dataDir = std::filesystem::temp_directory_path() / name;
    config.echoLog = false;
    engine = std::make_unique<Engine>(config);
    Scene& scene = engine->startEmptyScene();
    for (int i = 0; i < kTweens; ++i)
      objects.push_back(&scene.createObject(std::string("o").append(std::to_string(i))));
  }
  ~Bench() {
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(config.dataDir, ec);
  }
  Scene& scene() { return *engine->scene(); }
};

void BM_TweenUpdate(benchmark::State& state) {
  Bench b("dashcut-bench-tween");
  TweenManager& tweens = b.scene().tweens();
  for (int i = 0; i < kTweens; ++i)
    tweens.move(*b.objects[size_t(i)], Vec3(float(i), 0, 100), kDuration).ease(Ease::Linear);
  // The first update reads the start values; measure the frames after it.
  Time::beginFrame(1.0 / 60);
  tweens.update();

  const size_t before = dc::bench::allocations();
  int64_t frames = 0;
  for (auto _ : state) {
    Time::beginFrame(1.0 / 60);
    tweens.update();
    ++frames;
  }
  state.counters["allocs/frame"] = double(dc::bench::allocations() - before) / double(frames);
  if (tweens.activeCount() != size_t(kTweens)) state.SkipWithError("a tween ended early");
}
BENCHMARK(BM_TweenUpdate)->Unit(benchmark::kNanosecond);

#ifdef DASHCUT_HAVE_TWEENY
// The peer: the same objects, each moved by a tweeny tween of x, y and z
// stepped by the frame time and written into the object.
void BM_TweenyUpdate(benchmark::State& state) {
  Bench b("dashcut-bench-tweeny");
  std::vector<tweeny::tween<float, float, float>> tweens;
  tweens.reserve(kTweens);
  for (int i = 0; i < kTweens; ++i)
    tweens.push_back(tweeny::from(0.0f, 0.0f, 0.0f)
                         .to(float(i), 0.0f, 100.0f)
                         .during(uint32_t(kDuration * 1000))
                         .via(tweeny::easing::linear));
  const float step = float(1.0 / 60 / kDuration);

  const size_t before = dc::bench::allocations();
  int64_t frames = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < tweens.size(); ++i) {
      const auto& v = tweens[i].step(step);
      b.objects[i]->setPosition(Vec3(v[0], v[1], v[2]));
    }
    ++frames;
  }
  state.counters["allocs/frame"] = double(dc::bench::allocations() - before) / double(frames);
}
BENCHMARK(BM_TweenyUpdate)->Unit(benchmark::kNanosecond);
#endif

}  // namespace
