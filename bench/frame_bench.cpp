// One frame of a busy scene: 1,000 objects, each moved by a running tween and
// each owning a sequence suspended in a long wait. The figure to watch is the
// allocation count: a steady frame should not touch the heap.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/time/sequence.h"
#include "platform/time/tween.h"

namespace {

using namespace dc;

class Sleeper : public Component {
 public:
  static void declareFields(FieldList<Sleeper>&) {}
  void start() override { startSequence(sleep()); }

 private:
  Sequence sleep() {
    for (;;) co_await wait(3600.0);
  }
};

void BM_BusyFrame(benchmark::State& state) {
  EngineConfig config;
  config.dataDir = std::filesystem::temp_directory_path() / "dashcut-bench-frame";
  config.echoLog = false;
  Engine engine(config);
  Scene& scene = engine.startEmptyScene();
  for (int i = 0; i < 1000; ++i) {
    GameObject& o = scene.createObject(std::string("o").append(std::to_string(i)));
    o.addComponent<Sleeper>();
    scene.tweens().move(o, Vec3(float(i), 0, 100), 3600.0f);
  }
  for (int i = 0; i < 5; ++i) engine.runFrame(1.0 / 60);  // first runs done

  const size_t before = dc::bench::allocations();
  int64_t frames = 0;
  for (auto _ : state) {
    engine.runFrame(1.0 / 60);
    ++frames;
  }
  state.counters["allocs/frame"] = double(dc::bench::allocations() - before) / double(frames);
  std::filesystem::remove_all(config.dataDir);
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kNanosecond);

}  // namespace
