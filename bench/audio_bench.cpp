// The audio service's cost: a play and a frame's update on the null device
// (the headless runs' device, and the service's own work on any device),
// each shipped level's audio share of its frame, and how long after a tap's
// frame its sound is heard (one frame, then the device's buffer).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "alloc_counter.h"
#include "app/assets_dir.h"
#include "app/input_script.h"
#include "app/scratch_dir.h"
#include "hud/ui_manager.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/openal_device.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/time/time.h"
#include "play/feedback.h"
#include "setup/game_setup.h"

namespace {

using namespace dc;
namespace fs = std::filesystem;

constexpr double kDt = 1.0 / 60;

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Half a second of 440 Hz at half scale, 16-bit mono at 22050 Hz.
void writeTone(const fs::path& file) {
  constexpr int kRate = 22050;
  std::string bytes = "RIFF";
  const auto le = [&bytes](uint32_t v, int n) {
    for (int b = 0; b < n; ++b) bytes += char((v >> (8 * b)) & 0xFF);
  };
  const uint32_t samples = kRate / 2;
  le(36 + 2 * samples, 4);
  bytes += "WAVEfmt ";
  le(16, 4), le(1, 2), le(1, 2), le(kRate, 4), le(2 * kRate, 4), le(2, 2), le(16, 2);
  bytes += "data";
  le(2 * samples, 4);
  for (uint32_t i = 0; i < samples; ++i)
    le(uint16_t(int16_t(16000 * std::sin(2 * M_PI * 440 * i / kRate))), 2);
  std::ofstream(file, std::ios::binary) << bytes;
}

struct GameEngine {
  ScratchDir scratch{"dashcut-bench-audio"};
  Engine engine{[this] {
    EngineConfig config;
    config.assetsDir = findAssets(std::nullopt);
    config.dataDir = scratch.path();
    config.echoLog = false;
    return config;
  }()};
  GameEngine() { setUpGame(engine); }
};

// One play of a cut (pitched, as a combo's) and a coin, then a frame's
// update: the service's work for a busy frame of play.
void BM_AudioPlayAndUpdate(benchmark::State& state) {
  GameEngine game;
  Audio& audio = game.engine.audio();
  const int owner = 0;
  int step = 0;
  const size_t before = dc::bench::allocations();
  for (auto _ : state) {
    audio.play(Audio::SoundId(GameSound::kCut), &owner, risingPitch(step++ % 12, 12));
    audio.play(Audio::SoundId(GameSound::kCoinPickup), &owner);
    audio.update(kDt);
  }
  state.counters["allocs/iter"] =
      double(dc::bench::allocations() - before) / double(state.iterations());
}
BENCHMARK(BM_AudioPlayAndUpdate);

// A frame's update alone, with nothing to start: what every frame pays.
void BM_AudioUpdate(benchmark::State& state) {
  GameEngine game;
  Audio& audio = game.engine.audio();
  const size_t before = dc::bench::allocations();
  for (auto _ : state) audio.update(kDt);
  state.counters["allocs/iter"] =
      double(dc::bench::allocations() - before) / double(state.iterations());
}
BENCHMARK(BM_AudioUpdate);

// A shipped level played with its solution (as BM_ShippedLevel plays it):
// its sounds per frame, and what they and the frames' updates cost at the
// rates measured above, against the frame's whole cost.
void BM_AudioShareOfLevel(benchmark::State& state) {
  const int level = int(state.range(0));
  const fs::path assets = findAssets(std::nullopt);
  double frameSeconds = 0;
  int64_t frames = 0, plays = 0;
  for (auto _ : state) {
    GameEngine game;
    Engine& engine = game.engine;
    std::string error;
    InputScript script;
    if (!engine.readBuildList(&error) ||
        !loadInputScript(assets / "solutions" / (std::to_string(level) + ".json"), script,
                         &error) ||
        !engine.loadSceneNow(assets / "scenes" / ("level" + std::to_string(level) + ".json"), level,
                             &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    InputPlayer player(std::move(script));
    player.worldToScreen = [&engine](Vec3 p) { return worldToScreenPoint(engine, p); };
    engine.runFrame(player.prepareFrame(1, Time::unscaledClock(), kDt, engine.input()));
    const Ref<GameObject> win = UiManager::instance->winPanel;
    const double start = cpuSeconds();
    int64_t frame = 2;
    for (; frame < 60 * 60 && !win->activeSelf(); ++frame)
      engine.runFrame(player.prepareFrame(frame, Time::unscaledClock(), kDt, engine.input()));
    frameSeconds += cpuSeconds() - start;
    frames += frame - 2;
    plays += engine.audio().device().started();
  }
  state.counters["frames"] = double(frames) / double(state.iterations());
  state.counters["plays/frame"] = double(plays) / double(frames);
  state.counters["us/frame"] = 1e6 * frameSeconds / double(frames);

  // The service's own rates, on an engine of its own.
  GameEngine game;
  Audio& audio = game.engine.audio();
  const int owner = 0;
  constexpr int kRounds = 20000;
  double t = cpuSeconds();
  for (int i = 0; i < kRounds; ++i) audio.update(kDt);
  const double update = (cpuSeconds() - t) / kRounds;
  t = cpuSeconds();
  for (int i = 0; i < kRounds; ++i) audio.play(Audio::SoundId(GameSound::kCut), &owner);
  const double play = (cpuSeconds() - t) / kRounds;
  const double perFrame = update + play * double(plays) / double(frames);
  state.counters["audio_us/frame"] = 1e6 * perFrame;
  state.counters["audio_%"] = 100 * perFrame / (frameSeconds / double(frames));
}
BENCHMARK(BM_AudioShareOfLevel)->DenseRange(1, 5)->Iterations(3)->Unit(benchmark::kMillisecond);

// From the tap's frame to the sound in the mix. The game starts the source
// in the tap's own frame; the device mixes it at its next update, and the
// output plays that update after the ones already queued. The loopback
// device mixes on demand, so the wait it shows is the mixer's own (0: the
// first update after the start holds the sound); the buffer of a real
// output is read from OpenAL Soft's default device with its null backend
// (ALSOFT_DRIVERS=null, set before the first AL call): `update_frames`
// (frequency / ALC_REFRESH) per update, 3 updates queued by default.
void BM_TapToSound(benchmark::State& state) {
  setenv("ALSOFT_DRIVERS", "null", 0);
  GameEngine game;
  Audio& audio = game.engine.audio();
  std::string error;
  auto output = OpenAlDevice::open(nullptr, 1, &error);
  if (!output) {
    state.SkipWithError(error.c_str());
    return;
  }
  const int frequency = output->frequency(), refresh = output->refresh();
  output.reset();
  auto device = OpenAlDevice::openLoopback(frequency, Audio::kVoices, &error);
  if (!device) {
    state.SkipWithError(error.c_str());
    return;
  }
  OpenAlDevice& loopback = *device;
  audio.useDevice(std::move(device));
  // A tone of our own: the shipped sounds may be placeholders of silence.
  const fs::path tone = game.scratch.path() / "tone.wav";
  writeTone(tone);
  const SoundEntry entry[] = {{"tone"}};
  audio.loadSounds(game.scratch.path(), entry);
  const int update = refresh > 0 ? frequency / refresh : 1024;
  std::vector<int16_t> mix(size_t(2 * update));
  const int owner = 0;
  int64_t wait = 0;
  for (auto _ : state) {
    const Voice voice = audio.play(0, &owner);
    int64_t silent = 0;
    for (bool heard = false; !heard && silent < 10 * update;) {
      loopback.render(mix.data(), update);
      for (size_t i = 0; i < mix.size() && !heard; i += 2) {
        heard = std::abs(mix[i]) > 64;
        if (!heard) ++silent;
      }
    }
    wait += silent;
    audio.stop(voice);
    loopback.render(mix.data(), update);
  }
  const double frame_ms = 1e3 * kDt;
  const double update_ms = 1e3 * update / frequency;
  state.counters["frequency"] = frequency;
  state.counters["update_frames"] = update;
  state.counters["mixer_wait_ms"] = 1e3 * double(wait) / double(state.iterations()) / frequency;
  state.counters["tap_to_ear_ms"] = frame_ms + 3 * update_ms;
}
BENCHMARK(BM_TapToSound)->Iterations(20);

}  // namespace
