// Level 1 as a phone draws it at ratio 1 (390 x 844) and at ratio 3
// (1170 x 2532, the same HUD layout scaled three times), the world at every
// pixel and capped at the phone build's 500,000 pixels, offscreen on
// llvmpipe. The three frames take turns, one of each per round with the
// scene stepped (untimed) before each, and each figure is the median of its
// rounds, so a load that drifts weighs on all three alike. The figures to
// read are the ratios of the frame rates, not the milliseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "render/egl_context.h"
#include "render/gl.h"
#include "render/render_target.h"
#include "render/renderer.h"
#include "setup/game_setup.h"

namespace {

using namespace dc;

constexpr int kCssWidth = 390, kCssHeight = 844;
constexpr int kPhoneWorldPixels = 500'000;
constexpr int kRounds = 15;

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BM_PhoneDensity(benchmark::State& state) {
  std::string error;
  auto context = gl::EglContext::create(&error);
  if (!context) {
    state.SkipWithError(("no offscreen context: " + error).c_str());
    return;
  }
  const auto dataDir = std::filesystem::temp_directory_path() / "dashcut-bench-density";
  EngineConfig config;
  config.assetsDir = DASHCUT_SOURCE_ASSETS;
  config.dataDir = dataDir;
  config.screen = Vec2(kCssWidth, kCssHeight);
  auto engine = std::make_unique<Engine>(config);
  setUpGame(*engine);
  if (!engine->readBuildList(&error) || engine->buildList().size() < 2 ||
      !engine->loadSceneNow(engine->buildList()[1], 1, &error)) {
    state.SkipWithError(("no level 1: " + error).c_str());
    return;
  }
  for (int i = 0; i < 30; ++i) engine->runFrame(1.0 / 60);  // poses and particles settle
  auto renderer = Renderer::create(config.assetsDir, nullptr, &error);
  if (!renderer) {
    state.SkipWithError(error.c_str());
    return;
  }
  gl::RenderTarget ratio1, ratio3;
  ratio1.resize(kCssWidth, kCssHeight);
  ratio3.resize(kCssWidth * 3, kCssHeight * 3);

  // One frame into `target` with the world capped at `cap`, in
  // milliseconds, after an untimed step of the scene.
  auto frame = [&](gl::RenderTarget& target, int cap) {
    engine->runFrame(1.0 / 60);
    renderer->settings().worldPixelCap = cap;
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    renderer->render(*engine->scene(), target);
    glFinish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
  };
  std::vector<double> one, three, capped;
  for (auto _ : state) {
    // Each size drawn once first: its buffers are made on the first frame.
    frame(ratio1, 0);
    frame(ratio3, 0);
    frame(ratio3, kPhoneWorldPixels);
    for (int round = 0; round < kRounds; ++round) {
      one.push_back(frame(ratio1, 0));
      three.push_back(frame(ratio3, 0));
      capped.push_back(frame(ratio3, kPhoneWorldPixels));
    }
  }
  const double oneMs = median(one), threeMs = median(three), cappedMs = median(capped);
  state.counters["ratio1_ms"] = oneMs;
  state.counters["ratio3_ms"] = threeMs;
  state.counters["ratio3_capped_ms"] = cappedMs;
  // Frame rate at ratio 3 over the frame rate at ratio 1.
  state.counters["fps_ratio_whole"] = oneMs / threeMs;
  state.counters["fps_ratio_capped"] = oneMs / cappedMs;
  renderer.reset();
  engine.reset();
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);
}
BENCHMARK(BM_PhoneDensity)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
