// The solver's search time per level: one full search of each level of the
// build list (one iteration each; a search is seconds long), on every core.
// Counters: the search's seconds, the taps of the win found (0: none), the
// sequences simulated and the budget searched up to.
//
// And what one attempt costs, the figure the search time is made of: a fresh
// engine reads the level, parses every model and bakes the navmesh; a
// worker's kept engine builds the level from the file it read first, takes
// the models from its cache and the navmesh baked the first time. The
// deepest attempts are wins: each level's committed solution played whole.
#include <benchmark/benchmark.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "app/input_script.h"
#include "app/solve_run.h"
#include "app/solve_search.h"
#include "platform/level/level_loader.h"

namespace {

using namespace dc;

bool levelAt(int index, SolveLevel& level) {
  level.assetsDir = DASHCUT_SOURCE_ASSETS;
  std::vector<std::string> list;
  std::string error;
  if (!readBuildList(level.assetsDir, list, &error) || size_t(index) >= list.size()) return false;
  level.sceneFile = list[size_t(index)];
  level.buildIndex = index;
  return true;
}

void BM_SolveLevel(benchmark::State& state) {
  SolveLevel level;
  if (!levelAt(int(state.range(0)), level)) {
    state.SkipWithError("no such level in the build list");
    return;
  }
  SearchReport report;
  for (auto _ : state) report = searchLevel(level, SearchLimits{});
  if (!report.error.empty()) state.SkipWithError(report.error.c_str());
  state.counters["seconds"] = report.seconds;
  state.counters["taps"] = report.won ? double(report.taps.size()) : 0;
  state.counters["sequences"] = double(report.simulated);
  state.counters["budget"] = report.budget;
}
BENCHMARK(BM_SolveLevel)->DenseRange(1, 5)->Iterations(1)->Unit(benchmark::kSecond);

// One attempt of one tap at level 1, in a fresh engine (0) or a kept one (1).
void BM_SolveAttempt(benchmark::State& state) {
  SolveLevel level;
  if (!levelAt(1, level)) {
    state.SkipWithError("no level 1 in the build list");
    return;
  }
  const bool kept = state.range(0) == 1;
  const SolveScratch scratch(1);  // where the solver keeps its runs' stores
  const auto& dir = scratch[0];
  const std::vector<Vec3> plan{{0, 0, 2}};
  std::optional<SolveEngine> engine;
  if (kept) {
    engine.emplace(level, dir);
    playPlan(*engine, plan);  // the models enter the cache from the second attempt on
  }
  for (auto _ : state) {
    if (kept) {
      benchmark::DoNotOptimize(playPlan(*engine, plan));
    } else {
      SolveEngine fresh(level, dir);
      benchmark::DoNotOptimize(playPlan(fresh, plan));
    }
  }
}
BENCHMARK(BM_SolveAttempt)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The points the committed solution of a level taps, in order.
std::vector<Vec3> committedPlan(int index) {
  std::ifstream in(std::string(DASHCUT_SOURCE_ASSETS) + "/solutions/" + std::to_string(index) +
                   ".json");
  std::stringstream text;
  text << in.rdbuf();
  InputScript script;
  std::string error;
  std::vector<Vec3> plan;
  if (!parseInputScript(text.str(), "solution", script, &error)) return plan;
  for (const InputEntry& e : script.entries) plan.push_back(e.world);
  return plan;
}

// One attempt that wins level N (its committed solution, to the clear), in a
// fresh engine (second argument 0) or a kept one (1). Counter: the frames
// played.
void BM_SolveWinningAttempt(benchmark::State& state) {
  SolveLevel level;
  const int index = int(state.range(0));
  const std::vector<Vec3> plan = committedPlan(index);
  if (!levelAt(index, level) || plan.empty()) {
    state.SkipWithError("no such level or no committed solution");
    return;
  }
  const bool kept = state.range(1) == 1;
  const SolveScratch scratch(1);
  const auto& dir = scratch[0];
  std::optional<SolveEngine> engine;
  if (kept) {
    engine.emplace(level, dir);
    playPlan(*engine, plan);
  }
  PlanResult last;
  for (auto _ : state) {
    if (kept) {
      last = playPlan(*engine, plan);
    } else {
      SolveEngine fresh(level, dir);
      last = playPlan(fresh, plan);
    }
    benchmark::DoNotOptimize(last);
  }
  if (last.end != RunEnd::Cleared) state.SkipWithError("the committed solution did not clear");
  state.counters["frames"] = double(last.lastFrame);
}
BENCHMARK(BM_SolveWinningAttempt)->ArgsProduct({{1, 5}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
